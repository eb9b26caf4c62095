#!/usr/bin/env bash
# The player walks into the boiler of the first room (at (-15, 0, 15), turned 45 degrees) from
# each of eight sides. It stays in the room, never gets inside the boiler, and is never moved by
# the boiler while it stands clear of it: a push along a wrongly turned face normal once shoved it
# sideways from more than 3 away and could throw it out of the room.
set -uo pipefail
exe=$1 data=$2 fixtures=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$exe" --headless --data "$data" --room 0 --seed 3 --input "$fixtures/input_room0_boiler.txt" \
  --trace "$out/trace.jsonl" >/dev/null 2>"$out/stderr"
code=$?
[ $code -eq 0 ] || { echo "the game ended with code $code:"; head -40 "$out/stderr"; exit 1; }
awk '
  function hypot(a, b) { return sqrt(a * a + b * b) }
  match($0, /"player":\{"position":\[[^]]*\]/) {
    split(substr($0, RSTART + 22, RLENGTH - 23), p, ",")
    x = p[1] + 0; y = p[2] + 0; z = p[3] + 0; ++n
    r = hypot(x + 15, z - 15)
    if (x < -20 || x > 20 || z < -20 || z > 20 || y < 0.5) { if (bad++ < 5) printf "frame %d: out of the room at (%g, %g, %g)\n", n, x, y, z }
    # Its body is 1.8 round (its base ring, 2.0 round and 0.4 high, is a step the player may stand on).
    if (r < 1.8) { if (bad++ < 5) printf "frame %d: inside the boiler, %g from its axis\n", n, r }
    if (n > 1 && r > 3.5 && hypot(x - px, z - pz) > 0.2) {
      if (bad++ < 5) printf "frame %d: moved %g while %g clear of the boiler\n", n, hypot(x - px, z - pz), r
    }
    if (r < 3.3) { a = atan2(x + 15, z - 15) * 57.29578; side[int((a + 360 + 22.5) / 45) % 8] = 1 }
    px = x; pz = z
  }
  END {
    for (s = 0; s < 8; ++s) if (!(s in side)) { printf "never reached the boiler from side %d (of 8, from the north clockwise)\n", s; ++bad }
    if (bad) exit 1
    printf "ok: %d frames, the boiler met from all eight sides, the player always in the room\n", n
  }' "$out/trace.jsonl"
