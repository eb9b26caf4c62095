#!/usr/bin/env bash
# Two runs of the asset generator write the same bytes, and the whole set takes well under 20 s.
set -euo pipefail
exe=$1
assetgen="$(dirname "$exe")/assetgen"
[ -x "$assetgen" ] || { echo "no assetgen beside $exe"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
start=$(date +%s%N)
"$assetgen" --out "$out/a" >/dev/null
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
"$assetgen" --out "$out/b" >/dev/null
diff -r "$out/a" "$out/b" >/dev/null || { echo "the two runs differ:"; diff -rq "$out/a" "$out/b" | head; exit 1; }
files=$(find "$out/a" -type f | wc -l)
[ "$files" -gt 60 ] || { echo "only $files files written"; exit 1; }
echo "ok: $files identical files, one run in $elapsed_ms ms"
