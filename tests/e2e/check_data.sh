#!/usr/bin/env bash
# --check-data: the shipped data is clean (nothing printed, code 0) once every room of the list is
# there; a copy with a broken room-file line, a missing mesh or a missing scenario, or with data that
# reads well and breaks the game (a scenario without an end, a room scaled to nothing, a start outside
# the room, walks that carry the player out), names the file and the line and ends with code 1.
set -u
exe=$1 data=$(cd "$2" && pwd -P)  # the game names files by their plain full path
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
rooms="Labo Passage Loft Swing Boiler"  # CFieldManager::kRoomFiles

check() {  # check FOLDER: runs the data check, leaves its stderr in $err and its code in $code
  err=$("$exe" --check-data --data "$1" 2>&1 >"$out/stdout"); code=$?
  if [ -s "$out/stdout" ]; then echo "$1: the data check wrote on stdout:"; cat "$out/stdout"; fail=1; fi
}

# The shipped data: every message is a room file the list names and the data does not have yet.
check "$data"
expected=""
for room in $rooms; do
  [ -e "$data/Field/$room.txt" ] || expected+="$data/Field/$room.txt: file not found; the room stays empty"$'\n'
done
want_code=0; [ -n "$expected" ] && want_code=1
if [ "$err" != "${expected%$'\n'}" ] || [ $code -ne $want_code ]; then
  echo "shipped data: code $code (want $want_code), stderr:"; echo "$err"; echo "expected:"; echo "$expected"; fail=1
fi

# A copy where every room of the list is there (the first room stands in for those not written yet):
# nothing to say.
clean=$out/clean
cp -r "$data" "$clean"
for room in $rooms; do
  [ -e "$clean/Field/$room.txt" ] || cp "$clean/Field/Labo.txt" "$clean/Field/$room.txt"
done
check "$clean"
if [ -n "$err" ] || [ $code -ne 0 ]; then echo "complete copy: code $code, stderr:"; echo "$err"; fail=1; fi

# Each case: a copy of the clean folder broken one way, and the message (a fixed string) it must give.
# The room file's line numbers are found in the file, so the cases follow it when it is edited.
labo=$clean/Field/Labo.txt
line_of() { grep -n -m1 "$1" "$labo" | cut -d: -f1; }
dust=$(line_of '^dust,')
point=$(line_of '^point,')
book=$(line_of '^books\?,')  # the first line that needs the book mesh
run_case() {  # run_case NAME COMMAND EXPECTED
  local dir=$out/$1
  rm -rf "$dir"; cp -r "$clean" "$dir"
  (cd "$dir" && eval "$2")
  check "$dir"
  local want=${3//@/$dir}
  if [ $code -ne 1 ] || ! grep -qF -- "$want" <<<"$err"; then
    echo "$1: code $code, stderr:"; echo "$err"; echo "expected a line with: $want"; fail=1
  elif [ "$(wc -l <<<"$err")" -ne 1 ]; then
    echo "$1: more than one message:"; echo "$err"; fail=1
  fi
}
run_case broken_line "sed -i '${dust}s/pos([^)]*)/pos(1,2)/' Field/Labo.txt" \
  "@/Field/Labo.txt:$dust: \"dust,\" record: pos: needs three numbers x,y,z, not 2 in \"1,2\"; line skipped"
run_case missing_mesh "rm xfile/Object/Book.x" "@/Field/Labo.txt:$book: @/xfile/Object/Book.x: file not found"
run_case missing_scenario "sed -i '${point}s/event([^)]*)/event(Event\/Gone.txt)/' Field/Labo.txt" \
  "@/Field/Labo.txt:$point: event(Event/Gone.txt): @/Event/Gone.txt: file not found"
camera=$(grep -n -m1 '^camera,' "$clean/Event/Labo_00.txt" | cut -d: -f1)
run_case broken_scenario "sed -i '${camera}s/.*/camera,frame(x)/' Event/Labo_00.txt" \
  "@/Event/Labo_00.txt:$camera: the frame attribute is missing or holds no number"
run_case missing_texture "rm texture/Atlas/Object/Cage.png" "@/texture/Atlas/Object/Cage.png: file not found"
run_case broken_sound "printf 'RIFF' > sound/Gate_Open.wav" "@/sound/Gate_Open.wav: "
run_case missing_room "rm Field/Loft.txt" "@/Field/Loft.txt: file not found; the room stays empty"
# Data that reads without a fault and still breaks the game.
field=$(line_of '^field,')
player=$(line_of '^player,')
last=$(($(wc -l <"$labo") + 1))
run_case scenario_without_end "sed -i '/^end,/d' Event/Labo_00.txt" \
  "@/Field/Labo.txt:$point: event(Event/Labo_00.txt): no \"end,\" line: the scenario stops before its first frame"
run_case scenario_end_negative "sed -i 's/^end,frame([0-9]*)/end,frame(-20)/' Event/Labo_00.txt" \
  "@/Event/Labo_00.txt:1: \"end,\" at frame -20: the scenario stops before its first frame"
run_case room_scale_zero "sed -i '${field}s/scale([^)]*)/scale(0,0,0)/' Field/Labo.txt" \
  "@/Field/Labo.txt:$field: \"field,\" record: scale(0,0,0) leaves the room no collision a player can meet"
run_case room_scale_huge "sed -i '${field}s/scale([^)]*)/scale(1e30,1e30,1e30)/' Field/Labo.txt" \
  "@/Field/Labo.txt:$field: \"field,\" record: scale(1e+30,1e+30,1e+30) leaves the room no collision"
run_case second_room_record "sed -n '${field}p' Field/Labo.txt >> Field/Labo.txt" \
  "@/Field/Labo.txt:$last: a second \"field,\" record (the first is on line $field): it replaces that room"
run_case start_far_outside "sed -i '${player}s/pos([^)]*)/pos(0,0.7,5000)/' Field/Labo.txt" \
  "@/Field/Labo.txt:$player: \"player,\" record: the start (0,0.7,5000) is outside the room, which spans x -21 to 21"
run_case start_under_the_floor "sed -i '${player}s/pos([^)]*)/pos(0,-0.5,-12)/' Field/Labo.txt" \
  "@/Field/Labo.txt:$player: \"player,\" record: the start (0,-0.5,-12) is under the room's floor"
run_case walks_add_up "yes 'playermove,frame(20),angle(90)' | head -n 100000 >> Event/Labo_00.txt" \
  "@/Field/Labo.txt:$point: event(Event/Labo_00.txt): its \"playermove,\" walks carry the player from (0,1.2,27) to ("
# Old Mac line ends: the file still reads line by line (the broken line is found at its number).
run_case cr_line_ends "sed -i '${dust}s/pos([^)]*)/pos(1,2)/' Field/Labo.txt && tr '\\n' '\\r' <Field/Labo.txt >cr && mv cr Field/Labo.txt" \
  "@/Field/Labo.txt:$dust: \"dust,\" record: pos: needs three numbers x,y,z, not 2 in \"1,2\"; line skipped"
# A room with a thousand stacks of 999 books: one message where it is full, and nothing past it.
run_case room_full "yes 'books, num(999) rot(1) pos(0,0,0) ang(0,0,0)' | head -n 1000 >> Field/Labo.txt" \
  "@/Field/Labo.txt:$((last + 16)): the room reaches 16384 objects, the most one room may hold"

[ $fail -eq 0 ] && echo ok
exit $fail
