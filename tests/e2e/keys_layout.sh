#!/usr/bin/env bash
# The walking keys go by their place on the keyboard. On an X server of its own with the French
# (AZERTY) layout, holding the key where W is on an English keyboard (X key code 25, printed Z
# here) walks the character forward in the game window, and holding the key printed W (key code
# 52, where Z is on an English keyboard) does not move it; both read from the trace, by frames.
set -euo pipefail
exe=$1 data=$2
. "$(dirname "$0")/lib/game_window.sh"
for tool in setxkbmap xkbcomp xdotool xwininfo xvfb-run; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
# The French layout's first letter key (AD01, X key code 24) is A, not Q.
azerty() { xkbcomp -xkb "$DISPLAY" - 2>/dev/null | grep -A3 'key <AD01>' | grep -qE 'symbols\[Group1\]= *\[ *a,'; }
case "${KEYS_LAYOUT_SERVER:-}" in
  "")
    # A server of our own: the layout set here must not reach the other tests' windows.
    exec xvfb-run -a -s "-screen 0 1024x768x24" env KEYS_LAYOUT_SERVER=1 bash "$0" "$exe" "$data" ;;
  1)
    setxkbmap fr || { echo "setxkbmap fr failed"; exit 1; }
    if ! azerty; then
      # Some X servers keep the keymap they started with whatever a client asks (Debian 12's
      # Xvfb does). Such a server is started again with the French layout as its own: a copy of
      # the keyboard data whose default symbols are the French ones.
      xkb=$(mktemp -d)
      trap 'rm -rf "$xkb"' EXIT
      cp -r /usr/share/X11/xkb/. "$xkb/"
      cp "$xkb/symbols/fr" "$xkb/symbols/us"
      echo "setxkbmap fr did not change this server's keymap: a server started with the French layout instead"
      xvfb-run -a -s "-xkbdir $xkb -screen 0 1024x768x24" env KEYS_LAYOUT_SERVER=2 bash "$0" "$exe" "$data"
      exit $?
    fi ;;
esac
azerty || { echo "the X server's keymap is not French (key <AD01> is not A)"; exit 1; }
out=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$out"' EXIT
"$exe" --windowed --data "$data" --room 0 --seed 3 --trace "$out/t.jsonl" --frames 100000 >/dev/null 2>"$out/err" &
pid=$!
win=$(game_window "$pid")
[ -n "$win" ] || { echo "no game window"; cat "$out/err"; exit 1; }
xdotool mousemove --window "$win" 320 240
xdotool windowfocus "$win" 2>/dev/null || true

frames() { [ -f "$out/t.jsonl" ] && wc -l <"$out/t.jsonl" || echo 0; }
wait_for() {  # until the trace holds this many frames (however slowly the machine draws)
  for _ in $(seq 1200); do
    [ "$(frames)" -ge "$1" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the game ended early" >&2; cat "$out/err" >&2; exit 1; }
    sleep 0.05
  done
  echo "the game did not reach frame $1" >&2; exit 1
}
hold() {  # X key code, frames to hold it; prints the first and last frame it was held
  local start end
  start=$(( $(frames) + 1 ))
  xdotool keydown "$1"
  wait_for $(( start + $2 ))
  xdotool keyup "$1"
  end=$(frames)
  wait_for $(( end + 20 ))
  echo "$start $end"
}
wait_for 30
read -r w0 w1 < <(hold 52 60)   # printed W
read -r z0 z1 < <(hold 25 60)   # where W is
xdotool key Escape
wait "$pid" || { echo "the game failed: exit $?"; cat "$out/err"; exit 1; }
pid=""
python3 - "$out/t.jsonl" "$w0" "$w1" "$z0" "$z1" <<'PY'
import json, sys
path, w0, w1, z0, z1 = sys.argv[1], *map(int, sys.argv[2:])
at = {}
for line in open(path):
    d = json.loads(line)
    if "player" in d:
        at[d["frame"]] = d["player"]["position"]
def pos(f):
    return at[max(k for k in at if k <= f)]
before, after = pos(w0 - 1), pos(w1 + 15)
assert before == after, f"the key printed W (key code 52) moved the character: {before} -> {after}"
before, after = pos(z0 - 1), pos(z1 + 15)
dz, dx = after[2] - before[2], after[0] - before[0]
assert dz > 1.0 and abs(dx) < 0.05, f"the key where W is (key code 25) did not walk forward: {before} -> {after}"
print(f"ok: on AZERTY key code 52 (W) stood still, key code 25 (Z, where W is) walked {dz:.2f} forward")
PY
