#!/usr/bin/env bash
# Under X (run-tests runs ctest inside xvfb-run) the game opens its window and saves the frame
# asked for as a 640 x 480 PNG, whatever the size of the screen.
set -euo pipefail
exe=$1 data=$2
if [ -z "${DISPLAY:-}" ]; then echo "no display: skipped"; exit 0; fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Mesa keeps driver allocations past exit that the leak checker cannot attribute.
ASAN_OPTIONS=detect_leaks=0 "$exe" --windowed --data "$data" --frames 5 --screenshot 3:"$out/shot.png" >/dev/null 2>"$out/err" ||
  { echo "exit code $?"; cat "$out/err"; exit 1; }
[ -s "$out/shot.png" ] || { echo "no screenshot written"; exit 1; }
# PNG signature, then the IHDR chunk: width and height as big-endian 32-bit numbers at bytes 16..23.
sig=$(od -An -tx1 -N8 "$out/shot.png" | tr -d ' \n')
[ "$sig" = "89504e470d0a1a0a" ] || { echo "not a PNG: $sig"; exit 1; }
size=$(od -An -tu1 -j16 -N8 "$out/shot.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
[ "$size" = "640x480" ] || { echo "screenshot is $size"; exit 1; }
echo "ok: $size"
