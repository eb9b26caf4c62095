#!/usr/bin/env bash
# Gamepad events in the input file drive the game as the keys and the mouse do: each pair of
# replays below gives the same trace, line for line (a stick held forward as W held, the right
# stick as mouse motion, A as Space, B and the right trigger as the mouse button, Back as the 0
# key, A on the title as a click), and one that differs from a run left alone, so each pair did
# something. A stick inside its dead zone does nothing.
set -euo pipefail
exe=$1 data=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {  # name, room flag, input text
  printf '%b' "$3" >"$out/$1.txt"
  # shellcheck disable=SC2086
  "$exe" --headless --data "$data" $2 --seed 3 --input "$out/$1.txt" --frames 160 --trace "$out/$1.jsonl" \
    >/dev/null 2>"$out/$1.err" || { echo "$1: exit $?"; cat "$out/$1.err"; exit 1; }
}
mouse=""; stick="10 pad axis rightx 32767\n"
for f in $(seq 10 39); do mouse+="$f mouse 24 0\n"; done
stick+="40 pad axis rightx 0\n"
failed=0
# Left alone, in the first room and on the title.
run still "--room 0" ""
run still_title "" ""
same() {  # name, room flag, keyboard input, pad input
  run "$1.keys" "$2" "$3"
  run "$1.pad" "$2" "$4"
  local alone=$out/still.jsonl
  [ -n "$2" ] || alone=$out/still_title.jsonl
  if cmp -s "$out/$1.pad.jsonl" "$alone"; then
    echo "FAIL: $1: the pad did nothing (the trace is that of a run left alone)"
    failed=1
  elif cmp -s "$out/$1.keys.jsonl" "$out/$1.pad.jsonl"; then
    echo "ok: $1"
  else
    line=$(cmp "$out/$1.keys.jsonl" "$out/$1.pad.jsonl" | awk '{print $NF}') || true  # cmp ends 1 on traces that differ
    echo "FAIL: $1: the traces part at line $line"
    failed=1
  fi
}
same walk "--room 0" "10 key W down\n90 key W up\n" "10 pad axis lefty -32768\n90 pad axis lefty 0\n"
same walk_diagonal "--room 0" "10 key W down\n10 key A down\n60 key W up\n60 key A up\n" \
  "10 pad axis leftx -25000\n10 pad axis lefty -25000\n60 pad axis leftx 0\n60 pad axis lefty 0\n"
same turn "--room 0" "10 key W down\n$mouse 80 key W up\n" "10 key W down\n$stick 80 key W up\n"
same jump "--room 0" "10 key W down\n30 key 0x20 down\n34 key 0x20 up\n70 key W up\n" \
  "10 key W down\n30 pad button a down\n34 pad button a up\n70 key W up\n"
same fan "--room 0" "20 button left down\n80 button left up\n" "20 pad axis righttrigger 32767\n80 pad axis righttrigger 0\n"
same glide "--room 0" "10 key 0x20 down\n12 key 0x20 up\n30 button left down\n90 button left up\n" \
  "10 pad button a down\n12 pad button a up\n30 pad button b down\n90 pad button b up\n"
same to_title "--room 0" "40 key 0 down\n41 key 0 up\n" "40 pad button back down\n41 pad button back up\n"
same title_click "" "20 button left down\n21 button left up\n" "20 pad button a down\n21 pad button a up\n"
# A small push of the stick is no walk at all.
run dead "--room 0" "10 pad axis lefty -7000\n10 pad axis leftx 3000\n"
if cmp -s "$out/still.jsonl" "$out/dead.jsonl"; then echo "ok: dead zone"; else echo "FAIL: the dead zone walked"; failed=1; fi
# The pairs must also have done something: the walk moved the player, the title click started the game.
python3 - "$out" <<'PY' || failed=1
import json, sys
out = sys.argv[1]
walk = [json.loads(l) for l in open(f"{out}/walk.pad.jsonl")]
moved = walk[-1]["player"]["position"][2] - walk[0]["player"]["position"][2]
assert moved > 3, f"the stick walked the player only {moved:.2f} forward"
title = [json.loads(l)["scene"] for l in open(f"{out}/title_click.pad.jsonl")]
assert title[0] == 0 and title[-1] == 1, "A on the title did not start the game"
back = [json.loads(l)["scene"] for l in open(f"{out}/to_title.pad.jsonl")]
assert back[0] == 1 and back[-1] == 0, "Back did not fade out to the title"
print(f"ok: the stick walked {moved:.2f}, A started the game, Back went to the title")
PY
exit $failed
