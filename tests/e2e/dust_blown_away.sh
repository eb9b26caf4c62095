#!/usr/bin/env bash
# The dust pile at (12, -16) blown from the start until it is gone, and 600 frames after: the pile
# leaves the world list, and a sanitizer build reports nothing (the dead pile once stayed among the
# collision candidates and was read after it was deleted).
set -uo pipefail
exe=$1 data=$2 fixtures=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$exe" --headless --data "$data" --room 0 --seed 3 --input "$fixtures/input_room0_blow_dust.txt" --frames 900 \
  --trace "$out/trace.jsonl" >/dev/null 2>"$out/stderr"
code=$?
[ $code -eq 0 ] || { echo "the game ended with code $code:"; head -40 "$out/stderr"; exit 1; }
# The first frame without a kind-6 object at x = 12.
gone=$(awk '!/"kind":6,"position":\[12,/ && !/"kind":6,"position":\[12\./ { print NR; exit }' "$out/trace.jsonl")
[ -n "$gone" ] || { echo "the pile at (12, -16) was never blown away"; exit 1; }
after=$(( $(wc -l <"$out/trace.jsonl") - gone ))
[ "$after" -ge 600 ] || { echo "only $after frames after the pile went"; exit 1; }
echo "ok: the pile went in frame $gone, $after clean frames after"
