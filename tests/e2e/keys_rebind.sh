#!/usr/bin/env bash
# A key changed in the game window as a player changes it: P, down to Options, Enter, down to Keys,
# Enter, Enter on "Walk forward", then the new key (I); the trace shows the menu waiting for the key
# and then the new name, settings.ini keeps it by its place, and after the pause the new key walks
# the character forward while W no longer does.
set -euo pipefail
exe=$1 data=$2
. "$(dirname "$0")/lib/game_window.sh"
for tool in xdotool xwininfo xvfb-run; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
: "${XDG_CONFIG_HOME:?run through tests/run-isolated}"
if [ -z "${KEYS_REBIND_SERVER:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" env KEYS_REBIND_SERVER=1 bash "$0" "$exe" "$data"
fi
settings=$XDG_CONFIG_HOME/silvermoth/settings.ini
out=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$out"' EXIT
"$exe" --windowed --data "$data" --room 0 --seed 3 --trace "$out/t.jsonl" --frames 100000 >/dev/null 2>"$out/err" &
pid=$!
win=$(game_window "$pid")
[ -n "$win" ] || { echo "no game window"; cat "$out/err"; exit 1; }
xdotool mousemove --window "$win" 320 240
xdotool windowfocus "$win" 2>/dev/null || true

last() { tail -n 1 "$out/t.jsonl" 2>/dev/null || true; }
frames() { [ -f "$out/t.jsonl" ] && wc -l <"$out/t.jsonl" || echo 0; }
until_trace() {  # a text the last trace line must come to hold, what it means
  for _ in $(seq 600); do
    last | grep -qF -- "$1" && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the game ended early" >&2; cat "$out/err" >&2; exit 1; }
    sleep 0.05
  done
  echo "never: $2 (last line's menu: $(last | grep -o '"menu":[^}]*}\?'))" >&2; exit 1
}
press() { xdotool key --window "$win" "$@"; sleep 0.15; }
for _ in $(seq 600); do [ "$(frames)" -ge 30 ] && break; sleep 0.05; done
press p
until_trace '"page":"pause","item":"resume"' "the pause menu"
press Down
press Return
until_trace '"page":"options"' "the options"
for _ in 1 2 3 4 5 6 7; do press Down; done
until_trace '"item":"keys"' "the keys item"
press Return
until_trace '"page":"keys","item":"key-walk-forward"' "the keys page"
press Return
until_trace '"awaitingKey":true' "the wait for a key"
press i
until_trace '"awaitingKey":false' "the key taken"
grep -qE '^key-walk-forward = I( |$)' "$settings" || { echo "settings.ini does not keep the new key:"; cat "$settings"; exit 1; }
press BackSpace
press BackSpace
press BackSpace
until_trace '"paused":false' "play going on"

hold() {  # X key name, frames; prints the first and last frame it was held
  local start end
  start=$(( $(frames) + 1 ))
  xdotool keydown --window "$win" "$1"
  for _ in $(seq 1200); do [ "$(frames)" -ge $(( start + $2 )) ] && break; sleep 0.05; done
  xdotool keyup --window "$win" "$1"
  end=$(frames)
  for _ in $(seq 1200); do [ "$(frames)" -ge $(( end + 20 )) ] && break; sleep 0.05; done
  echo "$start $end"
}
read -r w0 w1 < <(hold w 60)
read -r i0 i1 < <(hold i 60)
xdotool key Escape
wait "$pid" || { echo "the game failed: exit $?"; cat "$out/err"; exit 1; }
pid=""
python3 - "$out/t.jsonl" "$w0" "$w1" "$i0" "$i1" <<'PY'
import json, sys
path, w0, w1, i0, i1 = sys.argv[1], *map(int, sys.argv[2:])
at = {d["frame"]: d["player"]["position"] for d in map(json.loads, open(path)) if "player" in d}
def pos(f):
    return at[max(k for k in at if k <= f)]
before, after = pos(w0 - 1), pos(w1 + 15)
assert before == after, f"W still walks after its action moved to I: {before} -> {after}"
before, after = pos(i0 - 1), pos(i1 + 15)
dz = after[2] - before[2]
assert dz > 1.0, f"I, bound to walking forward, did not walk: {before} -> {after}"
print(f"ok: walk forward rebound to I in the options; I walked {dz:.2f} forward, W stood still")
PY
