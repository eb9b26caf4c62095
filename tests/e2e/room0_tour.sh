#!/usr/bin/env bash
# The whole program, headless, in the first room with a recorded input (tests/fixtures/input_room0_tour.txt):
# the character stands 0.7 above the floor, walks up to full speed, raises the fan, jumps and glides,
# and the controller announces the glide before the gliding set does.
set -euo pipefail
exe=$1 data=$2 fixtures=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$exe" --headless --data "$data" --room 0 --seed 5 --input "$fixtures/input_room0_tour.txt" --frames 300 \
  --trace "$out/t.jsonl" >"$out/stdout" 2>"$out/stderr"
frame() { sed -n "${1}p" "$out/t.jsonl" | grep -o '"player":{[^}]*}'; }
expect() {  # frame, text the player's fields must hold, what it shows
  frame "$1" | grep -qF "$2" || { echo "frame $1: expected $2 ($3); got $(frame "$1")"; exit 1; }
}
expect 55 '"position":[0,0.7,-12]' "standing 0.7 above the floor"
expect 55 '"groundDistance":0.7,' "standing 0.7 above the floor"
expect 89 '"moveSpeed":0.12,' "full speed after 30 walking frames"
expect 88 '"animeState":1}' "the walking set"
expect 160 '"isFanOn":1' "the fan up while the button is held"
expect 250 '"isGliding":1' "gliding after the jump"
expect 250 '"animeState":4}' "the gliding set"
grep -A1 -x "モーションをFlyに切り替えをしました" "$out/stdout" | grep -qx "Flyを初期化しました" ||
  { echo "glide lines missing or out of order:"; cat "$out/stdout"; exit 1; }
echo "ok"
