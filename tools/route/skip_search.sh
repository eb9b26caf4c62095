#!/usr/bin/env bash
# The long search for short cuts: skip_search on every room, room after room, JOBS processes side
# by side for each (one a core by default), each with a seed of its own, sharing FRAMES_PER_ROOM
# frames of play between them. Prints each room's figures as it ends: frames, episodes, the
# closest approach to each denied place, the skips and the faults found (their input files are in
# OUT), the wall time and the cores used. Exit code 1 when anything was found.
#
#   tools/route/skip_search.sh [BUILD_DIR]        (default build/release: ./play builds it)
#
#   FRAMES_PER_ROOM  frames of play per room, all its processes together (default 20000000)
#   JOBS             processes per room (default: the number of cores)
#   ROOMS            the rooms to search (default "0 1 2 3 4")
#   SEED             the first seed; process k of a room gets SEED + k (default 1)
#   OUT              where the input files go (default a new folder under /tmp)
#   EXTRA            more flags for every process, e.g. EXTRA=--no-glide-taps
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/release}
search=$build/skip_search data=$build/data
[ -x "$search" ] || { echo "skip_search: $search is missing: build the skip_search target in $build first" >&2; exit 2; }
[ -d "$data/xfile" ] || { echo "skip_search: $data has no generated data: build $build first" >&2; exit 2; }
frames=${FRAMES_PER_ROOM:-20000000} jobs=${JOBS:-$(nproc)} rooms=${ROOMS:-0 1 2 3 4} seed=${SEED:-1}
out=${OUT:-$(mktemp -d /tmp/skip_search.XXXXXX)}
mkdir -p "$out" || exit 2
[ "$jobs" -ge 1 ] 2>/dev/null || { echo "skip_search: JOBS must be a whole number from 1, not \"$jobs\"" >&2; exit 2; }
each=$(( (frames + jobs - 1) / jobs ))
echo "skip_search: rooms $rooms, $frames frames a room in $jobs processes of $each frames ($(nproc) cores here); files in $out"

found=0
for room in $rooms; do
  start=$(date +%s.%N)
  pids=()
  for ((k = 0; k < jobs; ++k)); do
    # shellcheck disable=SC2086  # EXTRA is a list of flags
    "$search" --data "$data" --room "$room" --seed $((seed + k)) --frames "$each" --out "$out" ${EXTRA:-} \
      >"$out/room${room}_seed$((seed + k)).log" 2>&1 &
    pids+=("$!")
  done
  codes=0
  for p in "${pids[@]}"; do wait "$p"; c=$?; [ $c -le 1 ] || codes=$c; done
  wall=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  if [ $codes -ne 0 ]; then
    echo "room $room: a search process failed (code $codes):"; grep -h "skip_search:" "$out"/room"${room}"_seed*.log | sort -u | head
    found=1
    continue
  fi
  # Each process ends with one summary line; add them up.
  cat "$out"/room"${room}"_seed*.log | awk -v room="$room" -v wall="$wall" -v jobs="$jobs" -v cores="$(nproc)" -v out="$out" '
    /^summary / {
      for (i = 2; i <= NF; ++i) {
        split($i, kv, "=")
        if (kv[1] ~ /^best\./) {
          name = substr(kv[1], 6)
          if (!(name in best) || kv[2] + 0 < best[name]) best[name] = kv[2] + 0
          if (!(name in order)) { order[name] = ++places; names[places] = name }
        } else sum[kv[1]] += kv[2]
      }
      ++runs
    }
    END {
      used = jobs < cores ? jobs : cores
      rate = sum["seconds"] > 0 ? sum["frames"] / sum["seconds"] : 0
      printf "room %s: %d frames by %d processes in %s s on %d cores (%.0f frames/s a process), %d episodes\n",
        room, sum["frames"], runs, wall, used, rate, sum["episodes"]
      printf "  closest approach:"
      for (i = 1; i <= places; ++i) printf " %s %.3f", names[i], best[names[i]]
      printf "\n  skips: %d   violations: %d (at %d places, counted in each process)   replays not reaching their place again: %d\n",
        sum["skips"], sum["violations"], sum["places"], sum["mismatches"]
      if (sum["skips"] + sum["violations"] + sum["mismatches"] > 0)
        printf "  input files: %s/skip_room%s_* and %s/violation_room%s_*; each process: %s/room%s_seed*.log\n", out, room, out, room, out, room
      exit (sum["skips"] + sum["violations"] + sum["mismatches"] > 0)
    }' || found=1
done
exit $found
