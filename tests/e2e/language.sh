#!/usr/bin/env bash
# The player's language, from the locale: with LANG=ja_JP.UTF-8 the start-up question comes up in
# Japanese, with LANG=C (and with a locale there is no catalogue for) in English; the title's prompt
# is the Japanese picture in Japanese and today's picture otherwise, the rest of the title the same.
# SHOTS=DIR keeps the two title screenshots there.
set -euo pipefail
exe=$1 data=$2
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null || ! command -v xprop >/dev/null ||
   ! command -v xwininfo >/dev/null || ! command -v python3 >/dev/null; then
  echo "no display, xdotool, xprop, xwininfo or python3: skipped"; exit 77
fi
[ -f "$data/locale/ja.po" ] || { echo "no locale/ja.po in $data"; exit 1; }
out=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$out"' EXIT
unset LANGUAGE LC_ALL LC_MESSAGES

# The window whose title (_NET_WM_NAME, UTF-8) is exactly $1; xdotool's own search reads only the
# Latin-1 WM_NAME.
window_titled() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/^ +0x[0-9a-f]+ /{print $1}'); do
    if [ "$(xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')" = "$1" ]; then
      echo "$id"; return 0
    fi
  done
  return 0
}

# The question: a first start (no settings) asks it in a message box whose title is the caption.
# It is answered "No" with Escape, and the run goes on to its end.
question() {  # locale, the caption expected, the caption that must not come
  local locale=$1 want=$2 other=$3 win="" seen=""
  mkdir -p "$out/config-$locale"
  LANG=$locale XDG_CONFIG_HOME="$out/config-$locale" "$exe" --data "$data" --frames 20 \
    >"$out/q-$locale.out" 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    win=$(window_titled "$want")
    seen=$(window_titled "$other")
    [ -n "$win" ] || [ -n "$seen" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$win" ]; then
    echo "LANG=$locale: no question titled \"$want\"${seen:+ (one titled \"$other\" instead)}"
    cat "$out/q-$locale.out"; return 1
  fi
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key --window "$win" Escape
  sleep 0.2
  [ -z "$(window_titled "$want")" ] || xdotool key Escape
  if ! timeout 120 tail --pid="$pid" -f /dev/null; then echo "LANG=$locale: the run did not end"; return 1; fi
  wait "$pid" || { echo "LANG=$locale: the run failed: $?"; cat "$out/q-$locale.out"; pid=""; return 1; }
  pid=""
}
question ja_JP.UTF-8 "ゲーム起動確認" "Starting the game"
question C "Starting the game" "ゲーム起動確認"
question fr_FR.UTF-8 "Starting the game" "ゲーム起動確認"

# The title, on the virtual clock (an input file), so every run draws the same frame.
printf '# nothing pressed\n' >"$out/none.txt"
# These runs compare pictures; they leave leak checking to the other windowed tests: in a sanitizer
# build, LeakSanitizer's own scan at the end of the Japanese run crashes now and then ("Tracer
# caught signal 11" while it walks the main thread's dynamic TLS), failing a run that leaked nothing.
shot() {  # locale, file
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" LANG=$1 "$exe" --windowed --data "$data" --input "$out/none.txt" --frames 40 --screenshot "30:$2" \
    >"$out/shot.out" 2>&1 || { echo "LANG=$1: the screenshot run failed"; cat "$out/shot.out"; return 1; }
}
shot ja_JP.UTF-8 "$out/title_ja.png"
shot C "$out/title_en.png"
shot en_US.UTF-8 "$out/title_en_us.png"
cmp -s "$out/title_en.png" "$out/title_en_us.png" || { echo "LANG=C and LANG=en_US.UTF-8 drew different titles"; exit 1; }

# Where the two titles differ: only in the prompt's band (the lower part of the screen), and there
# by more than a few pixels.
PYTHONPATH="$(dirname "$0")/lib" python3 - "$out/title_en.png" "$out/title_ja.png" <<'EOF'
import sys
from png_rows import load

w, h, en = load(sys.argv[1])
w2, h2, ja = load(sys.argv[2])
assert (w, h) == (w2, h2) == (640, 480), (w, h, w2, h2)
diff = [(x, y) for y in range(h) for x in range(w) if en[y][x] != ja[y][x]]
if len(diff) < 200:
    sys.exit("the Japanese title differs from the English one in %d pixels only" % len(diff))
x0, x1 = min(p[0] for p in diff), max(p[0] for p in diff)
y0, y1 = min(p[1] for p in diff), max(p[1] for p in diff)
if y0 < 240 or x1 - x0 > 256 or y1 - y0 > 64:
    sys.exit("the titles differ beyond the prompt: x %d-%d, y %d-%d" % (x0, x1, y0, y1))
print("the prompt differs: %d pixels in x %d-%d, y %d-%d" % (len(diff), x0, x1, y0, y1))
EOF
if [ -n "${SHOTS:-}" ]; then mkdir -p "$SHOTS" && cp "$out/title_en.png" "$out/title_ja.png" "$SHOTS/"; fi
echo "ok: the question in Japanese for ja_JP, in English for C and fr_FR; the title's prompt in each language"
