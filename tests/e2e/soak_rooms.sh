#!/usr/bin/env bash
# Random play (tests/soak/random_input.sh) in every room and through the whole game, under
# whatever sanitizers the game was built with. Six runs side by side, each its own process: one
# started in each room by --room 0..4, and one started on the title whose input also taps 0 now
# and then, so it goes title, game, title, game... Each run must end cleanly with nothing from a
# sanitizer, and its trace shows that while a room is the room the character stays inside it
# (within its walls, above its floor, under its ceiling). The resident memory of each process is
# read by the trace's reader at fixed frames, from the first frame of the game scene on (before
# it the data is still loading), about 64 times a run whatever the machine's speed: the most it
# reaches in the last quarter of the samples may not be much above the most in the first quarter
# (at most 1.25 times it, plus 20 MB), so nothing grows with play once each room has been seen.
#   SOAK_FRAMES (default 8000 a run) and SOAK_SEED (default 1) choose the runs; the long soak is
#   SOAK_FRAMES=200000 ctest -R soak_rooms (about 1.2 million frames in all).
set -uo pipefail
exe=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
frames=${SOAK_FRAMES:-8000} seed=${SOAK_SEED:-1}
# AddressSanitizer holds freed blocks back (256 MB of them unless told), which would look like
# growth over the first minutes; a smaller hold still catches a block used just after it is freed.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16
out=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$out"; }
trap cleanup EXIT

# The trace is read as it is written (through a pipe), so a long soak needs no disk for it. While
# it reads, the reader also samples the game's resident memory (kB, into the file $2) every $3
# frames of the game scene; the game's pid is in the file $1, written before the game starts.
check_trace() {
  awk -v pidfile="$1" -v rssfile="$2" -v every="$3" '
  BEGIN {
    # Where the centre of the character may be in each room: boxes x0 x1 z0 z1 (the room and its
    # passage or alcove, from the room files, half a unit to spare), and the lowest and highest
    # it may be: the floor (or the bottom of a pit) plus the 0.7 it stands above it less a little,
    # and the ceiling.
    box[0] = "-20 20 -20 20  -3.5 3.5 20 30.5";  low[0] = 0.6;  high[0] = 14  # the laboratory
    box[1] = "-6.5 6.5 -27.5 30.5  -2.5 2.5 30 37.5";  low[1] = -3.4;  high[1] = 12  # the passage
    box[2] = "-16.5 16.5 -20.5 20.5";  low[2] = 0.6;  high[2] = 16  # the loft
    box[3] = "-18.5 18.5 -18.5 16.5  7.5 12.5 16 26.5";  low[3] = 0.6;  high[3] = 24  # the wheel hall
    box[4] = "-16.5 16.5 -22.5 22.5";  low[4] = 0.6;  high[4] = 20  # the boiler room
  }
  {
    ++n
    match($0, /"scene":[0-9]+/); scene = substr($0, RSTART + 8, RLENGTH - 8) + 0
    match($0, /"room":-?[0-9]+/); room = substr($0, RSTART + 7, RLENGTH - 7) + 0
    match($0, /"frame":[0-9]+/); frame = substr($0, RSTART + 8, RLENGTH - 8) + 0
    now = scene == 1 ? room : "title"
    if (now "" != last "") { ++visits[now]; if (length(path) < 200) path = path (n == 1 ? "" : " ") now; last = now }
    ++frames[now]
    if (scene == 1 && gameFrames++ % every == 0) {
      if (pid == "") { getline pid < pidfile; close(pidfile) }
      status = "/proc/" pid "/status"
      while ((getline line < status) > 0) if (line ~ /^VmRSS:/) { split(line, f, " "); print f[2] > rssfile }
      close(status)
    }
    if (scene != 1 || !match($0, /"player":\{"position":\[[^]]*\]/)) next
    split(substr($0, RSTART + 22, RLENGTH - 23), p, ",")
    x = p[1] + 0; y = p[2] + 0; z = p[3] + 0
    k = split(box[room], b, " ")
    inside = 0
    for (i = 1; i + 3 <= k; i += 4) if (x >= b[i] && x <= b[i + 1] && z >= b[i + 2] && z <= b[i + 3]) inside = 1
    if (!(room in box) || !inside || y < low[room] || y > high[room]) {
      if (bad++ < 5) printf "frame %d: the character is out of room %d at (%g, %g, %g)\n", frame, room, x, y, z
    }
  }
  END {
    printf "%d frames traced:", n
    for (r in frames) printf " %s %d (%d visits)", r, frames[r], visits[r]
    printf "; %d out of the room\n  went: %s\n", bad, path
    exit bad > 0
  }'
}

runs=(0 1 2 3 4 title)
every=$(( frames / 64 > 0 ? frames / 64 : 1 ))
start=$(date +%s)
for run in "${runs[@]}"; do
  dir=$out/$run
  mkdir "$dir"
  if [ "$run" = title ]; then
    "$here/../soak/random_input.sh" "$seed" "$frames" cycle >"$dir/input.txt"
    where=()
  else
    "$here/../soak/random_input.sh" "$((seed + run + 1))" "$frames" >"$dir/input.txt"
    where=(--room "$run")
  fi
  mkfifo "$dir/trace"
  : >"$dir/rss"
  check_trace "$dir/pid" "$dir/rss" "$every" <"$dir/trace" >"$dir/check" &
  echo $! >"$dir/checker"
  # The pid is written before the game starts (exec keeps it), so the reader has it by the first
  # trace line.
  sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$dir/pid" \
    "$exe" --headless --data "$data" "${where[@]}" --seed 7 --input "$dir/input.txt" --frames "$frames" \
    --trace "$dir/trace" >/dev/null 2>"$dir/stderr" &
  pids+=("$!")
  echo "$!" >"$dir/job"
done

failed=0
for run in "${runs[@]}"; do
  dir=$out/$run
  wait "$(cat "$dir/job")"; code=$?
  wait "$(cat "$dir/checker")"; checked=$?
  name=$([ "$run" = title ] && echo "from the title" || echo "room $run")
  echo "== $name: $(head -1 "$dir/check")"
  tail -n +2 "$dir/check"
  # A sanitizer report ends the process with a non-zero code; the text is looked for as well, in
  # case a report ever leaves the code alone.
  if [ $code -ne 0 ] || grep -q "Sanitizer\|runtime error:" "$dir/stderr"; then
    echo "  the game ended with code $code:"; grep -v "cannot be built yet" "$dir/stderr" | head -40; failed=1
  fi
  [ $checked -eq 0 ] || failed=1
  grep -q "^$frames frames traced" "$dir/check" || { echo "  the trace stopped early"; failed=1; }
  # Memory: the most in the first quarter of the samples against the most in the last quarter.
  if ! awk -v name="$name" '
    { rss[++n] = $1 }
    END {
      if (n < 8) { printf "  memory: %d samples, too few to compare\n", n; exit 1 }
      q = int(n / 4)
      for (i = 1; i <= q; ++i) if (rss[i] > early) early = rss[i]
      for (i = n - q + 1; i <= n; ++i) if (rss[i] > late) late = rss[i]
      limit = early * 1.25 + 20 * 1024
      printf "  memory: %d samples; most in the first quarter %.1f MB, in the last %.1f MB (limit %.1f MB)\n",
        n, early / 1024, late / 1024, limit / 1024
      exit late > limit
    }' "$dir/rss"; then
    echo "  the memory grew with play"; failed=1
  fi
done
pids=()
[ $failed -eq 0 ] || exit 1
echo "ok: 6 runs of $frames frames of random play (seed $seed) side by side in $(( $(date +%s) - start )) s"
