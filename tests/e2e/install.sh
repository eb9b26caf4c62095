#!/usr/bin/env bash
# `cmake --install` into a scratch prefix gives what a desktop expects: the game in bin/, its data
# in share/silvermoth/, a desktop entry, AppStream metadata and hicolor icons, all under one id.
# The installed game, started from another folder with no --data and no $SILVERMOTH_DATA, finds
# its data and plays a headless run; the desktop entry and the AppStream file pass their validators.
set -euo pipefail
exe=$1
build=$(dirname "$exe")
id=io.github.silvermoth.SilverMoth
for tool in desktop-file-validate appstreamcli; do
  command -v $tool >/dev/null || { echo "no $tool (scripts/install-deps installs it): skipped"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
prefix=$out/prefix
cmake --install "$build" --prefix "$prefix" >"$out/install.log" 2>&1 || { cat "$out/install.log"; exit 1; }

fail() { echo "$*"; exit 1; }
[ -x "$prefix/bin/silvermoth" ] || fail "no bin/silvermoth"
[ -d "$prefix/share/silvermoth/Field" ] && [ -d "$prefix/share/silvermoth/xfile" ] || fail "no data in share/silvermoth"
[ ! -e "$prefix/share/silvermoth/.stamp" ] || fail "the build's stamp file was installed"
desktop=$prefix/share/applications/$id.desktop
meta=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no $desktop"
[ -f "$meta" ] || fail "no $meta"
for size in 48 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no ${size} px icon"
  sig=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
  [ "$sig" = "89504e470d0a1a0a" ] || fail "${size} px icon is not a PNG"
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "${size} px icon is $dims"
done
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -q "<id>$id</id>" "$meta" || fail "the AppStream file does not carry the id $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || fail "AppStream does not launch $id.desktop"
grep -q "<caption>" "$meta" || fail "no screenshot caption"

desktop-file-validate "$desktop" || fail "desktop-file-validate failed"
appstreamcli validate --no-net "$meta" || fail "appstreamcli validate failed"

# Started from elsewhere, with nothing telling it where the data is.
mkdir -p "$out/elsewhere"
cd "$out/elsewhere"
env -u SILVERMOTH_DATA "$prefix/bin/silvermoth" --headless --room 0 --seed 3 --frames 30 --trace trace.jsonl \
  >stdout.txt 2>stderr.txt || { echo "installed game failed: exit $?"; cat stderr.txt; exit 1; }
lines=$(wc -l <trace.jsonl)
[ "$lines" -eq 30 ] || fail "the installed game wrote $lines trace lines, not 30"
grep -q '"room":0' trace.jsonl || fail "the installed game did not read room 0"
if grep -q "cannot\|missing\|not found" stderr.txt; then cat stderr.txt; fail "the installed game reported missing files"; fi
echo "ok: installed into a scratch prefix, 30 frames of room 0 from another folder, both files valid"
