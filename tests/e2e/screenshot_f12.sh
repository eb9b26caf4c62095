#!/usr/bin/env bash
# F12 saves the picture on screen into $XDG_PICTURES_DIR/SilverMoth under a time-stamped name and
# says where on standard output; the file holds the same pixels as --screenshot of that frame
# (both are the frame as shown, so the two PNG files are the same bytes). Without
# $XDG_PICTURES_DIR it goes where user-dirs.dirs says, and without either to ~/Pictures/SilverMoth.
set -euo pipefail
exe=$1 data=$2
if [ -z "${DISPLAY:-}" ]; then echo "no display: skipped"; exit 77; fi
: "${XDG_PICTURES_DIR:?run through tests/run-isolated}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '10 key W down\n30 key 0x7B down\n31 key 0x7B up\n' >"$out/in.txt"
shoot() {  # run name; prints the saved path
  "$exe" --windowed --data "$data" --room 0 --seed 3 --input "$out/in.txt" --frames 40 \
    --screenshot 30:"$out/$1.png" >"$out/$1.out" 2>"$out/$1.err" || { echo "exit $?"; cat "$out/$1.err"; exit 1; }
  grep -c "screenshot saved to" "$out/$1.out" | grep -qx 1 || { echo "$1: no single 'screenshot saved' line"; cat "$out/$1.out"; exit 1; }
  sed -n 's/^silvermoth: screenshot saved to //p' "$out/$1.out"
}
saved=$(shoot xdg)
case "$saved" in
  "$XDG_PICTURES_DIR"/SilverMoth/SilverMoth_20[0-9][0-9]-[01][0-9]-[0-3][0-9]_[0-2][0-9]-[0-5][0-9]-[0-6][0-9]*.png) ;;
  *) echo "saved to $saved, not a time-stamped name in $XDG_PICTURES_DIR/SilverMoth"; exit 1 ;;
esac
cmp -s "$saved" "$out/xdg.png" || { echo "the F12 picture differs from --screenshot of frame 30"; exit 1; }
size=$(od -An -tu1 -j16 -N8 "$saved" | awk '{print $3*256+$4 "x" $7*256+$8}')
[ "$size" = "640x480" ] || { echo "the F12 picture is $size"; exit 1; }
home_saved=$(env -u XDG_PICTURES_DIR bash -c "$(declare -f shoot); exe='$exe' data='$data' out='$out'; shoot home")
[ "$(dirname "$home_saved")" = "$HOME/Pictures/SilverMoth" ] || { echo "without XDG_PICTURES_DIR saved to $home_saved"; exit 1; }
cmp -s "$home_saved" "$out/home.png" || { echo "the ~/Pictures copy differs from its --screenshot"; exit 1; }
# The desktop's user-dirs.dirs, as xdg-user-dirs writes it, names the pictures folder when the
# variable is unset; the file is removed again afterwards.
config=${XDG_CONFIG_HOME:-$HOME/.config}
mkdir -p "$config"
printf '# written by xdg-user-dirs-update\nXDG_PICTURES_DIR="$HOME/Bilder"\n' >"$config/user-dirs.dirs"
dirs_saved=$(env -u XDG_PICTURES_DIR bash -c "$(declare -f shoot); exe='$exe' data='$data' out='$out'; shoot dirs")
rm -f "$config/user-dirs.dirs"
[ "$(dirname "$dirs_saved")" = "$HOME/Bilder/SilverMoth" ] || { echo "with user-dirs.dirs saved to $dirs_saved"; exit 1; }
cmp -s "$dirs_saved" "$out/dirs.png" || { echo "the user-dirs.dirs copy differs from its --screenshot"; exit 1; }
echo "ok: F12 saved $(basename "$saved") ($size), the same picture as --screenshot"
