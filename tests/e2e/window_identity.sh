#!/usr/bin/env bash
# The game's window as the desktop sees it under Xvfb: its WM_CLASS (instance and class) is the
# desktop entry's name, which the entry's StartupWMClass repeats, so a launcher matches the running
# window to the entry; and the window carries an icon (_NET_WM_ICON), the 64 x 64 one the build
# draws beside the data folder.
set -euo pipefail
exe=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
entry=$here/../../dist/io.github.silvermoth.SilverMoth.desktop
if [ -z "${DISPLAY:-}" ] || ! command -v xprop >/dev/null || ! command -v xdotool >/dev/null; then
  echo "no display, xprop or xdotool: skipped"; exit 77
fi
id=$(basename "$entry" .desktop)
wmclass=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ "$wmclass" = "$id" ] || { echo "the desktop entry's StartupWMClass is '$wmclass', not '$id'"; exit 1; }
out=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$out"' EXIT
# --frames only as a safety net: the window is looked at while the title runs.
"$exe" --windowed --data "$data" --frames 100000 --trace "$out/trace.jsonl" >/dev/null 2>"$out/err" &
pid=$!
win=""
for _ in $(seq 300); do  # the window of this process (other tests may have theirs on the same server)
  win=$(xdotool search --all --pid "$pid" --name '^SilverMoth$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && [ -s "$out/trace.jsonl" ] && break
  kill -0 $pid 2>/dev/null || { echo "the game ended early"; cat "$out/err"; exit 1; }
  sleep 0.1
done
[ -n "$win" ] || { echo "no game window"; cat "$out/err"; exit 1; }
class=$(xprop -id "$win" WM_CLASS)
expected="WM_CLASS(STRING) = \"$id\", \"$id\""
[ "$class" = "$expected" ] || { echo "xprop: $class; expected $expected"; exit 1; }
# _NET_WM_ICON is width, height, then width x height pixels.
xprop -id "$win" -notype 32c _NET_WM_ICON >"$out/icon.txt" || { echo "xprop failed"; exit 1; }
read -r width height count < <(tr -d ' ' <"$out/icon.txt" | sed 's/^_NET_WM_ICON=//' | tr ',' '\n' |
  awk 'NR == 1 { w = $1 } NR == 2 { h = $1 } END { print w, h, NR - 2 }')
[ "${width:-}" = 64 ] && [ "${height:-}" = 64 ] && [ "$count" = 4096 ] ||
  { echo "_NET_WM_ICON: $(head -c 200 "$out/icon.txt")... (${width:-?} x ${height:-?}, $count pixels)"; exit 1; }
kill -TERM $pid
wait $pid || { echo "the game did not end cleanly on SIGTERM: $?"; cat "$out/err"; exit 1; }
pid=""
# Nothing to say about the icon or anything else (the leak checker's summary aside).
if grep -vE '^-+$|^Suppressions used:|^ +count +bytes +template|^ +[0-9]+ +[0-9]+ |^$' "$out/err" >/dev/null; then
  echo "the game said:"; cat "$out/err"; exit 1
fi
echo "ok: WM_CLASS \"$id\" as the desktop entry's StartupWMClass, a ${width} x ${height} _NET_WM_ICON"
