#!/usr/bin/env bash
# The same input file played twice gives byte-identical traces; the trace follows the scene switches
# the input asks for (a click on the title starts the game, 0 returns to the title).
set -euo pipefail
exe=$1 data=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cat >"$out/input.txt" <<'IN'
# click on the title, walk a little, fade back with 0
5 button left down
6 button left up
80 key W down
120 mouse 15 -4
140 key W up
150 key 0 down
151 key 0 up
IN
for run in 1 2; do
  "$exe" --headless --data "$data" --seed 7 --input "$out/input.txt" --frames 400 --trace "$out/t$run.jsonl" >/dev/null
done
cmp -s "$out/t1.jsonl" "$out/t2.jsonl" || { echo "traces differ"; diff <(head -c 2000 "$out/t1.jsonl") <(head -c 2000 "$out/t2.jsonl"); exit 1; }
lines=$(wc -l <"$out/t1.jsonl")
[ "$lines" -eq 400 ] || { echo "expected 400 trace lines, got $lines"; exit 1; }
# scene per frame, with runs collapsed: title, game, title
scenes=$(grep -o '"scene":[0-9]' "$out/t1.jsonl" | cut -d: -f2 | uniq | tr -d '\n')
[ "$scenes" = "010" ] || { echo "scene sequence $scenes, expected 010"; exit 1; }
echo "ok: identical traces of $lines frames, scenes $scenes"
