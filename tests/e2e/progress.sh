#!/usr/bin/env bash
# The progress file under $XDG_DATA_HOME/silvermoth: the laboratory's replay reaches the passage,
# and the file says room 1 with the laboratory's time and best equal to the frames it took (read
# from the trace) and the passage's time the frames after; a slower run of the same replay leaves
# the best and adds its time; Escape's end of the program saves the time played; a broken file or a
# folder in its place gives one message naming it, is kept aside as it was, and the game starts
# afresh.
set -euo pipefail
exe=$1 data=$2
: "${XDG_DATA_HOME:?run through tests/run-isolated}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
dir=$XDG_DATA_HOME/silvermoth
file=$dir/progress.ini
replay=$(dirname "$0")/../replays/room0.txt

run() {  # name, input file, frames
  timeout -k 10 600 "$exe" --headless --data "$data" --room 0 --seed 3 --progress --input "$2" --frames "$3" \
    --trace "$out/$1.jsonl" >"$out/$1.out" 2>"$out/$1.err" || { echo "$1: exit $?"; cat "$out/$1.err"; exit 1; }
}
value() { sed -n "s/^$1 = \([^ #]*\).*/\1/p" "$file"; }
expect() {  # name, want, what
  local got; got=$(value "$1")
  [ "$got" = "$2" ] || { echo "$3: $1 is '$got', not '$2':"; cat "$file"; exit 1; }
}
# The first frame the trace shows room 1: the frame whose events completed the change.
changed_at() {
  awk '/"scene":1,"room":1[,}]/ { match($0, /"frame":[0-9]+/); print substr($0, RSTART + 8, RLENGTH - 8); exit }' "$out/$1.jsonl"
}

run fast "$replay" 1404
[ ! -s "$out/fast.err" ] || { echo "fast: said on standard error:"; cat "$out/fast.err"; exit 1; }
[ -f "$file" ] || { echo "no progress file at $file"; exit 1; }
[ "$(stat -c %a "$dir")" = 700 ] || { echo "$dir is not 0700"; exit 1; }
f=$(changed_at fast)
[ -n "$f" ] && [ "$f" -gt 1 ] || { echo "the replay never reached the passage"; exit 1; }
expect version 1 fast
expect room 1 fast
expect best-0 "$f" fast
expect time-0 "$f" fast
expect time-1 $((1404 - f)) fast
expect best-1 none fast
expect best-game none fast
grep -q "^best-0 = $f .*# best time in the laboratory: 0:[0-9][0-9]\.[0-9][0-9]$" "$file" ||
  { echo "the best time is not shown as m:ss.cc"; cat "$file"; exit 1; }

# The same replay 60 frames late (the character stands still first): slower, so the best stays.
awk '/^[0-9]/ { $1 += 60 } { print }' "$replay" >"$out/slow.txt"
run slow "$out/slow.txt" 1464
s=$(changed_at slow)
[ "$s" = $((f + 60)) ] || { echo "the late replay changed room at frame $s, not $((f + 60))"; exit 1; }
expect best-0 "$f" slow
expect time-0 $((f + s)) slow
expect time-1 $((1404 - f + 1464 - s)) slow

# Escape ends the program before frame 20: the 19 frames played are saved on the way out.
cp "$file" "$out/kept.ini"
rm "$file"
printf '20 key 0x1B down\n' >"$out/esc.txt"
run esc "$out/esc.txt" 100
expect time-0 19 esc
expect room 0 esc

# Broken files: one message naming the file, the file kept aside byte for byte, a fresh start.
check_broken() {  # name, the message after the file's name (a grep pattern)
  local name=$1 pattern=$2 n
  printf '1 mouse 0 0\n' >"$out/short.txt"
  run "$name" "$out/short.txt" 30
  n=$(grep -c . "$out/$name.err" || true)
  [ "$n" -eq 1 ] || { echo "$name: $n messages, not one:"; cat "$out/$name.err"; exit 1; }
  grep -q "^$file$pattern.*; the file is kept as $file\.broken-[0-9]\{8\}-[0-9]\{6\} and the game starts afresh$" \
    "$out/$name.err" || { echo "$name: not the message wanted:"; cat "$out/$name.err"; exit 1; }
  aside=$(sed -n 's/.*kept as \([^ ]*\) and.*/\1/p' "$out/$name.err")
  [ -e "$aside" ] || { echo "$name: nothing at $aside"; exit 1; }
  expect room 0 "$name"
  expect time-0 30 "$name"
}
printf 'version = 1\r\nroom = \033[2Jthree\r\n' >"$file"
cp "$file" "$out/broken.ini"
check_broken junk ':2: room is a whole number from 0 to 4, not "?\[2Jthree"'
cmp -s "$aside" "$out/broken.ini" || { echo "the broken file was not kept as it was"; exit 1; }
rm -f "$dir"/progress.ini.broken-*

: >"$file"
check_broken empty ': is empty'
[ -f "$aside" ] && [ ! -s "$aside" ] || { echo "the empty file was not kept"; exit 1; }
rm -f "$dir"/progress.ini.broken-*

rm -f "$file"; mkdir -p "$file/inside"
check_broken folder ': is a folder, not a file'
[ -d "$aside/inside" ] || { echo "the folder was not kept aside"; exit 1; }

# A good file read back: what the first runs kept, the best included, is what a new run goes on from.
rm -rf "$dir"/progress.ini*
cp "$out/kept.ini" "$file"
run again "$out/esc.txt" 100
[ ! -s "$out/again.err" ] || { echo "again: said on standard error:"; cat "$out/again.err"; exit 1; }
expect best-0 "$f" again
expect room 1 again
expect time-0 $((f + s + 19)) again
# Without --progress an input file plays as a first-time player's game and saves nothing.
cp "$file" "$out/before.ini"
timeout -k 10 600 "$exe" --headless --data "$data" --room 0 --seed 3 --input "$replay" --frames 1404 \
  >"$out/plain.out" 2>"$out/plain.err" || { echo "plain: exit $?"; cat "$out/plain.err"; exit 1; }
cmp -s "$file" "$out/before.ini" || { echo "a replay without --progress changed the progress:"; cat "$file"; exit 1; }
echo "progress: room 1 reached in $f frames; the slower run and Escape's end kept; broken files kept aside"
