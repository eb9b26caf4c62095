#!/usr/bin/env bash
# A headless run of 300 frames ends by itself with code 0 and prints the device's start-up line.
set -euo pipefail
exe=$1 data=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
start=$(date +%s)
"$exe" --headless --data "$data" --frames 300 >"$out/stdout" 2>"$out/stderr" || { echo "exit code $?"; cat "$out/stderr"; exit 1; }
grep -qx "DirectXのインスタンスを生成しました" "$out/stdout" || { echo "start-up line missing:"; cat "$out/stdout"; exit 1; }
echo "ok: 300 headless frames in $(( $(date +%s) - start )) s"
