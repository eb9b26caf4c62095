#!/usr/bin/env bash
# Random play in the first room (tests/soak/random_input.sh) under whatever sanitizers the game
# was built with: the run ends cleanly and, while the first room is the room, the player never
# leaves it (inside the walls or the passage to the check point, above the floor, under the
# ceiling), and the player gets about: random play walks through many of the room's 4 x 4 cells,
# where a player that cannot walk (the keys not reaching it, pinned where it starts) stays in one
# or two.
#   SOAK_FRAMES (default 12000) and SOAK_SEED (default 1) choose the run; the long soak is
#   SOAK_FRAMES=200000 ctest -R soak_room0.
set -uo pipefail
exe=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
frames=${SOAK_FRAMES:-12000} seed=${SOAK_SEED:-1}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$here/../soak/random_input.sh" "$seed" "$frames" >"$out/input.txt"
mkfifo "$out/trace"
# The trace is read as it is written, so a long soak needs no disk for it.
# Cells the player must have been in: random play of 12,000 frames reaches 38 to 65 of them.
[ "$frames" -ge 3000 ] && cells_wanted=10 || cells_wanted=2
awk -v cells_wanted="$cells_wanted" '
  # Reaching the check point plays its scene, which changes the room: from there on the first
  # room is not where the player should be, and only the clean end of the run counts.
  !/"room":0,/ { ++elsewhere; next }
  match($0, /"player":\{"position":\[[^]]*\]/) {
    split(substr($0, RSTART + 22, RLENGTH - 23), p, ",")
    x = p[1] + 0; y = p[2] + 0; z = p[3] + 0; ++n
    inside = (x >= -20 && x <= 20 && z >= -20 && z <= 20) || (x >= -3.5 && x <= 3.5 && z >= 20 && z <= 30.5)
    if (!inside || y < 0 || y > 14) {
      if (bad++ < 5) printf "frame %d: the player is out of the room at (%g, %g, %g)\n", n, x, y, z
    }
    cell[int((x + 20) / 4) "," int((z + 20) / 4)] = 1
  }
  END {
    cells = 0; for (c in cell) ++cells
    printf "%d frames traced, %d outside the room, %d of the room'"'"'s 4 x 4 cells visited\n", n + elsewhere, bad, cells
    if (elsewhere) printf "the check point changed the room; %d frames after it were not checked\n", elsewhere
    if (cells < cells_wanted) printf "the player stayed in %d cells, not the %d or more random play reaches\n", cells, cells_wanted
    exit bad > 0 || cells < cells_wanted
  }' "$out/trace" >"$out/check" &
checker=$!
start=$(date +%s)
"$exe" --headless --data "$data" --room 0 --seed 7 --input "$out/input.txt" --frames "$frames" \
  --trace "$out/trace" >/dev/null 2>"$out/stderr"
code=$?
wait $checker; checked=$?
cat "$out/check"
[ $code -eq 0 ] || { echo "the game ended with code $code:"; grep -v "cannot be built yet" "$out/stderr" | head -40; exit 1; }
[ $checked -eq 0 ] || exit 1
grep -q "$frames frames traced" "$out/check" || { echo "the trace stopped early"; exit 1; }
echo "ok: $frames frames of random play (seed $seed) in $(( $(date +%s) - start )) s"
