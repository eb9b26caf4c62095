#!/usr/bin/env bash
# Writes an input file of random play to standard output: the walking keys, jump, the fan button,
# the camera keys and the mouse, each held for a random while, as a restless player would.
#   tests/soak/random_input.sh SEED FRAMES [cycle]
# The same seed gives the same file on the same awk. Escape is never pressed. Without "cycle" nor
# is 0, so the whole run stays in the room it starts in; with it, 0 is tapped now and then (about
# once in 1,500 frames), which fades the game out to the title, where the next click starts it
# again: title, game, title, game...
set -euo pipefail
seed=${1:?seed} frames=${2:?frames} mode=${3:-}
[ -z "$mode" ] || [ "$mode" = cycle ] || { echo "random_input.sh: the third word is cycle or nothing, not '$mode'" >&2; exit 2; }
awk -v seed="$seed" -v frames="$frames" -v cycle="$([ "$mode" = cycle ] && echo 1 || echo 0)" '
BEGIN {
  srand(seed)
  # key, chance per frame of pressing it while up, longest hold in frames
  n = split("W A S D 0x20 0x51 0x45 0x10", keys, " ")
  split("0.030 0.015 0.012 0.015 0.020 0.006 0.006 0.004", chance, " ")
  split("240 90 60 90 20 40 40 30", longest, " ")
  print "# random play, seed " seed ", " frames " frames"
  for (f = 1; f <= frames; ++f) {
    for (k = 1; k <= n; ++k) {
      if (upAt[k] == f) { print f " key " keys[k] " up"; upAt[k] = 0 }
      else if (upAt[k] == 0 && rand() < chance[k]) {
        print f " key " keys[k] " down"
        upAt[k] = f + 1 + int(rand() * longest[k])
      }
    }
    if (buttonUp == f) { print f " button left up"; buttonUp = 0 }
    else if (buttonUp == 0 && rand() < 0.01) {
      print f " button left down"
      buttonUp = f + 1 + int(rand() * 200)
    }
    if (rand() < 0.08) print f " mouse " int(rand() * 121) - 60 " " int(rand() * 41) - 20
    # Drawn last, so the file without "cycle" is the same as it always was for its seed.
    if (cycle) {
      if (quitUp == f) { print f " key 0x30 up"; quitUp = 0 }
      else if (quitUp == 0 && rand() < 1 / 1500) {
        print f " key 0x30 down"
        quitUp = f + 2 + int(rand() * 8)
      }
    }
  }
}'
