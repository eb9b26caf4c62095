#!/usr/bin/env bash
# Under X (run-tests runs ctest inside xvfb-run) the game opens its window and saves the frame
# asked for as a 640 x 480 PNG, whatever the size of the screen, and the frame holds the title
# picture: many colours, none covering half of it (a black, cleared or one-colour frame fails).
set -euo pipefail
exe=$1 data=$2
if [ -z "${DISPLAY:-}" ]; then echo "no display: skipped"; exit 77; fi
stats="$(dirname "$exe")/image_stats"
[ -x "$stats" ] || { echo "no image_stats beside $exe"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$exe" --windowed --data "$data" --frames 5 --screenshot 3:"$out/shot.png" >/dev/null 2>"$out/err" ||
  { echo "exit code $?"; cat "$out/err"; exit 1; }
[ -s "$out/shot.png" ] || { echo "no screenshot written"; exit 1; }
# PNG signature, then the IHDR chunk: width and height as big-endian 32-bit numbers at bytes 16..23.
sig=$(od -An -tx1 -N8 "$out/shot.png" | tr -d ' \n')
[ "$sig" = "89504e470d0a1a0a" ] || { echo "not a PNG: $sig"; exit 1; }
size=$(od -An -tu1 -j16 -N8 "$out/shot.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
[ "$size" = "640x480" ] || { echo "screenshot is $size"; exit 1; }
# The title is a night sky, a moon, moths and lettering: thousands of colours, the commonest
# (the dark sky at the top) about 1 % of the pixels.
read -r _ _ colours top share < <("$stats" "$out/shot.png")
[ "$colours" -ge 256 ] || { echo "only $colours colours in the frame (the commonest #$top)"; exit 1; }
[ "$share" -lt 50 ] || { echo "#$top covers $share % of the frame"; exit 1; }
echo "ok: $size, $colours colours, the commonest #$top on $share %"
