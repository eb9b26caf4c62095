#!/usr/bin/env bash
# Scripted scenes in the real program, in a copy of the game data whose first room puts the
# player right by its check point: the room change of the first room's scenario frame by frame
# in the trace, then a scenario that ends the game, the title after it, and a new game in which
# the check point works again. Under X it also saves pictures of the scene (bars in and the
# camera swung, half faded) and of the closing picture.
set -u
exe=$1 data=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0

make_data() {  # folder, scenario file of the check point
  mkdir -p "$1/Field" "$1/Event"
  for d in sound texture xfile; do ln -s "$(cd "$data" && pwd)/$d" "$1/$d"; done
  cp "$data"/Event/*.txt "$1/Event/"
  printf '%s\n' 'field, name(xfile/Field/Labo.x) hitcheck(xfile/Field/Labo_Hit.x) scale(1,1,1)' \
    'player, pos(0,0.7,-10) ang(0,0,0)' \
    "point, pos(0,1.2,-9.5) ang(0,180,0) scale(1,1,1) nextloom(1) event($2)" >"$1/Field/Labo.txt"
}
line() { sed -n "${2}p" "$1"; }  # trace line of frame N
has() {  # trace, frame, text it must hold, what
  if ! line "$1" "$2" | grep -qF -- "$3"; then echo "frame $2 ($4): no $3"; fail=1; fi
}
first() { grep -n -F -- "$2" "$1" | head -1 | cut -d: -f1; }  # first frame whose line holds the text

# --- the room change ---------------------------------------------------------------------------
make_data "$out/change" Event/Labo_00.txt
printf '5 button left down\n6 button left up\n' >"$out/click.txt"
"$exe" --headless --data "$out/change" --input "$out/click.txt" --frames 270 --trace "$out/change.jsonl" \
  >"$out/change.out" 2>"$out/change.err"
T=$(first "$out/change.jsonl" '"running":1')
if [ -z "$T" ]; then
  echo "the check point never started its scenario"; fail=1
else
  f() { echo $((T + 1 + $1)); }  # the game frame of scenario frame $1
  t="$out/change.jsonl"
  has "$t" "$T" '"owner":11,"frame":0,"endFrame":200,"running":1' "touched"
  has "$t" "$(f 0)" '"upperBarY":-18,"lowerBarY":498' "bars start in"
  has "$t" "$(f 0)" '"camera":{"active":1' "the event camera takes over"
  has "$t" "$(f 0)" '"lock":1' "the player is locked"
  has "$t" "$(f 19)" '"upperBarY":20,"lowerBarY":460' "bars in"
  has "$t" "$(f 131)" '"blackScreenAlpha":255' "faded out"
  has "$t" "$(f 139)" '"room":0' "still the first room"
  has "$t" "$(f 140)" '"room":1' "the room is replaced"
  has "$t" "$(f 140)" '"camera":{"active":0' "the player camera is back"
  has "$t" "$(f 140)" '"scenarios":[{"owner":null' "the scenario lost its check point"
  has "$t" "$(f 191)" '"blackScreenAlpha":5' "fading in"
  has "$t" "$(f 192)" '"blackScreenAlpha":null' "the overlay is deleted"
  has "$t" "$(f 179)" '"upperBarY":-20,"lowerBarY":500' "bars out"
  has "$t" "$(f 189)" '"lock":1' "still locked"
  has "$t" "$(f 190)" '"lock":0' "control is back"
  has "$t" "$(f 199)" '"blackScreenAlpha":0,"upperBarY":-20,"lowerBarY":500},"scenarios":[]' "the reload"
  grep -qF "Field/Passage.txt: file not found" "$out/change.err" ||
    { echo "the missing next room is not reported:"; cat "$out/change.err"; fail=1; }
  [ "$(grep -c 'シナリオを確保' "$out/change.out")" -eq 1 ] && [ "$(grep -c 'シナリオを破棄' "$out/change.out")" -eq 1 ] ||
    { echo "progress lines:"; cat "$out/change.out"; fail=1; }
fi

# --- the end of the game and a new game ----------------------------------------------------------
make_data "$out/end" Event/End.txt
printf '%s\n' 'end,frame(302)' 'inbar,frame(0)' 'totitle,frame(0)' >"$out/end/Event/End.txt"
printf '5 button left down\n6 button left up\n380 button left down\n381 button left up\n' >"$out/clicks.txt"
"$exe" --headless --data "$out/end" --input "$out/clicks.txt" --frames 470 --trace "$out/end.jsonl" \
  >"$out/end.out" 2>"$out/end.err"
e="$out/end.jsonl"
T=$(first "$e" '"running":1')
if [ -z "$T" ]; then
  echo "the game-end scenario never started"; fail=1
else
  # The closing picture is of kind 0, like the check point's 40 depth marks.
  has "$e" $((T + 1 + 118)) '"screen":{"0":40,' "before the closing picture"
  picture=$(grep -n '"scene":1' "$e" | grep -F '"screen":{"0":41,' | head -1 | cut -d: -f1)
  [ "$picture" = $((T + 1 + 119)) ] || { echo "the closing picture appeared in frame $picture, not $((T + 120))"; fail=1; }
  has "$e" $((T + 1 + 299)) '"scene":1' "the 300th update"
  has "$e" $((T + 1 + 300)) '"scene":0' "the title after the 301st"
  scenes=$(grep -o '"scene":[0-9]' "$e" | cut -d: -f2 | uniq | tr -d '\n')
  [ "$scenes" = "0101" ] || { echo "scenes $scenes, expected 0101"; fail=1; }
  second=$(grep -n '"scene":1' "$e" | awk -F: -v after=$((T + 301)) '$1 > after {print $1; exit}')
  if [ -z "$second" ]; then
    echo "no second game"; fail=1
  else
    # The line of the frame that switched shows the new game as Init left it; the touch is next.
    has "$e" "$second" '"upperBarY":-20' "fresh bars, moved out by the new scenario"
    has "$e" "$second" '"owner":11,"frame":0,"endFrame":302,"running":0' "a fresh scenario"
    has "$e" $((second + 1)) '"owner":11,"frame":0,"endFrame":302,"running":1' "the check point works again"
  fi
  [ "$(grep -c '部屋の切り替えイベント発生' "$out/end.out")" -eq 2 ] || { echo "the check point fired not twice:"; cat "$out/end.out"; fail=1; }
  grep -q "" "$out/end.err" && { echo "unexpected messages:"; cat "$out/end.err"; fail=1; }
fi

# --- pictures ----------------------------------------------------------------------------------
# One windowed run of a scenario made for them: bars in and the camera swung (scenario frame 50),
# half faded out (85), faded back in under the closing picture (175).
if [ -n "${DISPLAY:-}" ] && [ -n "${T:-}" ]; then
  shots=${SM_SCENE_SHOTS:-$out}
  mkdir -p "$shots"
  make_data "$out/shots" Event/Shots.txt
  printf '%s\n' 'end,frame(302)' 'inbar,frame(0)' 'camera,frame(0)' 'playermove,frame(20),angle(90)' \
    'fadeout,frame(60)' 'fadein,frame(112)' 'totitle,frame(0)' >"$out/shots/Event/Shots.txt"
  "$exe" --windowed --data "$out/shots" --input "$out/clicks.txt" --frames $((T + 177)) \
    --screenshot $((T + 1 + 50)):"$shots/scene_bars_camera.png" --screenshot $((T + 1 + 85)):"$shots/scene_half_faded.png" \
    --screenshot $((T + 1 + 175)):"$shots/scene_closing_picture.png" >/dev/null 2>&1 ||
    { echo "windowed run failed"; fail=1; }
  for p in scene_bars_camera scene_half_faded scene_closing_picture; do
    [ -s "$shots/$p.png" ] || { echo "no picture $p"; fail=1; }
  done
fi

[ -n "${DISPLAY:-}" ] || echo "the pictures were not taken: no display"
[ $fail -eq 0 ] && echo ok
exit $fail
