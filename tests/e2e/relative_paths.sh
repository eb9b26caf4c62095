#!/usr/bin/env bash
# Started from a folder of its own, the game finds every data file inside the folder --data names
# (relative to where it was started, as are --input, --trace and --screenshot), leaves the files it
# writes where it was started, and --view-mesh names a mesh inside the data folder. A room line
# naming a mesh outside the data folder (climbing out, absolute, or cut short by a NUL) opens
# nothing there: the data check says so at that line.
set -euo pipefail
exe=$1 data=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$out"
rel=$(realpath --relative-to=. "$data")
printf '5 key W down\n30 key W up\n' >input.txt
fail=0

# Anything said besides the room records the game cannot build yet is a data file it did not find.
check_quiet() {
  local said
  said=$(grep -v 'cannot be built yet' "$1" || true)
  if [ -n "$said" ]; then echo "$2:"; echo "$said" | head -5; fail=1; fi
}

"$exe" --headless --data "$rel" --room 0 --frames 40 --input input.txt --trace trace.jsonl >/dev/null 2>game.err ||
  { echo "game: exit code $?"; cat game.err; exit 1; }
check_quiet game.err "the game did not find its data in $rel"
lines=$(wc -l <trace.jsonl 2>/dev/null || echo 0)
[ "$lines" -eq 40 ] || { echo "trace.jsonl in the start folder: $lines lines, expected 40"; fail=1; }
[ ! -e "$data/trace.jsonl" ] || { echo "the trace went into the data folder"; fail=1; }

"$exe" --headless --data "$rel" --view-mesh xfile/Object/Book.x --frames 3 >/dev/null 2>view.err ||
  { echo "view-mesh: exit code $?"; cat view.err; fail=1; }
check_quiet view.err "--view-mesh did not find xfile/Object/Book.x in the data folder"

# The same data, the first room's first check point naming its scenario outside the folder and
# three more lines whose meshes' names leave it.
mkdir escape
cp -rs "$(realpath "$data")/." escape/
rm escape/Field/Labo.txt
cp "$data/Field/Labo.txt" escape/Field/Labo.txt
point=$(grep -n '^point,.*event(Event/' "$data/Field/Labo.txt" | head -1 | cut -d: -f1)
sed -i "${point}s|event([^)]*)|event(../../../../../../../../etc/group)|" escape/Field/Labo.txt
first=$(($(wc -l <escape/Field/Labo.txt) + 1))
{
  echo 'object, name(../../../../../../../../etc/passwd) pos(0,0,0) ang(0,0,0) scale(1,1,1) flg1(TRUE)'
  echo 'object, name(/etc/passwd) pos(0,0,0) ang(0,0,0) scale(1,1,1) flg1(TRUE)'
  printf 'object, name(xfile/Object/Book.x\0../../../../../../../etc/passwd) pos(0,0,0) ang(0,0,0) scale(1,1,1) flg1(TRUE)\n'
} >>escape/Field/Labo.txt
code=0
"$exe" --check-data --data escape >/dev/null 2>escape.err || code=$?
[ $code -eq 1 ] || { echo "check-data of names leaving the folder: exit code $code, expected 1"; fail=1; }
for said in \
  "Labo.txt:$point: the data file name \"../../../../../../../../etc/group\" leads out of the data folder; it is not read" \
  "Labo.txt:$first: the data file name \"../../../../../../../../etc/passwd\" leads out of the data folder; it is not read" \
  "Labo.txt:$((first + 1)): the data file name \"/etc/passwd\" is absolute (data files are named inside the data folder); it is not read" \
  "Labo.txt:$((first + 2)): the data file name \"xfile/Object/Book.x?../../../../../../../etc/passwd\" holds the control byte 0x00; it is not read"; do
  grep -qF -- "$said" escape.err || { echo "check-data did not say: $said"; fail=1; }
done
if grep -qE 'passwd:|group:|empty file name' escape.err; then echo "a name outside the data folder was opened:"; grep -E 'passwd:|group:|empty file name' escape.err; fail=1; fi
[ $fail -eq 0 ] || cat escape.err | head -20

if [ -n "${DISPLAY:-}" ]; then
  # Mesa keeps driver allocations past exit that the leak checker cannot attribute.
  ASAN_OPTIONS=detect_leaks=0 "$exe" --windowed --data "$rel" --frames 3 --screenshot 2:shot.png >/dev/null 2>shot.err ||
    { echo "screenshot: exit code $?"; cat shot.err; fail=1; }
  [ -s shot.png ] || { echo "no shot.png in the start folder"; fail=1; }
fi

[ $fail -eq 0 ] && echo "ok: data found through $rel, files written where the game was started"
exit $fail
