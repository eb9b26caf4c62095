#!/usr/bin/env bash
# The time to the first frame of the real game (GL under Xvfb, Mesa llvmpipe with two rasteriser
# threads) in a laboratory crowded with check points: the room file of the data folder's
# laboratory with COUNTS extra check points written after it (rows of 100 high above the floor,
# out of reach, each with the laboratory's scenario), in a scratch data folder linked to the
# generated data. Builds nothing: give it the release executable and its data folder (default
# build/release). Prints, per count, the "start" of --frame-stats in milliseconds (program start
# to the end of the first frame) and the mean of the three frames run.
#   bench/check_points_start.sh [EXE [DATA]]     COUNTS="1000 10000" to pick rows, RUNS=N to repeat
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/release/silvermoth}
data=$(cd "${2:-$(dirname "$exe")/data}" && pwd)
counts=${COUNTS:-1000 3000 10000}
runs=${RUNS:-1}
[ -x "$exe" ] || { echo "check_points_start.sh: $exe: no executable (build the release preset first)" >&2; exit 1; }
[ -f "$data/Field/Labo.txt" ] || { echo "check_points_start.sh: $data: no data folder with Field/Labo.txt" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "check_points_start.sh: xvfb-run not found" >&2; exit 1; }
scratch=$(mktemp -d)  # the data folders and a scratch home: the player's settings are neither read nor written
trap 'rm -rf "$scratch"' EXIT
: >"$scratch/nothing.txt"
printf '%-6s %-4s %10s %10s\n' points run start_ms mean_ms
for n in $counts; do
  folder=$scratch/data$n
  mkdir -p "$folder/Field"
  for sub in sound texture xfile Event; do ln -s "$data/$sub" "$folder/$sub"; done
  for room in "$data"/Field/*.txt; do
    [ "$(basename "$room")" = Labo.txt ] || ln -s "$room" "$folder/Field/"
  done
  { cat "$data/Field/Labo.txt"; echo; echo "The crowd of check points the loading bench adds."
    awk -v n="$n" 'BEGIN { for (i = 0; i < n; ++i)
      printf "point, pos(%.1f,30,%.1f) ang(0,0,0) scale(1,1,1) nextloom(1) event(Event/Labo_00.txt)\n",
             -15 + 0.3 * (i % 100), -15 + 0.3 * (int(i / 100) % 100) }'; } >"$folder/Field/Labo.txt"
  for ((r = 1; r <= runs; ++r)); do
    stats=$(HOME=$scratch XDG_CONFIG_HOME=$scratch/.config XDG_DATA_HOME=$scratch/.local/share \
            LP_NUM_THREADS=2 ALSOFT_DRIVERS=null \
            xvfb-run -a -s "-screen 0 1024x768x24" \
            "$exe" --windowed --data "$folder" --room 0 --frames 3 --input "$scratch/nothing.txt" --frame-stats \
            2>/dev/null | grep '^frame-stats:' || true)
    [ -n "$stats" ] || { echo "check_points_start.sh: $n points: no frame-stats line" >&2; exit 1; }
    # frame-stats: frames N mean A p95 B p99 C worst D start E
    read -r -a f <<<"$stats"
    printf '%-6s %-4s %10s %10s\n' "$n" "$r" "${f[12]}" "${f[4]}"
  done
done
