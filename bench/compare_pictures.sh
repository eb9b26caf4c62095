#!/usr/bin/env bash
# Do two builds draw the same pictures? Plays each room's committed replay (tests/replays/room<N>.txt)
# with both executables under Xvfb, saves a screenshot every STEP frames (default 100) and compares
# the two builds' pictures byte for byte. For a change meant to make drawing faster without changing
# what is seen: build the old commit somewhere, then
#   bench/compare_pictures.sh OLD_EXE NEW_EXE      ROOMS="0 4" to pick rooms, KEEP=DIR to keep the PNGs
# Each build reads its own data folder (beside its executable). Exit status 1 when any picture differs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 OLD_EXE NEW_EXE" >&2; exit 2; }
rooms=${ROOMS:-0 1 2 3 4}
step=${STEP:-100}
for exe in "$1" "$2"; do
  [ -x "$exe" ] || { echo "compare_pictures.sh: $exe: no executable" >&2; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "compare_pictures.sh: xvfb-run not found" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${KEEP:-$work/shots}
mkdir -p "$out"

shoot() {  # exe tag room args...
  local exe=$1 tag=$2 room=$3
  shift 3
  local frames=$1
  shift
  local flags=()
  for ((f = step; f <= frames; f += step)); do flags+=(--screenshot "$f:$out/room${room}_${tag}_$f.png"); done
  HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share LP_NUM_THREADS=2 ALSOFT_DRIVERS=null \
    xvfb-run -a -s "-screen 0 1024x768x24" "$exe" --windowed --data "$(dirname "$exe")/data" "$@" --frames "$frames" \
    "${flags[@]}" >/dev/null 2>&1 || { echo "compare_pictures.sh: $exe failed in room $room" >&2; exit 1; }
}

status=0
for n in $rooms; do
  replay=$root/tests/replays/room$n.txt
  read -r -a args < <(sed -n '1s/^# args: *//p' "$replay")
  frames=0
  rest=()
  for ((i = 0; i < ${#args[@]}; ++i)); do
    if [ "${args[i]}" = --frames ]; then frames=${args[i + 1]}; ((++i)); else rest+=("${args[i]}"); fi
  done
  [ "$frames" -gt 0 ] || { echo "compare_pictures.sh: $replay: no --frames in its \"# args:\" line" >&2; exit 2; }
  shoot "$1" old "$n" "$frames" "${rest[@]}" --input "$replay"
  shoot "$2" new "$n" "$frames" "${rest[@]}" --input "$replay"
  same=0 differ=0
  for ((f = step; f <= frames; f += step)); do
    if cmp -s "$out/room${n}_old_$f.png" "$out/room${n}_new_$f.png"; then
      ((++same))
    else
      ((++differ))
      echo "room $n frame $f: the pictures differ"
      status=1
    fi
  done
  echo "room $n: $same pictures the same, $differ different"
done
exit $status
