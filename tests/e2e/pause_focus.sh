#!/usr/bin/env bash
# Headless replays with the window's focus and the pause keys in the input file. While paused the
# trace shows no logic frame passing (the world stands still), the mouse let go and every voice
# held; afterwards the game plays on exactly as a run that was never paused, frame for frame of
# its logic: nothing catches the paused time up, no sound ends early.
set -euo pipefail
exe=$1 data=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {  # name, input text
  printf '%b' "$2" >"$out/$1.txt"
  "$exe" --headless --data "$data" --room 0 --seed 3 --input "$out/$1.txt" --frames 200 --trace "$out/$1.jsonl" \
    >/dev/null 2>"$out/$1.err" || { echo "$1: exit $?"; cat "$out/$1.err"; exit 1; }
}
# W held from frame 10; a jump at 50 (its sound plays once across the pause).
run plain   "10 key W down\n50 key 0x20 down\n52 key 0x20 up\n120 key W up\n"
run focus   "10 key W down\n50 key 0x20 down\n52 key 0x20 up\n54 focus lost\n84 focus gained\n150 key W up\n"
run pkey    "10 key W down\n50 key 0x20 down\n52 key 0x20 up\n54 key P down\n55 key P up\n70 key P down\n71 key P up\n136 key W up\n"
# The click: on the pause menu's Resume, 40 pixels above the middle where the game holds the pointer.
run click   "10 key W down\n50 key 0x20 down\n52 key 0x20 up\n54 key P down\n55 key P up\n60 mouse 0 -40\n70 button left down\n71 button left up\n136 key W up\n"
run start   "10 key W down\n50 key 0x20 down\n52 key 0x20 up\n54 pad button start down\n55 pad button start up\n60 pad button start down\n61 pad button start up\n126 key W up\n"
python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
shell = {"frame", "paused", "logicFrames", "focused", "mouseTaken", "soundPaused"}
def load(name):
    return [json.loads(l) for l in open(f"{out}/{name}.jsonl")]
def logic(lines):  # the game's state by logic frame, as the unpaused frames left it
    return {d["logicFrames"]: {k: v for k, v in d.items() if k not in shell} for d in lines if not d["paused"]}
plain = load("plain")
assert not any(d["paused"] for d in plain), "a run without focus events paused"
assert all(d["mouseTaken"] for d in plain[5:]), "the game scene did not take the mouse"
reference = logic(plain)
# name, first paused frame, first frame playing again
cases = [("focus", 54, 84), ("pkey", 54, 70), ("click", 54, 70), ("start", 54, 60)]
for name, first, back in cases:
    lines = load(name)
    by = {d["frame"]: d for d in lines}
    paused = [d["frame"] for d in lines if d["paused"]]
    assert paused == list(range(first, back)), f"{name}: paused frames {paused[:3]}..{paused[-3:]}, not {first}..{back-1}"
    held = by[first - 1]["logicFrames"]
    for f in range(first, back):
        d = by[f]
        assert d["logicFrames"] == held, f"{name}: a logic frame passed while paused (frame {f})"
        assert not d["mouseTaken"], f"{name}: the mouse is still taken while paused (frame {f})"
        assert d["soundPaused"] and d["voices"] == [], f"{name}: voices play while paused (frame {f})"
        assert d["player"] == by[first - 1]["player"], f"{name}: the player moved while paused (frame {f})"
    assert by[back]["logicFrames"] == held + 1 and by[back]["mouseTaken"], f"{name}: no play at frame {back}"
    if name == "focus":
        assert not by[first]["focused"] and by[back]["focused"], "focus not in the trace"
    got = logic(lines)
    last = max(got)
    for n in range(1, last + 1):
        if got[n] != reference[n]:
            diff = [k for k in got[n] if got[n][k] != reference[n].get(k)]
            sys.exit(f"{name}: logic frame {n} differs from the unpaused run in {diff}")
    print(f"ok: {name}: paused {first}..{back-1}, {last} logic frames as the unpaused run")
PY
