#!/usr/bin/env bash
# Neverball (Debian's package, when installed) measured as bench/frame_times.sh measures this
# game: in a 640 x 480 window under Xvfb on Mesa's llvmpipe, the time between two buffer swaps
# (bench/peers/swap_times.c, preloaded), playing its shipped demo (gui/demo1.nbr) with a scratch
# configuration ("stats 1" shows its own frame counter too). The first SKIP_SECONDS (default 2)
# of the run are loading and are left out; the run lasts SECONDS (default 40).
#   bench/neverball_frames.sh            THREADS="unset 2 4" (LP_NUM_THREADS of each row), RUNS=N
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${NEVERBALL:-/usr/games/neverball}
demo=${NEVERBALL_DEMO:-/usr/share/games/neverball/gui/demo1.nbr}
threads=${THREADS:-unset 2 4}
runs=${RUNS:-1}
seconds=${SECONDS_PER_RUN:-40}
skip=${SKIP_SECONDS:-2}
[ -x "$game" ] || { echo "neverball_frames.sh: $game: not installed (apt-get install neverball)" >&2; exit 1; }
[ -f "$demo" ] || { echo "neverball_frames.sh: $demo: no demo" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "neverball_frames.sh: xvfb-run not found" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/swap_times.so" "$root/bench/peers/swap_times.c" -ldl
printf '%-8s %-4s %7s %8s %8s %8s %8s %6s\n' threads run frames mean p95 p99 worst fps
for t in $threads; do
  for ((r = 1; r <= runs; ++r)); do
    home=$work/home-$t-$r
    mkdir -p "$home/.neverball"
    printf 'stats 1\nfullscreen 0\nwidth 640\nheight 480\naudio_buff 2048\n' >"$home/.neverball/neverballrc"
    env_threads=()
    [ "$t" = unset ] || env_threads=(LP_NUM_THREADS="$t")
    # timeout stops it in the middle of the demo: the swap file is rewritten every 60 frames.
    env -u LP_NUM_THREADS HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
      "${env_threads[@]}" SDL_AUDIODRIVER=dummy SWAP_TIMES_OUT="$work/swaps" LD_PRELOAD="$work/swap_times.so" \
      timeout -s INT "$seconds" xvfb-run -a -s "-screen 0 1024x768x24" "$game" --replay "$demo" \
      >/dev/null 2>&1 || true
    [ -s "$work/swaps" ] || { echo "neverball_frames.sh: threads $t: no frame was swapped" >&2; exit 1; }
    python3 - "$work/swaps" "$skip" "$t" "$r" <<'PY'
import sys
times = [float(line) for line in open(sys.argv[1])]
skip_ms = float(sys.argv[2]) * 1000
kept = [b - a for a, b in zip(times, times[1:]) if a - times[0] >= skip_ms]
if not kept:
    sys.exit("neverball_frames.sh: the run was shorter than the skipped start")
s = sorted(kept)
pick = lambda q: s[min(len(s) - 1, int(q * len(s)))]
mean = sum(kept) / len(kept)
print(f"{sys.argv[3]:<8} {sys.argv[4]:<4} {len(kept):7d} {mean:8.2f} {pick(0.95):8.2f} {pick(0.99):8.2f} "
      f"{s[-1]:8.2f} {1000 / mean:6.1f}")
PY
    rm -f "$work/swaps"
  done
done
