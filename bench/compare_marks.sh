#!/usr/bin/env bash
# How far the depth marks drawn at half size (--effects fast) are from the full-size drawing
# (--effects full). Plays each room's committed replay (tests/replays/room<N>.txt) twice with one
# executable under Xvfb, once in each mode, and saves a screenshot every STEP frames (default 10).
# Pictures that are the same byte for byte are frames without marks on screen (nothing else
# differs between the modes); for every other pair it prints, in levels of 0..255:
#   mean   the mean difference over the picture's pixels and channels (goal: under 2)
#   max    the largest difference of any pixel's channel, and how many pixels are off by more than 24
#   edge   the largest difference within 3 pixels of an edge of the full-size picture, a step of
#          more than 48 levels of grey between neighbours: the character's silhouette (light
#          against the darkened tunnel) is such an edge all round, as are other outlines (goal: 24)
# and a summary per room. Needs ImageMagick (convert, compare).
#   bench/compare_marks.sh [EXE]     ROOMS="2 4", STEP=N, KEEP=DIR to keep the PNGs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/release/silvermoth}
rooms=${ROOMS:-0 1 2 3 4}
step=${STEP:-10}
[ -x "$exe" ] || { echo "compare_marks.sh: $exe: no executable" >&2; exit 2; }
for tool in xvfb-run convert compare; do
  command -v $tool >/dev/null || { echo "compare_marks.sh: $tool not found" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${KEEP:-$work/shots}
mkdir -p "$out"

shoot() {  # mode room frames args...
  local mode=$1 room=$2 frames=$3
  shift 3
  local flags=()
  for ((f = step; f <= frames; f += step)); do flags+=(--screenshot "$f:$out/room${room}_${mode}_$f.png"); done
  HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share LP_NUM_THREADS=2 ALSOFT_DRIVERS=null \
    xvfb-run -a -s "-screen 0 1024x768x24" "$exe" --windowed --data "$(dirname "$exe")/data" --effects "$mode" "$@" \
    --frames "$frames" "${flags[@]}" >/dev/null 2>&1 || { echo "compare_marks.sh: room $room failed ($mode)" >&2; exit 1; }
}

printf '%-5s %6s %8s %6s %6s %6s\n' room frame mean max '>24' edge
for n in $rooms; do
  replay=$root/tests/replays/room$n.txt
  read -r -a args < <(sed -n '1s/^# args: *//p' "$replay")
  frames=0
  rest=()
  for ((i = 0; i < ${#args[@]}; ++i)); do
    if [ "${args[i]}" = --frames ]; then frames=${args[i + 1]}; ((++i)); else rest+=("${args[i]}"); fi
  done
  [ "$frames" -gt 0 ] || { echo "compare_marks.sh: $replay: no --frames in its \"# args:\" line" >&2; exit 2; }
  shoot full "$n" "$frames" "${rest[@]}" --input "$replay"
  shoot fast "$n" "$frames" "${rest[@]}" --input "$replay"
  same=0 marked=0 worstMean=0 worstMax=0 worstEdge=0 over=0
  for ((f = step; f <= frames; f += step)); do
    full=$out/room${n}_full_$f.png fast=$out/room${n}_fast_$f.png
    if cmp -s "$full" "$fast"; then ((++same)); continue; fi
    ((++marked))
    # Per pixel, the largest difference of its three channels.
    convert "$full" "$fast" -compose difference -composite -separate -evaluate-sequence max "$work/diff.png"
    mean=$( (compare -metric MAE "$full" "$fast" null: 2>&1 || true) | sed 's/.*(\(.*\))/\1/' | awk '{printf "%.3f", $1 * 255}')
    max=$(convert "$work/diff.png" -format '%[fx:round(maxima*255)]' info:)
    count=$(convert "$work/diff.png" -threshold "$(awk 'BEGIN{print 24.5/255*100}')%" -format '%[fx:round(mean*w*h)]' info:)
    # Edges of the full picture (the largest grey step in each 3 x 3), widened by 3 pixels.
    convert "$full" -colorspace Gray -morphology Edge Square:1 -threshold "$(awk 'BEGIN{print 48.5/255*100}')%" \
      -morphology Dilate Square:3 "$work/edges.png"
    edge=$(convert "$work/diff.png" "$work/edges.png" -compose multiply -composite -format '%[fx:round(maxima*255)]' info:)
    printf '%-5s %6s %8s %6s %6s %6s\n' "$n" "$f" "$mean" "$max" "$count" "$edge"
    worstMean=$(awk -v a="$worstMean" -v b="$mean" 'BEGIN{print (b > a) ? b : a}')
    ((max > worstMax)) && worstMax=$max
    ((edge > worstEdge)) && worstEdge=$edge
    over=$((over + count))
  done
  echo "room $n: $marked pictures with marks, $same without; worst mean $worstMean, worst pixel $worstMax," \
       "$over pixels over 24 in all, worst near an edge $worstEdge"
done
