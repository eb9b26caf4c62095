#!/usr/bin/env bash
# The menus worked from input files, headless, read back from the trace's "menu" field and from the
# files the menus write:
# - the pause menu by keyboard, by mouse and by gamepad: into Options, a value changed (and saved
#   to settings.ini at once), back out, and play goes on; Back to the title fades to the title, Quit
#   ends the program;
# - room 3 reached by playing into it, then a new start: the title's Continue starts the game in
#   room 3, Choose a room starts it in an earlier one, Quit ends the program before its last frame;
# - a first-time player's title has no menu, and its click starts the laboratory as it always did.
set -euo pipefail
exe=$1 data=$2
: "${XDG_CONFIG_HOME:?run through tests/run-isolated}"
: "${XDG_DATA_HOME:?run through tests/run-isolated}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
settings=$XDG_CONFIG_HOME/silvermoth/settings.ini
progress=$XDG_DATA_HOME/silvermoth/progress.ini

run() {  # name, input text, frames, extra flags...
  local name=$1 input=$2 frames=$3
  shift 3
  printf '%b' "$input" >"$out/$name.txt"
  "$exe" --headless --data "$data" --seed 3 "$@" --input "$out/$name.txt" --frames "$frames" \
    --trace "$out/$name.jsonl" >"$out/$name.out" 2>"$out/$name.err" || { echo "$name: exit $?"; cat "$out/$name.err"; exit 1; }
}

# The pause menu. The pointer stands at the middle (320, 240), where the game keeps it: on the
# pause page that is "Options"; on the options page (no screen item headless) "Invert camera".
rm -f "$settings"
run keys "30 key P down\n31 key P up\n35 key 0x28 down\n36 key 0x28 up\n40 key 0x0D down\n41 key 0x0D up\n45 key 0x25 down\n46 key 0x25 up\n50 key 0x08 down\n51 key 0x08 up\n55 key 0x08 down\n56 key 0x08 up\n" 80 --room 0
cp "$settings" "$out/keys.ini" 2>/dev/null || : >"$out/keys.ini"
rm -f "$settings"
run mouse "30 key P down\n31 key P up\n35 mouse 1 0\n40 button left down\n41 button left up\n45 button left down\n46 button left up\n50 mouse 0 175\n55 button left down\n56 button left up\n60 mouse 0 -195\n65 button left down\n66 button left up\n" 90 --room 0
cp "$settings" "$out/mouse.ini" 2>/dev/null || : >"$out/mouse.ini"
rm -f "$settings"
run pad "30 pad button start down\n31 pad button start up\n35 pad button dpdown down\n36 pad button dpdown up\n40 pad button a down\n41 pad button a up\n45 pad button dpleft down\n46 pad button dpleft up\n50 pad button b down\n51 pad button b up\n55 pad button b down\n56 pad button b up\n" 80 --room 0
cp "$settings" "$out/pad.ini" 2>/dev/null || : >"$out/pad.ini"

# Back to the title from the pause menu (the fade the 0 key starts), and Quit (the program ends).
run totitle "30 key P down\n31 key P up\n35 key 0x28 down\n36 key 0x28 up\n37 key 0x28 down\n38 key 0x28 up\n40 key 0x0D down\n41 key 0x0D up\n" 120 --room 0
run pausequit "30 key P down\n31 key P up\n35 key 0x26 down\n36 key 0x26 up\n40 key 0x0D down\n41 key 0x0D up\n" 120 --room 0

# The title. A first-time player: no menu, the click starts the laboratory.
rm -f "$progress"
run first "20 button left down\n21 button left up\n" 150
# Room 3 reached by playing: the loft's replay with --progress changes into the wheel hall, and
# the program ends there (its last frame, as a player closing the window). The next start's title
# offers Continue, and Enter on it plays room 3.
replay=$(dirname "$0")/../replays/room2.txt
grep -v '^#' "$replay" >"$out/loft.txt"
"$exe" --headless --data "$data" --room 2 --seed 3 --progress --input "$out/loft.txt" --frames 1070 \
  >"$out/loft.out" 2>"$out/loft.err" || { echo "loft: exit $?"; cat "$out/loft.err"; exit 1; }
grep -q '^room = 3' "$progress" || { echo "the loft's replay did not keep room 3 reached:"; cat "$progress"; exit 1; }
cp "$progress" "$out/progress.ini"
run continue "20 key 0x0D down\n21 key 0x0D up\n" 150 --progress
cp "$out/progress.ini" "$progress"
run choose "20 key 0x28 down\n21 key 0x28 up\n22 key 0x28 down\n23 key 0x28 up\n25 key 0x0D down\n26 key 0x0D up\n30 key 0x28 down\n31 key 0x28 up\n35 key 0x0D down\n36 key 0x0D up\n" 150 --progress
cp "$out/progress.ini" "$progress"
run quit "20 key 0x26 down\n21 key 0x26 up\n25 key 0x0D down\n26 key 0x0D up\n" 150 --progress

python3 - "$out" <<'PY'
import json, re, sys
out = sys.argv[1]
def load(name):
    return {d["frame"]: d for d in map(json.loads, open(f"{out}/{name}.jsonl"))}
def menu(d):
    m = d["menu"]
    return None if m is None else (m["page"], m["item"])
def setting(name, key):
    for line in open(f"{out}/{name}.ini"):
        m = re.match(rf"\s*{re.escape(key)}\s*=\s*(\S+)", line)
        if m:
            return m.group(1)
    return None
fail = []
def expect(what, got, want):
    if got != want:
        fail.append(f"{what}: {got!r}, not {want!r}")

# name: frame -> (page, item) expected; the frame play goes on again; the setting changed
pause_cases = {
    "keys":  ({30: ("pause", "resume"), 35: ("pause", "options"), 40: ("options", "music-volume"),
               45: ("options", "music-volume"), 50: ("pause", "options")}, 55, ("music-volume", "90")),
    "mouse": ({30: ("pause", "resume"), 35: ("pause", "options"), 40: ("options", "music-volume"),
               45: ("options", "invert-camera"),
               50: ("options", "back"), 55: ("pause", "options"), 60: ("pause", "resume")}, 65, ("invert-camera", "on")),
    "pad":   ({30: ("pause", "resume"), 35: ("pause", "options"), 40: ("options", "music-volume"),
               45: ("options", "music-volume"), 50: ("pause", "options")}, 55, ("music-volume", "90")),
}
for name, (pages, back, (key, value)) in pause_cases.items():
    t = load(name)
    for frame, want in pages.items():
        expect(f"{name}: the menu at frame {frame}", menu(t[frame]), want)
    expect(f"{name}: paused before frame {back}", t[back - 1]["paused"], True)
    expect(f"{name}: paused at frame {back}", t[back]["paused"], False)
    expect(f"{name}: the menu once play goes on", menu(t[back]), None)
    if t[back + 5]["logicFrames"] != t[back]["logicFrames"] + 5:
        fail.append(f"{name}: the game did not play on after frame {back}")
    expect(f"{name}: {key} in settings.ini", setting(name, key), value)

totitle = load("totitle")
expect("to the title: the item chosen", menu(totitle[39]), ("pause", "title"))
expect("to the title: playing on at once", totitle[40]["paused"], False)
expect("to the title: the scene at the end", totitle[120].get("scene"), 0)
pausequit = load("pausequit")
expect("quit from the pause: the item chosen", menu(pausequit[39]), ("pause", "quit"))
if max(pausequit) > 41:
    fail.append(f"quit from the pause: the program went on to frame {max(pausequit)}")

first = load("first")
expect("first-time title: a menu", any(d["menu"] for d in first.values()), False)
expect("first-time title: the game's room", first[150].get("room"), 0)
for name, room in (("continue", 3), ("choose", 1)):
    t = load(name)
    expect(f"{name}: the title's menu", menu(t[10]), ("title", "continue"))
    expect(f"{name}: the scene at the end", t[150].get("scene"), 1)
    expect(f"{name}: the room", t[150].get("room"), room)
choose = load("choose")
expect("choose: the rooms page", menu(choose[30]), ("rooms", "room-1"))
quit = load("quit")
expect("quit: the item before Enter", menu(quit[25 - 1]), ("title", "quit"))
if max(quit) > 30:
    fail.append(f"quit: the program went on to frame {max(quit)} after Quit at frame 25")
if fail:
    sys.exit("\n".join(fail))
print("ok: the pause menu by keys, mouse and pad; the title's Continue, room choice and Quit; a first title without a menu")
PY
