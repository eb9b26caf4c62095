#!/usr/bin/env bash
# The settings file under $XDG_CONFIG_HOME/silvermoth: a broken one gives one message naming the
# file and line, and the game plays on with the defaults (the same run as with no file);
# --reset-settings forgets it; with the screen remembered the start-up question is not asked again.
set -euo pipefail
exe=$1 data=$2
: "${XDG_CONFIG_HOME:?run through tests/run-isolated}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
file=$XDG_CONFIG_HOME/silvermoth/settings.ini
printf '10 key W down\n60 key W up\n' >"$out/in.txt"
run() {  # name, extra flags...
  local name=$1; shift
  "$exe" --headless --data "$data" --room 0 --seed 3 --input "$out/in.txt" --frames 80 --trace "$out/$name.jsonl" "$@" \
    >"$out/$name.out" 2>"$out/$name.err" || { echo "$name: exit $?"; cat "$out/$name.err"; exit 1; }
}
run none
[ ! -e "$file" ] || { echo "a headless run wrote the settings"; exit 1; }
mkdir -p "$(dirname "$file")"
printf 'music-volume = 40\nmouse-sensitivity = fast\neffects-volume = 30\n' >"$file"
run broken
messages=$(grep -c "settings" "$out/broken.err" || true)
[ "$messages" -eq 1 ] || { echo "$messages messages about the settings, not one:"; cat "$out/broken.err"; exit 1; }
grep -q "^silvermoth: $file: line 2: mouse-sensitivity .*using the default settings" "$out/broken.err" ||
  { echo "the message does not name the file and line:"; cat "$out/broken.err"; exit 1; }
cmp -s "$out/none.jsonl" "$out/broken.jsonl" || { echo "the broken file changed the run"; exit 1; }
run reset --reset-settings
[ ! -e "$file" ] || { echo "--reset-settings left $file"; exit 1; }
grep -q "settings forgotten ($file)" "$out/reset.out" || { echo "--reset-settings said nothing"; exit 1; }
[ ! -s "$out/reset.err" ] || { cat "$out/reset.err"; exit 1; }
if [ -n "${DISPLAY:-}" ]; then
  # Remembered: no question (a question would wait for an answer and the run would time out).
  printf 'screen = window\n' >"$file"
  timeout 60 "$exe" --data "$data" --frames 5 >"$out/window.out" 2>&1 ||
    { echo "the windowed start with the screen remembered failed or waited: $?"; cat "$out/window.out"; exit 1; }
fi
echo "ok: broken file -> one message and the defaults; --reset-settings forgot it"
