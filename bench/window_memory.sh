#!/usr/bin/env bash
# Peak memory of the game in a window (the real GL device: Mesa llvmpipe under Xvfb, two rasteriser
# threads). Plays each room's committed replay (tests/replays/room<N>.txt with its "# args:" line)
# and the title left alone for 600 frames, each under its own Xvfb, and prints the peak resident
# set size of the game (the kernel's high-water mark, as /usr/bin/time -v reports it), in MB.
# HEADLESS=1 adds the same runs headless beside them. Builds nothing: give it the release
# executable and its data folder (default build/release).
#   bench/window_memory.sh [EXE [DATA]]     ROOMS="title 0 4" to pick rows, RUNS=N to repeat each
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/release/silvermoth}
data=${2:-$(dirname "$exe")/data}
rooms=${ROOMS:-title 0 1 2 3 4}
runs=${RUNS:-1}
[ -x "$exe" ] || { echo "window_memory.sh: $exe: no executable (build the release preset first)" >&2; exit 1; }
[ -d "$data" ] || { echo "window_memory.sh: $data: no data folder" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "window_memory.sh: /usr/bin/time not found (apt-get install time)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "window_memory.sh: xvfb-run not found" >&2; exit 1; }
home=$(mktemp -d)  # a scratch home: the player's settings and progress are neither read nor written
trap 'rm -rf "$home"' EXIT
: >"$home/nothing.txt"  # the title, left alone: an input file without events

# mode run args...: prints the peak RSS in MB of one run; fails when the game fails.
peak() {
  local mode=$1
  shift
  local wrap=(xvfb-run -a -s "-screen 0 1024x768x24") how=--windowed
  if [ "$mode" = headless ]; then wrap=(); how=--headless; fi
  rm -rf "$home/.config" "$home/.local"
  if ! HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
       LP_NUM_THREADS=2 ALSOFT_DRIVERS=null \
       "${wrap[@]}" /usr/bin/time -v -o "$home/time.txt" "$exe" "$how" --data "$data" "$@" \
       >"$home/out.txt" 2>&1; then
    echo "window_memory.sh: the game failed ($mode $*):" >&2
    tail -n 5 "$home/out.txt" >&2
    return 1
  fi
  local kb
  kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): *//p' "$home/time.txt")
  [ -n "$kb" ] || { echo "window_memory.sh: no maximum resident set size from /usr/bin/time" >&2; return 1; }
  awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }'
}

modes=(window)
[ -n "${HEADLESS:-}" ] && modes+=(headless)
printf '%-6s %-4s' room run
for m in "${modes[@]}"; do printf ' %12s' "$m MB"; done
printf '\n'
for n in $rooms; do
  if [ "$n" = title ]; then
    replay=$home/nothing.txt
    args=(--frames 600)
  else
    replay=$root/tests/replays/room$n.txt
    [ -f "$replay" ] || { echo "window_memory.sh: $replay: no replay" >&2; exit 1; }
    read -r -a args < <(sed -n '1s/^# args: *//p' "$replay")
    [ ${#args[@]} -gt 0 ] || { echo "window_memory.sh: $replay:1: no \"# args:\" line" >&2; exit 1; }
  fi
  for ((r = 1; r <= runs; ++r)); do
    printf '%-6s %-4s' "$n" "$r"
    for m in "${modes[@]}"; do
      mb=$(peak "$m" "${args[@]}" --input "$replay")
      printf ' %12s' "$mb"
    done
    printf '\n'
  done
done
