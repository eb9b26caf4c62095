#!/usr/bin/env bash
# Plays one replay (an input file of tests/replays/) headless and checks it from the trace: the
# scenes and rooms it passes through, in order, are those its "# visits:" line lists, the
# character never sinks below the floor of the room it is in, and nothing is said on stderr. The replay's "# args:" line gives
# the flags it was recorded with (--room N --seed S); without --room it starts on the title.
#   check.sh EXE DATA REPLAY
set -uo pipefail
exe=$1 data=$2 replay=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

args=$(sed -n 's/^# args: *//p' "$replay" | head -1)
visits=$(sed -n 's/^# visits: *//p' "$replay" | head -1)
[ -n "$visits" ] || { echo "$replay: no '# visits:' line"; exit 1; }

# shellcheck disable=SC2086  # the args line is a list of flags
"$exe" --headless --data "$data" $args --input "$replay" --trace "$out/trace.jsonl" >/dev/null 2>"$out/stderr"
code=$?
[ $code -eq 0 ] || { echo "the game ended with code $code:"; head -40 "$out/stderr"; exit 1; }
# Every room, scenario and asset the replay passes through reads cleanly: not one message.
[ ! -s "$out/stderr" ] || { echo "the game said on standard error:"; head -20 "$out/stderr"; exit 1; }

# The lowest the character's centre may go in each room: its floor (or the bottom of its pits) plus
# the 0.7 it stands above it, less a little.
awk -v want="$visits" '
  BEGIN {
    lowest[0] = 0.6  # the laboratory: its floor at 0 (no apostrophes in this awk text, they end its quote)
    lowest[1] = -3.4  # the passage: the bottom of its pit at -4
    lowest[2] = 0.6  # the loft: its plank floor at 0, also under the gap
    lowest[3] = 0.6  # the wheel hall: its plank floor at 0
    lowest[4] = 0.6  # the boiler room: its floor at 0
  }
  {
    match($0, /"scene":[0-9]+/); scene = substr($0, RSTART + 8, RLENGTH - 8) + 0
    match($0, /"room":-?[0-9]+/); room = substr($0, RSTART + 7, RLENGTH - 7) + 0
    match($0, /"frame":[0-9]+/); frame = substr($0, RSTART + 8, RLENGTH - 8) + 0
    now = scene == 1 ? room : "title"
    if (NR == 1 || now "" != last "") { seen = seen (NR == 1 ? "" : " ") now; last = now }
    if (scene == 1 && match($0, /"player":\{"position":\[[^]]*\]/)) {
      split(substr($0, RSTART + 22, RLENGTH - 23), p, ",")
      if (p[2] + 0 < lowest[room] && bad++ < 5)
        printf "frame %d: the character is at height %g in room %d, below its floor\n", frame, p[2], room
    }
  }
  END {
    if (seen != want) { printf "visited \"%s\", not \"%s\"\n", seen, want; ++bad }
    if (bad) exit 1
    printf "ok: %d frames, visited %s\n", frame, seen
  }' "$out/trace.jsonl"
