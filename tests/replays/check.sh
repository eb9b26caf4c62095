#!/usr/bin/env bash
# Plays one replay (an input file of tests/replays/) headless and checks it from the trace: the
# scenes and rooms it passes through, in order, are those its "# visits:" line lists, the
# character never sinks below the floor of the room it is in, a room change leaves none of the old
# room's sounds playing in the new room's first frame, and nothing is said on stderr. The replay's "# args:" line gives
# the flags it was recorded with (--room N --seed S); without --room it starts on the title.
# A replay that tries a way past a puzzle, or into a floor or a solid, may also say where the
# character must never be:
#   # never: ROOM X0 X1 Z0 Z1 Y [Y1]   in that room, never over that x-z box higher than Y
#                                  (and lower than Y1, when given: inside a crate, say)
#   check.sh EXE DATA REPLAY
set -uo pipefail
exe=$1 data=$2 replay=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

args=$(sed -n 's/^# args: *//p' "$replay" | head -1)
visits=$(sed -n 's/^# visits: *//p' "$replay" | head -1)
never=$(sed -n 's/^# never: *//p' "$replay" | tr '\n' ';')
[ -n "$visits" ] || { echo "$replay: no '# visits:' line"; exit 1; }

# shellcheck disable=SC2086  # the args line is a list of flags
"$exe" --headless --data "$data" $args --input "$replay" --trace "$out/trace.jsonl" >/dev/null 2>"$out/stderr"
code=$?
[ $code -eq 0 ] || { echo "the game ended with code $code:"; head -40 "$out/stderr"; exit 1; }
# Every room, scenario and asset the replay passes through reads cleanly: not one message.
[ ! -s "$out/stderr" ] || { echo "the game said on standard error:"; head -20 "$out/stderr"; exit 1; }

# The lowest the character's centre may go in each room: its floor (or the bottom of its pits) plus
# the 0.7 it stands above it, less a little.
awk -v want="$visits" -v never="$never" '
  BEGIN {
    lowest[0] = 0.6  # the laboratory: its floor at 0 (no apostrophes in this awk text, they end its quote)
    lowest[1] = -3.4  # the passage: the bottom of its pit at -4
    lowest[2] = 0.6  # the loft: its plank floor at 0, also under the gap
    lowest[3] = 0.6  # the wheel hall: its plank floor at 0
    lowest[4] = 0.6  # the boiler room: its floor at 0
    boxes = split(never, box, ";")
    # Sounds that go on from room to room: the stage music and those of the character (walk, jump,
    # fan, fan switch, glide). Every other voice (the steam, the wheel, a gimmick fan switching,
    # the gate) belongs to the room it was heard in.
    split("0 2 3 4 5 6", keep, " ")
    for (i in keep) survives[keep[i]] = 1
  }
  {
    match($0, /"scene":[0-9]+/); scene = substr($0, RSTART + 8, RLENGTH - 8) + 0
    match($0, /"room":-?[0-9]+/); room = substr($0, RSTART + 7, RLENGTH - 7) + 0
    match($0, /"frame":[0-9]+/); frame = substr($0, RSTART + 8, RLENGTH - 8) + 0
    now = scene == 1 ? room : "title"
    if (!match($0, /"voices":\[[^]]*\]/)) {
      if (bad++ < 5) printf "frame %d: the trace says nothing of the voices\n", frame
      next
    }
    voices = substr($0, RSTART + 10, RLENGTH - 11)
    if (NR > 1 && scene == 1 && lastScene == 1 && room != lastRoom) {
      delete playing
      n = split(voices, ids, ",")
      for (i = 1; i <= n; ++i) playing[ids[i]] = 1
      n = split(lastVoices, ids, ",")
      for (i = 1; i <= n; ++i)
        if (!(ids[i] in survives) && (ids[i] in playing) && bad++ < 5)
          printf "frame %d: sound %s of room %d still plays in room %d (voices [%s], before [%s])\n", frame, ids[i], lastRoom, room, voices, lastVoices
    }
    lastScene = scene; lastRoom = room; lastVoices = voices
    if (NR == 1 || now "" != last "") { seen = seen (NR == 1 ? "" : " ") now; last = now }
    if (scene == 1 && match($0, /"player":\{"position":\[[^]]*\]/)) {
      split(substr($0, RSTART + 22, RLENGTH - 23), p, ",")
      if (p[2] + 0 < lowest[room] && bad++ < 5)
        printf "frame %d: the character is at height %g in room %d, below its floor\n", frame, p[2], room
      for (i = 1; i <= boxes; ++i) {
        if (split(box[i], b, " ") < 6 || b[1] != room) continue
        if (p[1] >= b[2] && p[1] <= b[3] && p[3] >= b[4] && p[3] <= b[5] && p[2] > b[6] &&
            (b[7] == "" || p[2] < b[7] + 0) && bad++ < 5)
          printf "frame %d: the character is at (%g, %g, %g) in room %d, where it must never be\n", frame, p[1], p[2], p[3], room
      }
    }
  }
  END {
    if (seen != want) { printf "visited \"%s\", not \"%s\"\n", seen, want; ++bad }
    if (bad) exit 1
    printf "ok: %d frames, visited %s\n", frame, seen
  }' "$out/trace.jsonl"
