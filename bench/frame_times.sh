#!/usr/bin/env bash
# Frame times of the real GL device under Xvfb (Mesa llvmpipe, two rasteriser threads) with the
# virtual clock, through each room's committed replay (tests/replays/room<N>.txt: its "# args:"
# line gives the room, seed and frames). Builds nothing: give it the release executable and its
# data folder (default build/release). Prints three rows per room, times in milliseconds: all the
# frames, those the player steered and those a scripted scene held the character; "start" is the
# time from the program's start to the end of its first frame, "first" the first frame's own time
# (the worst of a run of that one frame: the same frame, from the same start).
# The row "title" is the title screen left alone for 600 frames, from the program's start.
#   bench/frame_times.sh [EXE [DATA]]     ROOMS="title 0 4" to pick rows, RUNS=N to repeat each run,
#                                          THREADS=4 or unset, FLAGS="--effects fast"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/release/silvermoth}
data=${2:-$(dirname "$exe")/data}
rooms=${ROOMS:-title 0 1 2 3 4}
runs=${RUNS:-1}
# LP_NUM_THREADS, llvmpipe's rasteriser threads: 2 unless THREADS says otherwise ("unset": the
# driver's own choice, one a core).
threads=${THREADS:-2}
if [ "$threads" = unset ]; then threads_env=(-u LP_NUM_THREADS); else threads_env=(LP_NUM_THREADS="$threads"); fi
read -r -a flags <<<"${FLAGS:-}"  # more flags for every run, e.g. FLAGS="--effects full"
[ -x "$exe" ] || { echo "frame_times.sh: $exe: no executable (build the release preset first)" >&2; exit 1; }
[ -d "$data" ] || { echo "frame_times.sh: $data: no data folder" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "frame_times.sh: xvfb-run not found" >&2; exit 1; }
home=$(mktemp -d)  # a scratch home: the player's settings are neither read nor written
trap 'rm -rf "$home"' EXIT
printf '%-5s %-4s %-8s %7s %8s %8s %8s %8s %8s %8s\n' room run part frames mean p95 p99 worst first start
: >"$home/nothing.txt"  # the title, left alone: an input file without events
for n in $rooms; do
  if [ "$n" = title ]; then
    replay=$home/nothing.txt
    args=(--frames 600)
  else
    replay=$root/tests/replays/room$n.txt
    [ -f "$replay" ] || { echo "frame_times.sh: $replay: no replay" >&2; exit 1; }
    read -r -a args < <(sed -n '1s/^# args: *//p' "$replay")
    [ ${#args[@]} -gt 0 ] || { echo "frame_times.sh: $replay:1: no \"# args:\" line" >&2; exit 1; }
  fi
  for ((r = 1; r <= runs; ++r)); do
    play() {  # the run with these extra flags; its frame-stats lines
      env "${threads_env[@]}" HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
        ALSOFT_DRIVERS=null \
        xvfb-run -a -s "-screen 0 1024x768x24" \
        "$exe" --windowed --data "$data" "${args[@]}" "${flags[@]}" "$@" --input "$replay" --frame-stats 2>/dev/null |
        grep '^frame-stats' || true
    }
    # A fresh home each run: nothing the driver keeps on disk (its shader cache) carries over.
    rm -rf "$home/.cache"
    stats=$(play)
    [ -n "$stats" ] || { echo "frame_times.sh: room $n: no frame-stats line" >&2; exit 1; }
    rm -rf "$home/.cache"
    first=$(play --frames 1 | sed -n 's/^frame-stats: .* worst \([0-9.]*\).*/\1/p')
    # frame-stats[-player|-scripted]: frames N mean A p95 B p99 C worst D [start E]
    while read -r label _ frames _ mean _ p95 _ p99 _ worst _ start; do
      part=${label#frame-stats}
      part=${part#-}
      part=${part%:}
      [ -z "$part" ] && shown=${first:--} || shown=-
      printf '%-5s %-4s %-8s %7s %8s %8s %8s %8s %8s %8s\n' "$n" "$r" "${part:-all}" "$frames" "${mean:--}" "${p95:--}" \
        "${p99:--}" "${worst:--}" "$shown" "${start:--}"
    done <<<"$stats"
  done
done
