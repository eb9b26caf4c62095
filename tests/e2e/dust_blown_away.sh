#!/usr/bin/env bash
# The dust pile at (12, -16) blown from the start until it is gone, and 600 frames after: the pile
# stands where the room file puts it until the fan has blown on it, then leaves the world list for
# good while the room's other piles stay, and a sanitizer build reports nothing (the dead pile once
# stayed among the collision candidates and was read after it was deleted).
set -uo pipefail
exe=$1 data=$2 fixtures=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$exe" --headless --data "$data" --room 0 --seed 3 --input "$fixtures/input_room0_blow_dust.txt" --frames 900 \
  --trace "$out/trace.jsonl" >/dev/null 2>"$out/stderr"
code=$?
[ $code -eq 0 ] || { echo "the game ended with code $code:"; head -40 "$out/stderr"; exit 1; }
[ -s "$out/stderr" ] && { echo "unexpected messages:"; head -40 "$out/stderr"; exit 1; }
frames=$(wc -l <"$out/trace.jsonl")
[ "$frames" -eq 900 ] || { echo "$frames frames traced, not 900"; exit 1; }

# Per frame: whether the pile at x = 12 is in the world list, and how many piles there are.
awk '{ print (/"kind":6,"position":\[12[,.]/ ? 1 : 0), gsub(/"kind":6,/, "&") }' "$out/trace.jsonl" >"$out/piles"
read -r there piles <"$out/piles"
# The room as the data has it: the pile in place, untouched, among the room's seven.
head -1 "$out/trace.jsonl" | grep -qF '"kind":6,"position":[12,0.7,-16],"rotation":[0,40,0]' ||
  { echo "frame 1: no pile at (12, 0.7, -16)"; exit 1; }
[ "$piles" -eq 7 ] || { echo "frame 1: $piles dust piles, the room has 7"; exit 1; }
# The fan is raised at frame 90: the pile cannot go before it is blown on.
gone=$(awk '$1 == 0 { print NR; exit }' "$out/piles")
[ -n "$gone" ] || { echo "the pile at (12, -16) was never blown away"; exit 1; }
[ "$gone" -gt 90 ] || { echo "the pile went in frame $gone, before the fan blew on it"; exit 1; }
back=$(awk -v gone="$gone" 'NR > gone && $1 == 1 { print NR; exit }' "$out/piles")
[ -z "$back" ] || { echo "the pile went in frame $gone and was back in frame $back"; exit 1; }
others=$(awk -v gone="$gone" 'NR >= gone && $2 != 6 { print NR ": " $2; exit }' "$out/piles")
[ -z "$others" ] || { echo "frame ${others%%:*}: ${others#*: } dust piles after the blown one went, not 6"; exit 1; }
after=$((frames - gone))
[ "$after" -ge 600 ] || { echo "only $after frames after the pile went"; exit 1; }
echo "ok: the pile went in frame $gone, $after clean frames after"
