#!/usr/bin/env bash
# A session played by "a person" (xdotool under the X server run-tests provides) and recorded
# with --record plays back headless to the same trace: every frame's state is equal. Voices are
# left out of the comparison: a sound played once ends after its length in real milliseconds
# while playing, in virtual ones in the replay.
set -euo pipefail
exe=$1 data=$2
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null || ! command -v xwininfo >/dev/null; then
  echo "no display or no xdotool: skipped"; exit 77
fi
out=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$out"' EXIT
# The session ends when the player presses Escape; 3000 frames is only a safety net.
"$exe" --windowed --data "$data" --seed 11 --record "$out/rec.txt" \
  --trace "$out/live.jsonl" --frames 3000 >/dev/null 2>"$out/err" &
pid=$!
win=""
for _ in $(seq 50); do
  win=$(xwininfo -root -tree 2>/dev/null | awk '/"SilverMoth"/{print $1; exit}')
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no game window"; cat "$out/err"; exit 1; }
# The title reads the button as held: click only once it runs its frames.
for _ in $(seq 600); do
  [ -f "$out/live.jsonl" ] && [ "$(wc -l <"$out/live.jsonl")" -ge 5 ] && break
  sleep 0.1
done
# Click the title and wait for the game scene (however slowly the machine draws), then walk
# forward, turn, jump, raise the fan, and leave with Escape.
xdotool mousemove --window "$win" 320 240 mousedown 1; sleep 0.3; xdotool mouseup 1
for _ in $(seq 600); do
  grep -q '"scene":1' "$out/live.jsonl" 2>/dev/null && break
  sleep 0.1
done
grep -q '"scene":1' "$out/live.jsonl" || { echo "the click did not start the game"; exit 1; }
xdotool keydown w; sleep 0.6; xdotool keydown d; sleep 0.3; xdotool keyup d; sleep 0.3
xdotool key space; sleep 0.5; xdotool keyup w
xdotool mousedown 1; sleep 0.4; xdotool mouseup 1; sleep 0.3
xdotool key Escape
wait $pid || { echo "the recording run failed: $?"; cat "$out/err"; exit 1; }
pid=""
frames=$(wc -l <"$out/live.jsonl")

grep -qE ' key 0x57 down' "$out/rec.txt" || { echo "the recording holds no W press:"; cat "$out/rec.txt"; exit 1; }
"$exe" --headless --data "$data" --seed 11 --input "$out/rec.txt" --trace "$out/replay.jsonl" --frames $frames >/dev/null
strip() { sed -E 's/,"voices":\[[0-9,]*\]//' "$1"; }
if ! cmp -s <(strip "$out/live.jsonl") <(strip "$out/replay.jsonl"); then
  echo "replay differs from the live session; first difference:"
  diff <(strip "$out/live.jsonl") <(strip "$out/replay.jsonl") | head -4 | cut -c1-600
  exit 1
fi
echo "ok: $frames frames replayed to the same trace ($(grep -vc '^#' "$out/rec.txt") recorded events)"
