#!/usr/bin/env bash
# The search for short cuts (tools/route/skip_search.cpp, built beside the game), bounded:
#   1. its checks played over every replay that starts in a room find no skip and no fault, and in
#      each solving replay (one that goes on to the next room) they see the key gimmick set going
#      and then the check point fire;
#   2. rooms made wrong on purpose are caught: a start on the laboratory's gallery is a skip, a
#      start under its floor and one inside a solid are faults, each written as an input file that
#      the game itself plays back to the very position the search reported;
#   3. every room searched side by side for a fixed number of frames with fixed seeds finds no
#      skip, no fault, and every replayed start reaches its place again; the closest approach to
#      each denied place, written as an input file, plays back in the game to the same position.
# The budget is in frames, not time, so the run is the same on any machine:
#   SKIP_SEARCH_FRAMES (default 60000 a room) and SKIP_SEARCH_SEED (default 1).
set -uo pipefail
exe=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
search=$(dirname "$exe")/skip_search
frames=${SKIP_SEARCH_FRAMES:-60000} seed=${SKIP_SEARCH_SEED:-1}
[ -x "$search" ] || { echo "no skip_search beside $exe: the skip_search target was not built"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
start=$(date +%s)

# The last traced position of the game playing input file $1 (flags from its "# args:" line), and
# the position the search wrote in it, must be the same text.
plays_back() {
  local file=$1 d=$2 want got
  want=$(sed -n 's/^# position: //p' "$file")
  # shellcheck disable=SC2046  # the args line is a list of flags
  "$exe" --headless --data "$d" $(sed -n 's/^# args: //p' "$file") --input "$file" --trace "$out/trace.jsonl" \
    >/dev/null 2>"$out/game.err" || { echo "  the game could not play $(basename "$file"):"; head -5 "$out/game.err"; return 1; }
  got=$(tail -1 "$out/trace.jsonl" | sed -n 's/.*"player":{"position":\[\([^]]*\)\].*/\1/p' | tr ',' ' ')
  [ -n "$want" ] && [ "$want" = "$got" ] && return 0
  echo "  $(basename "$file"): the search saw the character at \"$want\", the game plays it to \"$got\""
  return 1
}

echo "== the checks over the replays"
for replay in "$here"/../replays/room*.txt; do
  name=$(basename "$replay" .txt)
  "$search" --data "$data" --replay "$replay" >"$out/replay.log" 2>&1
  code=$?
  line=$(grep '^replay ' "$out/replay.log")
  echo "  $name: ${line#replay }"
  if [ $code -ne 0 ] || [ -z "$line" ]; then
    echo "  $name: the checks found something (code $code):"; grep -v '^replay ' "$out/replay.log" | head -12; failed=1
    continue
  fi
  # A solving replay (its "# visits:" line goes on to the next room) sets the key gimmick going
  # before it reaches the check point: both watches must see it, or they could not see a skip either.
  visits=$(sed -n 's/^# visits: *//p' "$replay" | head -1)
  [ "$(wc -w <<<"$visits")" -ge 2 ] || continue
  touched=$(sed -n 's/.* touched=\([0-9]*\).*/\1/p' <<<"$line") fired=$(sed -n 's/.* fired=\([0-9]*\).*/\1/p' <<<"$line")
  if [ "${touched:-0}" -eq 0 ] || [ "${fired:-0}" -le "${touched:-0}" ]; then
    echo "  $name: the key gimmick was not seen set going before the check point fired"; failed=1
  fi
done

echo "== rooms made wrong on purpose"
# A data folder whose laboratory file is changed by the sed script $2 (the rest linked in).
wrong_room() {
  local d=$out/$1
  mkdir -p "$d/Field"
  for sub in sound texture xfile Event; do ln -s "$(cd "$data" && pwd)/$sub" "$d/$sub"; done
  cp "$data"/Field/*.txt "$d/Field/"
  sed -i "$2" "$d/Field/Labo.txt"
  grep -q "$3" "$d/Field/Labo.txt" || { echo "  $1: the laboratory file did not take the change"; return 1; }
}
# name | sed script | what must be in it after | what the search must report
cases=(
  "gallery|s/^player, pos([^)]*)/player, pos(-15,4.1,-10)/|pos(-15,4.1,-10)|skip_room0_gallery_"
  "under|s/^player, pos([^)]*)/player, pos(0,-3,-12)/|pos(0,-3,-12)|violation_room0_nothing-below_"
  "inside|\$a object, name(xfile/Object/Tank.x) pos(0,0,-12) ang(0,0,0) scale(4,4,4) flg1(TRUE) hitcheck(xfile/Collision/Tank.x)|scale(4,4,4)|violation_room0_inside_"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name script mark want <<<"$c"
  wrong_room "$name" "$script" "$mark" || { failed=1; continue; }
  mkdir -p "$out/$name/found"
  "$search" --data "$out/$name" --room 0 --seed 3 --frames 40 --files 1 --out "$out/$name/found" >"$out/$name.log" 2>&1
  code=$?
  file=$(ls "$out/$name/found/$want"*.txt 2>/dev/null | head -1)
  if [ $code -ne 1 ] || [ -z "$file" ]; then
    echo "  $name: the search did not report $want (code $code):"; head -12 "$out/$name.log"; failed=1
    continue
  fi
  if plays_back "$file" "$out/$name"; then echo "  $name: found, $(basename "$file") plays back to its place"; else failed=1; fi
done

echo "== every room searched side by side, $frames frames each"
pids=()
for room in 0 1 2 3 4; do
  mkdir -p "$out/room$room"
  "$search" --data "$data" --room "$room" --seed "$((seed + room))" --frames "$frames" --out "$out/room$room" \
    >"$out/room$room.log" 2>&1 &
  pids+=("$!")
done
for room in 0 1 2 3 4; do
  wait "${pids[$room]}"
  code=$?
  cat "$out/room$room.log"
  if [ $code -ne 0 ]; then
    if [ $code -eq 1 ]; then echo "  room $room: the search found a way past the puzzle or a fault (above)"
    else echo "  room $room: the search ended with code $code"; fi
    failed=1
  fi
  grep -q "^summary room=$room .* mismatches=0 " "$out/room$room.log" || { echo "  room $room: no clean summary"; failed=1; }
  for file in "$out/room$room"/closest_*.txt; do
    [ -e "$file" ] || { echo "  room $room: no closest approach was written"; failed=1; break; }
    plays_back "$file" "$data" || failed=1
  done
done
pids=()

[ $failed -eq 0 ] || exit 1
echo "ok: the short-cut search and its checks in $(( $(date +%s) - start )) s"
