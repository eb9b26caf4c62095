#!/usr/bin/env bash
# How a run ends, and flags that must not be taken in silence: Escape in an input file ends the
# program before that frame; a headless replay without --frames ends 60 frames after its last
# event; a tap of 0 on the title does not end the game that follows; flags that cannot do what
# they say are refused.
set -u
exe=$1 data=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
lines() { wc -l <"$1" | tr -d ' '; }

# Escape at frame 40: frames 1 to 39 ran, and the program ended normally.
printf '5 button left down\n6 button left up\n40 key 0x1B down\n' >"$out/escape.txt"
"$exe" --headless --data "$data" --input "$out/escape.txt" --frames 500 --trace "$out/escape.jsonl" >/dev/null 2>&1
code=$?
[ $code -eq 0 ] && [ "$(lines "$out/escape.jsonl")" -eq 39 ] ||
  { echo "Escape at frame 40: code $code, $(lines "$out/escape.jsonl") frames"; fail=1; }

# No --frames: the last event is at frame 30, the run ends after frame 90.
printf '30 key W down\n' >"$out/tail.txt"
timeout 60 "$exe" --headless --data "$data" --input "$out/tail.txt" --trace "$out/tail.jsonl" >/dev/null 2>&1
code=$?
[ $code -eq 0 ] && [ "$(lines "$out/tail.jsonl")" -eq 90 ] ||
  { echo "replay without --frames: code $code, $(lines "$out/tail.jsonl") frames"; fail=1; }

# 0 tapped on the title, then a click: the game is still running 200 frames later.
printf '3 key 0 down\n4 key 0 up\n10 button left down\n11 button left up\n' >"$out/quit_tap.txt"
"$exe" --headless --data "$data" --input "$out/quit_tap.txt" --frames 250 --trace "$out/quit_tap.jsonl" >/dev/null 2>&1
code=$?
scenes=$(grep -o '"scene":[0-9]' "$out/quit_tap.jsonl" | cut -d: -f2 | uniq | tr -d '\n')
[ $code -eq 0 ] && [ "$(lines "$out/quit_tap.jsonl")" -eq 250 ] && [ "$scenes" = "01" ] ||
  { echo "a 0 tapped on the title: code $code, $(lines "$out/quit_tap.jsonl") frames, scenes $scenes, expected 01"; fail=1; }

# Refused, each with its own message and code.
mkdir -p "$out/folder"
check() {  # expected code, text the message must hold, flags...
  local want=$1 text=$2; shift 2
  local err code
  err=$("$exe" "$@" 2>&1 >/dev/null); code=$?
  if [ $code -ne "$want" ] || ! grep -qF -- "$text" <<<"$err"; then
    echo "$*: code $code (want $want), stderr: $err"; fail=1
  fi
}
check 1 "$out/folder" --headless --data "$data" --input "$out/folder" --frames 5
check 2 "--record" --headless --data "$data" --record "$out/rec.txt" --frames 5
check 2 "--frames 10" --windowed --data "$data" --frames 10 --screenshot "20:$out/late.png"
check 1 "xfile/NoSuchMesh.x" --headless --data "$data" --view-mesh xfile/NoSuchMesh.x --frames 5

# --help names every flag, each on a line of its own.
help=$("$exe" --help); code=$?
[ $code -eq 0 ] || { echo "--help: code $code"; fail=1; }
for flag in --windowed --fullscreen --data --seed --headless --input --record --frames --trace --screenshot \
            --room --view-mesh --version; do
  grep -qE "^  .*$flag" <<<"$help" || { echo "--help has no line for $flag"; fail=1; }
done

[ $fail -eq 0 ] && echo ok
exit $fail
