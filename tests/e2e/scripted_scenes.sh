#!/usr/bin/env bash
# Scripted scenes in the real program, in a copy of the game data whose first room puts the
# player right by its check point: the room change of the first room's scenario frame by frame
# in the trace, then a scenario that ends the game, the title after it, and a new game in which
# the check point works again. Under X it also saves pictures of the scene (bars in and the
# camera swung, half faded) and of the closing picture, and measures them: the bars black, the
# room drawn between them, the fade as dark as the trace of that run says, the closing words on
# the floor. Without a display the pictures cannot be taken and, the rest passing, the script
# reports a skip (77).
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
# A run's stderr less the leak checker's list of the suppressions it used (scripts/lsan.supp),
# which is no message of the game's; a leak it found still ends the run with an exit code.
messages() {
  awk '/^-+$/ && !block { getline next_line; if (next_line == "Suppressions used:") { block = 1; next }
                          print; print next_line; next }
       block { if (/^-+$/) { block = 0; getline } ; next }
       { print }' "$1"
}
ran() {  # what, exit code, frames wanted, trace
  [ "$2" -eq 0 ] || { echo "$1: the game ended with code $2"; fail=1; }
  local n
  n=$(wc -l <"$4")
  [ "$n" -eq "$3" ] || { echo "$1: $n frames traced, not $3"; fail=1; }
}

# --- the room change ---------------------------------------------------------------------------
make_data "$out/change" Event/Labo_00.txt
printf '5 button left down\n6 button left up\n' >"$out/click.txt"
"$exe" --headless --data "$out/change" --input "$out/click.txt" --frames 270 --trace "$out/change.jsonl" \
  >"$out/change.out" 2>"$out/change.err"
ran "the room change" $? 270 "$out/change.jsonl"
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
  # The next room is missing from this copy of the data: that is all there is to say.
  messages "$out/change.err" >"$out/change.msg"
  [ "$(wc -l <"$out/change.msg")" -eq 1 ] && grep -qF "$out/change/Field/Passage.txt: file not found" "$out/change.msg" ||
    { echo "stderr should hold the missing next room and nothing else:"; head -40 "$out/change.err"; fail=1; }
  [ "$(grep -c 'シナリオを確保' "$out/change.out")" -eq 1 ] && [ "$(grep -c 'シナリオを破棄' "$out/change.out")" -eq 1 ] ||
    { echo "progress lines:"; cat "$out/change.out"; fail=1; }
fi

# --- the end of the game and a new game ----------------------------------------------------------
make_data "$out/end" Event/End.txt
printf '%s\n' 'end,frame(302)' 'inbar,frame(0)' 'totitle,frame(0)' >"$out/end/Event/End.txt"
printf '5 button left down\n6 button left up\n380 button left down\n381 button left up\n' >"$out/clicks.txt"
"$exe" --headless --data "$out/end" --input "$out/clicks.txt" --frames 470 --trace "$out/end.jsonl" \
  >"$out/end.out" 2>"$out/end.err"
ran "the end of the game" $? 470 "$out/end.jsonl"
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
  [ -n "$(messages "$out/end.err")" ] && { echo "unexpected messages:"; head -40 "$out/end.err"; fail=1; }
fi

# --- pictures ----------------------------------------------------------------------------------
# One windowed run of a scenario made for them: bars in and the camera swung (scenario frame 50),
# half faded out (85), faded back in under the closing picture (175). The trace of that same run
# says how dark the black screen is in each picture's frame.
skipped=""
if [ -z "${DISPLAY:-}" ]; then
  skipped="no display"
elif [ -z "${T:-}" ]; then
  skipped="the scenario never started"
else
  shots=${SM_SCENE_SHOTS:-$out}
  mkdir -p "$shots"
  make_data "$out/shots" Event/Shots.txt
  printf '%s\n' 'end,frame(302)' 'inbar,frame(0)' 'camera,frame(0)' 'playermove,frame(20),angle(90)' \
    'fadeout,frame(60)' 'fadein,frame(112)' 'totitle,frame(0)' >"$out/shots/Event/Shots.txt"
  bars=$((T + 1 + 50)) half=$((T + 1 + 85)) closing=$((T + 1 + 175))
  rm -f "$shots/scene_bars_camera.png" "$shots/scene_half_faded.png" "$shots/scene_closing_picture.png"
  "$exe" --windowed --data "$out/shots" --input "$out/clicks.txt" --frames $((T + 177)) --trace "$out/shots.jsonl" \
    --screenshot "$bars:$shots/scene_bars_camera.png" --screenshot "$half:$shots/scene_half_faded.png" \
    --screenshot "$closing:$shots/scene_closing_picture.png" >/dev/null 2>"$out/shots.err"
  ran "the windowed run" $? $((T + 177)) "$out/shots.jsonl"
  # What the leak checker may overlook in a windowed run is for the tests to say
  # (scripts/lsan.supp), never the game: a suppression built into it would hide its own leaks.
  if command -v nm >/dev/null && nm "$exe" | grep -qw __lsan_default_suppressions; then
    echo "the game carries leak suppressions of its own"; fail=1
  fi
  [ -n "$(messages "$out/shots.err")" ] && { echo "the windowed run: unexpected messages:"; head -40 "$out/shots.err"; fail=1; }
  alpha() {  # the black screen's alpha in that frame of the windowed run (no black screen: 0)
    line "$out/shots.jsonl" "$1" | grep -o '"blackScreenAlpha":[0-9]*' | cut -d: -f2 | grep . || echo 0
  }
  PYTHONPATH="$(dirname "$0")/lib" python3 - "$shots" "$(alpha $bars)" "$(alpha $half)" "$(alpha $closing)" <<'PY' || fail=1
import sys, zlib
from png_rows import load

def lums(rows, x0, y0, x1, y1):
    return [(r * 299 + g * 587 + b * 114) / 1000 for y in range(y0, y1) for r, g, b in rows[y][x0:x1]]

def mean(v): return sum(v) / len(v)

shots, alphas = sys.argv[1], [int(a) for a in sys.argv[2:5]]
names = ['scene_bars_camera', 'scene_half_faded', 'scene_closing_picture']
pictures, bad = {}, []
for name in names:
    try:
        w, h, rows = load(f'{shots}/{name}.png')
    except (OSError, ValueError, zlib.error) as e:
        bad.append(f'{name}: {e}')
        continue
    if (w, h) != (640, 480):
        bad.append(f'{name}: {w} x {h}, not 640 x 480')
        continue
    pictures[name] = rows
    # The bars are in: 40 rows of black above and below, nothing of the room on them.
    for y0, y1 in ((0, 40), (440, 480)):
        lit = sum(l > 0 for l in lums(rows, 0, y0, 640, y1))
        if lit: bad.append(f'{name}: {lit} pixels lit on the bar of rows {y0}..{y1 - 1}')
if len(pictures) == 3:
    bars, half, closing = (pictures[n] for n in names)
    # Between the bars the laboratory's floor: light tiles along the lower bar.
    floor = [mean(lums(p, 0, 420, 640, 440)) for p in (bars, half, closing)]
    if floor[0] < 150: bad.append(f'scene_bars_camera: the floor above the lower bar is dark ({floor[0]:.0f})')
    if alphas[0] != 0: bad.append(f'the bars picture was taken under a black screen of alpha {alphas[0]}')
    # Half faded: the floor as dark as the black screen's alpha in that frame makes it.
    want = 1 - alphas[1] / 255
    if not 0.2 < want < 0.8: bad.append(f'the half-faded picture was taken at alpha {alphas[1]}')
    got = floor[1] / max(floor[0], 1)
    if abs(got - want) > 0.06: bad.append(f'scene_half_faded: the floor at {got:.2f} of its light, not {want:.2f}')
    # Faded back in: the floor as light as before, and the closing words on it in the lower
    # right, each letter outlined in dark where the floor has no dark pixel.
    back = floor[2] / max(floor[0], 1)
    if alphas[2] != 0 or abs(back - 1) > 0.06:
        bad.append(f'scene_closing_picture: the floor at {back:.2f} of its light (alpha {alphas[2]})')
    words = [sum(l < 120 for l in lums(p, 340, 400, 560, 438)) / (220 * 38) for p in (bars, closing)]
    if words[0] > 0.01 or words[1] < 0.03:
        bad.append(f'the closing words: {words[1]:.1%} dark pixels where they stand, {words[0]:.1%} before')
for b in bad: print(b)
if bad: sys.exit(1)
print(f'ok: pictures: the bars black, the floor at {floor[0]:.0f}, half faded to {got:.2f} '
      f'(alpha {alphas[1]}), the closing words {words[1]:.1%} dark')
PY
fi

[ -z "$skipped" ] || echo "the pictures were not taken: $skipped"
[ $fail -eq 0 ] || exit 1
[ -z "$skipped" ] || exit 77
echo ok
