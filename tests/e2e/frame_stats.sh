#!/usr/bin/env bash
# --frame-stats in a short windowed replay prints one summary line of the frames' times: every
# frame counted, the figures positive and in order (mean and the percentiles no more than the
# worst frame), then the frames split by who steered the character. No figure is judged fast or slow here: bench/frame_times.sh measures.
set -euo pipefail
exe=$1 data=$2
if [ -z "${DISPLAY:-}" ]; then echo "no display: skipped"; exit 77; fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '# walk forward a little, turning\n5 key W down\n10 mouse 30 0\n25 key W up\n' >"$out/in.txt"
"$exe" --windowed --data "$data" --room 0 --seed 3 --input "$out/in.txt" --frames 40 --frame-stats \
  >"$out/stdout" 2>"$out/err" || { echo "exit code $?"; cat "$out/err"; exit 1; }
lines=$(grep -c '^frame-stats:' "$out/stdout" || true)
[ "$lines" = 1 ] || { echo "$lines frame-stats lines:"; cat "$out/stdout"; exit 1; }
line=$(grep '^frame-stats:' "$out/stdout")
num='[0-9]+\.[0-9]{3}'
[[ $line =~ ^frame-stats:\ frames\ ([0-9]+)\ mean\ ($num)\ p95\ ($num)\ p99\ ($num)\ worst\ ($num)\ start\ ($num)$ ]] ||
  { echo "not the frame-stats format: $line"; exit 1; }
frames=${BASH_REMATCH[1]} mean=${BASH_REMATCH[2]} p95=${BASH_REMATCH[3]} p99=${BASH_REMATCH[4]} worst=${BASH_REMATCH[5]}
start=${BASH_REMATCH[6]}
[ "$frames" = 40 ] || { echo "$frames frames timed, not 40: $line"; exit 1; }
# The start ends with the first frame, so it is positive too.
awk -v m="$mean" -v a="$p95" -v b="$p99" -v w="$worst" -v s="$start" \
  'BEGIN { exit !(m > 0 && a > 0 && m <= w && a <= b && b <= w && s > 0) }' ||
  { echo "figures out of order: $line"; exit 1; }
# Then the same frames split between the player's and the scripted scenes' (a walk: all the player's).
player=$(sed -n 's/^frame-stats-player: frames \([0-9]*\).*/\1/p' "$out/stdout")
scripted=$(sed -n 's/^frame-stats-scripted: frames \([0-9]*\).*/\1/p' "$out/stdout")
[ "$player" = 40 ] && [ "$scripted" = 0 ] ||
  { echo "split $player + $scripted, not 40 + 0:"; cat "$out/stdout"; exit 1; }
# The flag refuses a run whose frames are not fixed.
if "$exe" --headless --data "$data" --input "$out/in.txt" --frames 40 --frame-stats >/dev/null 2>"$out/err"; then
  echo "--frame-stats with --headless was accepted"; exit 1
fi
grep -q -- "--frame-stats" "$out/err" || { echo "no message naming --frame-stats:"; cat "$out/err"; exit 1; }
# The figures are kept in memory that does not grow with the frames asked for: the longest run a
# player may ask for is timed like any other (ended here by Escape in the input file).
printf '5 key W down\n20 key W up\n30 key 0x1B down\n' >"$out/esc.txt"
"$exe" --windowed --data "$data" --room 0 --seed 3 --input "$out/esc.txt" --frames 2147483647 --frame-stats \
  >"$out/stdout" 2>"$out/err" || { echo "--frames 2147483647: exit code $?"; cat "$out/err"; exit 1; }
grep -Eq '^frame-stats: frames 29 mean ' "$out/stdout" ||
  { echo "--frames 2147483647 ended by Escape at 30, not 29 frames timed:"; cat "$out/stdout" "$out/err"; exit 1; }
# And refuses a frame count no run can reach, saying the bound.
code=0
"$exe" --windowed --data "$data" --input "$out/in.txt" --frames 1000000000000000 --frame-stats \
  >/dev/null 2>"$out/err" || code=$?
[ "$code" = 2 ] && grep -q -- "--frames needs a whole number from 1 to 2147483647" "$out/err" ||
  { echo "--frames 1000000000000000: exit code $code:"; cat "$out/err"; exit 1; }
echo "ok: $line"
