#!/usr/bin/env bash
# The processor time a paused game takes. Builds nothing: give it the release executable and its
# data folder (default build/release). Under its own Xvfb it starts the game in a window in room
# 0 (live, on the real clock, as a player runs it), lets it play, measures it over a span
# (MEASURE_SECONDS, default 10) from /proc/<pid>/stat, pauses it with P as a player would (xdotool) and measures
# again. Prints both as a percentage of one core; the trace shows the game really was paused over
# the whole measurement, else the run fails.
#   bench/paused_cpu.sh [EXE [DATA]]      MEASURE_SECONDS=N to measure longer
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/e2e/lib/game_window.sh"
exe=${1:-$root/build/release/silvermoth}
data=${2:-$(dirname "$exe")/data}
seconds=${MEASURE_SECONDS:-10}
[ -x "$exe" ] || { echo "paused_cpu.sh: $exe: no executable (build the release preset first)" >&2; exit 1; }
[ -d "$data" ] || { echo "paused_cpu.sh: $data: no data folder" >&2; exit 1; }
for tool in xvfb-run xdotool xwininfo; do
  command -v $tool >/dev/null || { echo "paused_cpu.sh: $tool not found (scripts/install-deps)" >&2; exit 1; }
done
if [ -z "${PAUSED_CPU_INNER:-}" ]; then
  home=$(mktemp -d)  # a scratch home: the player's settings are neither read nor written
  trap 'rm -rf "$home"' EXIT
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share LP_NUM_THREADS=2 ALSOFT_DRIVERS=null \
    PAUSED_CPU_INNER=$home PAUSED_CPU_SECONDS=$seconds \
    xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$exe" "$data"
  exit
fi

out=$PAUSED_CPU_INNER
seconds=$PAUSED_CPU_SECONDS
ticks=$(getconf CLK_TCK)
"$exe" --windowed --data "$data" --room 0 --seed 1 --trace "$out/trace.jsonl" >/dev/null 2>"$out/err" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
win=$(game_window "$pid")
[ -n "$win" ] || { echo "paused_cpu.sh: no game window" >&2; cat "$out/err" >&2; exit 1; }
for _ in $(seq 600); do  # the room is loaded once its frames run
  [ -f "$out/trace.jsonl" ] && [ "$(wc -l <"$out/trace.jsonl")" -ge 30 ] && break
  sleep 0.1
done
xdotool mousemove --window "$win" 320 240
sleep 1

cpu() {  # utime + stime of the game, in clock ticks (fields 14 and 15, counted after the name)
  sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'
}
state() { tail -n 1 "$out/trace.jsonl" | grep -o '"paused":[a-z]*' | cut -d: -f2; }
measure() {  # prints the percentage of one core over $seconds
  local before after
  before=$(cpu)
  sleep "$seconds"
  after=$(cpu)
  awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / t / s }'
}
[ "$(state)" = false ] || { echo "paused_cpu.sh: the game paused by itself before P" >&2; exit 1; }
playing=$(measure)
xdotool key p
for _ in $(seq 50); do
  [ "$(state)" = true ] && break
  sleep 0.1
done
[ "$(state)" = true ] || { echo "paused_cpu.sh: P did not pause the game" >&2; exit 1; }
sleep 1
lines=$(wc -l <"$out/trace.jsonl")
paused=$(measure)
[ "$(state)" = true ] || { echo "paused_cpu.sh: the game played on during the measurement" >&2; exit 1; }
if tail -n +"$lines" "$out/trace.jsonl" | grep -q '"paused":false'; then
  echo "paused_cpu.sh: the game left the pause during the measurement" >&2; exit 1
fi
frames=$(($(wc -l <"$out/trace.jsonl") - lines))
xdotool key Escape
wait $pid || true
printf 'paused_cpu: playing %s %% of a core, paused %s %% of a core (%s s each; %s loop passes while paused)\n' \
  "$playing" "$paused" "$seconds" "$frames"
