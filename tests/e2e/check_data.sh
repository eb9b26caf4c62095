#!/usr/bin/env bash
# --check-data: the shipped data is clean (nothing printed, code 0) once every room of the list is
# there; a copy with a broken room-file line, a missing mesh or a missing scenario names the file and
# the line and ends with code 1.
set -u
exe=$1 data=$(cd "$2" && pwd -P)  # the game names files by their plain full path
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
rooms="Labo Passage Loft Swing Boiler"  # CFieldManager::kRoomFiles

check() {  # check FOLDER: runs the data check, leaves its stderr in $err and its code in $code
  err=$("$exe" --check-data --data "$1" 2>&1 >"$out/stdout"); code=$?
  if [ -s "$out/stdout" ]; then echo "$1: the data check wrote on stdout:"; cat "$out/stdout"; fail=1; fi
}

# The shipped data: every message is a room file the list names and the data does not have yet.
check "$data"
expected=""
for room in $rooms; do
  [ -e "$data/Field/$room.txt" ] || expected+="$data/Field/$room.txt: file not found; the room stays empty"$'\n'
done
want_code=0; [ -n "$expected" ] && want_code=1
if [ "$err" != "${expected%$'\n'}" ] || [ $code -ne $want_code ]; then
  echo "shipped data: code $code (want $want_code), stderr:"; echo "$err"; echo "expected:"; echo "$expected"; fail=1
fi

# A copy where every room of the list is there (the first room stands in for those not written yet):
# nothing to say.
clean=$out/clean
cp -r "$data" "$clean"
for room in $rooms; do
  [ -e "$clean/Field/$room.txt" ] || cp "$clean/Field/Labo.txt" "$clean/Field/$room.txt"
done
check "$clean"
if [ -n "$err" ] || [ $code -ne 0 ]; then echo "complete copy: code $code, stderr:"; echo "$err"; fail=1; fi

# Each case: a copy of the clean folder broken one way, and the message (a fixed string) it must give.
# The room file's line numbers are found in the file, so the cases follow it when it is edited.
labo=$clean/Field/Labo.txt
line_of() { grep -n -m1 "$1" "$labo" | cut -d: -f1; }
dust=$(line_of '^dust,')
point=$(line_of '^point,')
book=$(line_of '^books\?,')  # the first line that needs the book mesh
run_case() {  # run_case NAME COMMAND EXPECTED
  local dir=$out/$1
  rm -rf "$dir"; cp -r "$clean" "$dir"
  (cd "$dir" && eval "$2")
  check "$dir"
  local want=${3//@/$dir}
  if [ $code -ne 1 ] || ! grep -qF -- "$want" <<<"$err"; then
    echo "$1: code $code, stderr:"; echo "$err"; echo "expected a line with: $want"; fail=1
  elif [ "$(wc -l <<<"$err")" -ne 1 ]; then
    echo "$1: more than one message:"; echo "$err"; fail=1
  fi
}
run_case broken_line "sed -i '${dust}s/pos([^)]*)/pos(1,2)/' Field/Labo.txt" \
  "@/Field/Labo.txt:$dust: \"dust,\" record: pos: needs three numbers x,y,z, not 2 in \"1,2\"; line skipped"
run_case missing_mesh "rm xfile/Object/Book.x" "@/Field/Labo.txt:$book: @/xfile/Object/Book.x: file not found"
run_case missing_scenario "sed -i '${point}s/event([^)]*)/event(Event\/Gone.txt)/' Field/Labo.txt" \
  "@/Field/Labo.txt:$point: event(Event/Gone.txt): @/Event/Gone.txt: file not found"
run_case broken_scenario "sed -i '1s/.*/end,frame(x)/' Event/Labo_00.txt" \
  "@/Event/Labo_00.txt:1: the frame attribute is missing or holds no number"
run_case missing_texture "rm texture/Atlas/Object/Cage.png" "@/texture/Atlas/Object/Cage.png: file not found"
run_case broken_sound "printf 'RIFF' > sound/Gate_Open.wav" "@/sound/Gate_Open.wav: "
run_case missing_room "rm Field/Loft.txt" "@/Field/Loft.txt: file not found; the room stays empty"
[ $fail -eq 0 ] && echo ok
exit $fail
