#!/usr/bin/env bash
# The settings file under $XDG_CONFIG_HOME/silvermoth: a bad line gives one message naming the file
# and line and is ignored on its own (the file is left byte for byte); what cannot be read as a
# settings file (a pipe, a link to a device, a huge file) gives one message naming it, the game
# plays on with the defaults (the same run as with no file) and the thing is left as it was;
# --reset-settings forgets the file; with the screen remembered the start-up question is not asked
# again, though another line is bad, and nothing is rewritten.
set -euo pipefail
exe=$1 data=$2
: "${XDG_CONFIG_HOME:?run through tests/run-isolated}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
file=$XDG_CONFIG_HOME/silvermoth/settings.ini
printf '10 key W down\n60 key W up\n' >"$out/in.txt"
run() {  # name, extra flags...
  local name=$1; shift
  # The time limit only turns a start that waits for ever (on a pipe) into a failure.
  timeout -k 10 300 "$exe" --headless --data "$data" --room 0 --seed 3 --input "$out/in.txt" --frames 80 \
    --trace "$out/$name.jsonl" "$@" >"$out/$name.out" 2>"$out/$name.err" ||
    { echo "$name: exit $?"; cat "$out/$name.err"; exit 1; }
}
one_message() {  # name, the message's start (a grep pattern)
  local n
  n=$(grep -c . "$out/$1.err" || true)
  [ "$n" -eq 1 ] || { echo "$1: $n messages, not one:"; cat "$out/$1.err"; exit 1; }
  grep -q "^$2" "$out/$1.err" || { echo "$1: the message is not '$2...':"; cat "$out/$1.err"; exit 1; }
  if LC_ALL=C grep -q '[[:cntrl:]]' "$out/$1.err"; then echo "$1: control bytes in the message"; exit 1; fi
  cmp -s "$out/none.jsonl" "$out/$1.jsonl" || { echo "$1: the run differs from the one without a file"; exit 1; }
}
run none
[ ! -e "$file" ] || { echo "a headless run wrote the settings"; exit 1; }
mkdir -p "$(dirname "$file")"

# One bad line among the player's; CR LF line ends, a remark, a newer version's setting.
printf '# mine\r\nmusic-volume = 40\r\nmouse-sensitivity = \033[2Jfast\r\nfuture-thing = 1\r\n' >"$file"
cp "$file" "$out/before.ini"
run broken
grep -c . "$out/broken.err" | grep -qx 2 || { echo "not two messages:"; cat "$out/broken.err"; exit 1; }
grep -qx "$file:3: mouse-sensitivity is a number from 0.1 to 10, not \"?\[2Jfast\"; the line is ignored" \
  "$out/broken.err" || { echo "no message for line 3 naming the file:"; cat "$out/broken.err"; exit 1; }
grep -qx "$file:4: unknown setting \"future-thing\"; the line is ignored" "$out/broken.err" ||
  { echo "no message for line 4 naming the file:"; cat "$out/broken.err"; exit 1; }
cmp -s "$file" "$out/before.ini" || { echo "the file was changed"; exit 1; }

# Not a settings file: refused unread, the defaults played, the thing left in place.
rm -f "$file"; mkfifo "$file"
run fifo
one_message fifo "$file: is not a regular file (a pipe); playing with the default settings"
[ -p "$file" ] || { echo "the pipe was replaced"; exit 1; }
# A zero device of our own where we may make one (as root), so a fault that wrote through the
# link would replace it and not the system's /dev/zero, which a user cannot replace.
zero=/dev/zero
if mknod "$out/zero" c 1 5 2>/dev/null; then zero=$out/zero; fi
rm -f "$file"; ln -s "$zero" "$file"
run zero
one_message zero "$file: is not a regular file (a device); playing with the default settings"
[ "$(readlink "$file")" = "$zero" ] && [ -c "$zero" ] || { echo "the link or the device was replaced"; exit 1; }
rm -f "$file"; printf 'music-volume = 40\n' >"$file"; truncate -s 1G "$file"
run huge
one_message huge "$file: is 1073741824 bytes, more than the 65536 .*; playing with the default settings"
[ "$(stat -c %s "$file")" = 1073741824 ] || { echo "the huge file was changed"; exit 1; }
rm -f "$file"

printf 'screen = window\n' >"$file"
run reset --reset-settings
[ ! -e "$file" ] || { echo "--reset-settings left $file"; exit 1; }
grep -q "settings forgotten ($file)" "$out/reset.out" || { echo "--reset-settings said nothing"; exit 1; }
[ ! -s "$out/reset.err" ] || { cat "$out/reset.err"; exit 1; }

if [ -n "${DISPLAY:-}" ]; then
  # Remembered, beside a bad line: no question (a question would wait for an answer and the run
  # would time out), and nothing changed, so nothing is written.
  printf '# my screen\nscreen = window\neffects-volume = 150\n' >"$file"
  cp "$file" "$out/before.ini"
  timeout -k 10 60 "$exe" --data "$data" --frames 5 >"$out/window.out" 2>&1 ||
    { echo "the windowed start with the screen remembered failed or waited: $?"; cat "$out/window.out"; exit 1; }
  cmp -s "$file" "$out/before.ini" || { echo "the windowed run rewrote the file:"; cat "$file"; exit 1; }
  grep -q "^$file:3: effects-volume is a whole number from 0 to 100" "$out/window.out" ||
    { echo "no message for the bad line:"; cat "$out/window.out"; exit 1; }
fi
echo "ok: a bad line ignored on its own; a pipe, a device, a huge file refused and left; --reset-settings forgot it"
