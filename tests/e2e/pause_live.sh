#!/usr/bin/env bash
# A live game in a window (the real clock, the SDL input) paused with P: while paused it sleeps
# until the window's next event, and the keys still wake it: F12 saves the held picture (the
# "PAUSED" veil over the room), P plays on, and the game runs its logic frames again from where
# it stood; Escape ends it cleanly. Keys go to this game's window by id, so other windows on the
# same X server do not matter; every wait below is for the trace or the output to show the
# next step, however slowly the machine runs.
set -euo pipefail
exe=$1 data=$2
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then echo "no display or no xdotool: skipped"; exit 77; fi
: "${XDG_PICTURES_DIR:?run through tests/run-isolated}"
out=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$out"' EXIT
# --frames only as a safety net (and so that other windows taking the focus do not pause it).
"$exe" --windowed --data "$data" --room 0 --seed 1 --frames 1000000 --trace "$out/trace.jsonl" \
  >"$out/out" 2>"$out/err" &
pid=$!
last() { tail -n 1 "$out/trace.jsonl" 2>/dev/null; }
field() { last | grep -o "\"$1\":[a-z0-9]*" | cut -d: -f2; }
until_() {  # what, then a command that must come true within a generous number of tries
  local what=$1; shift
  for _ in $(seq 1200); do
    "$@" && return 0
    kill -0 $pid 2>/dev/null || { echo "the game ended while waiting for $what"; cat "$out/err"; exit 1; }
    sleep 0.05
  done
  echo "$what: not seen"; tail -n 2 "$out/trace.jsonl" | cut -c1-300; cat "$out/err"; exit 1
}
win=""
found() { win=$(xdotool search --all --pid "$pid" --name '^SilverMoth$' 2>/dev/null | head -n 1) && [ -n "$win" ]; }
until_ "the game window" found
lines() { [ -f "$out/trace.jsonl" ] && [ "$(wc -l <"$out/trace.jsonl")" -ge "$1" ]; }
until_ "the room's first frames" lines 30
[ "$(field paused)" = false ] || { echo "paused before P"; exit 1; }
xdotool key --window "$win" p
is() { [ "$(field "$1")" = "$2" ]; }
until_ "the pause after P" is paused true
held=$(field logicFrames)
xdotool key --window "$win" F12
saved() { grep -q "screenshot saved to" "$out/out"; }
until_ "F12's picture while paused" saved
picture=$(sed -n 's/^silvermoth: screenshot saved to //p' "$out/out")
case "$picture" in "$XDG_PICTURES_DIR"/SilverMoth/*.png) ;; *) echo "saved to $picture"; exit 1 ;; esac
[ "$(field logicFrames)" = "$held" ] || { echo "logic frames passed while paused"; exit 1; }
xdotool key --window "$win" p
until_ "play after the second P" is paused false
moved() { [ "$(field logicFrames)" -gt "$held" ]; }
until_ "logic frames after the pause" moved
xdotool key --window "$win" Escape
wait $pid || { echo "the game did not end cleanly: $?"; cat "$out/err"; exit 1; }
pid=""
echo "ok: paused at logic frame $held, F12 saved $(basename "$picture") while paused, P played on"
