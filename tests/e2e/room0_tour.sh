#!/usr/bin/env bash
# The whole program, headless, in the first room with a recorded input (tests/fixtures/input_room0_tour.txt):
# the character stands 0.7 above the floor, walks up to full speed, raises the fan and aims it (the arm and
# head follow the mouse, a wind ribbon a frame streams out and fades), jumps and glides (the gliding set
# sways through its four poses), and the controller announces the glide before the gliding set does; the
# shadow stays under the character. A second input stops by a work bench and turns the camera until a
# leg of the bench is right behind the character. In both the camera stays a body's reach beyond its near
# plane and keeps the character in the picture.
set -euo pipefail
exe=$1 data=$2 fixtures=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {  # input file, frames, trace
  "$exe" --headless --data "$data" --room 0 --seed 5 --input "$fixtures/$1" --frames "$2" \
    --trace "$3" >"$out/stdout" 2>"$out/stderr"
}
run input_room0_tour.txt 300 "$out/t.jsonl"
frame() { sed -n "${1}p" "$out/t.jsonl" | grep -o "\"${2:-player}\":{[^}]*}"; }
expect() {  # frame, text the object's fields must hold, what it shows, object (the player unless named)
  frame "$1" "${4:-}" | grep -qF "$2" || { echo "frame $1: expected $2 ($3); got $(frame "$1" "${4:-}")"; exit 1; }
}
expect 55 '"position":[0,0.7,-12]' "standing 0.7 above the floor"
expect 55 '"groundDistance":0.7,' "standing 0.7 above the floor"
expect 89 '"moveSpeed":0.12,' "full speed after 30 walking frames"
expect 88 '"animeState":1,' "the walking set"
expect 88 '"set":"move"' "the walking set" anime
expect 160 '"isFanOn":1' "the fan up while the button is held"
expect 250 '"isGliding":1' "gliding after the jump"
expect 250 '"animeState":4,' "the gliding set"
# The arm swings up 15 a frame from frame 130 and stops at -70; the mouse at 150 aims it (and the head) by a tenth.
expect 133 '"rightArmPitch":-60,' "the arm on its way up"
expect 134 '"rightArmPitch":-70,' "the arm raised"
expect 150 '"headPitch":-10,"headYaw":5,"rightArmPitch":-80,"rightArmRoll":5}' "aimed by the mouse"
expect 170 '"headPitch":0,"headYaw":0,"rightArmPitch":-65,"rightArmRoll":0}' "lowered from the aim"
expect 175 '"rightArmPitch":0,' "the arm down again"
# A ribbon for each of the 36 blowing frames (134 to 169); each fades in 50 updates.
expect 133 '"windRibbons":0}' "no wind before the fan is up" fan
expect 134 '"windRibbons":1}' "the first ribbon" fan
expect 169 '"windRibbons":36}' "one ribbon a blowing frame" fan
expect 170 '"windRibbons":36}' "no new ribbon once the fan is down" fan
expect 219 '"windRibbons":0}' "the last ribbon gone 50 updates after it was made" fan
# The gliding set starts at the front pose, then right, back and left, ten frames each.
expect 228 '"set":"fly","motionIndex":0,"frameCount":0.1}' "the front pose first" anime
expect 237 '"motionIndex":3,"frameCount":0}' "then the right pose" anime
expect 247 '"motionIndex":2,' "then the back pose" anime
expect 257 '"motionIndex":1,' "then the left pose" anime
# The shadow's half side is (1 - height / 10) * 0.7.
expect 55 '"halfSize":0.651,' "full size when standing" shadow
expect 250 '"halfSize":0.50777996,"height":2.746}' "smaller in the air" shadow
grep -A1 -x "モーションをFlyに切り替えをしました" "$out/stdout" | grep -qx "Flyを初期化しました" ||
  { echo "glide lines missing or out of order:"; cat "$out/stdout"; exit 1; }

# obj(line, name): the trace line from that object on; val(text, key): the first value of key there, a
# number or the numbers of an array joined by commas.
awk_lib='
function obj(line, name,   i) { i = index(line, "\"" name "\":{"); return i ? substr(line, i) : "" }
function val(s, key,   i, r) {
  i = index(s, "\"" key "\":"); if (!i) return ""
  r = substr(s, i + length(key) + 3); if (substr(r, 1, 1) == "[") r = substr(r, 2)
  match(r, /^[-0-9.e]+(,[-0-9.e]+)*/); return substr(r, 1, RLENGTH)
}
function split3(s, v) { return split(s, v, ",") == 3 }'

# Every frame: the shadow lies under the character, 0.016 above the floor it stands over.
awk "$awk_lib"'
{ p = obj($0, "player"); s = obj($0, "shadow"); if (p == "" || s == "") next
  if (!split3(val(p, "position"), P) || !split3(val(s, "position"), S)) next
  h = val(s, "height") + 0
  if (P[1] != S[1] || P[3] != S[3] || (S[2] - (P[2] - h + 0.016))^2 > 1e-8) {
    print "frame " NR ": the shadow at " val(s, "position") " is not under the player at " val(p, "position"); bad = 1; exit }
}
END { exit bad }' "$out/t.jsonl"

run input_room0_bench.txt 240 "$out/b.jsonl"
# Every frame of both runs under the player camera: the eye is no nearer than 1.5 to the character's centre
# (the near plane 1.0 plus the body's reach) and that centre lies within 30 degrees (half the field of view)
# of the line the camera looks along.
for trace in "$out/t.jsonl" "$out/b.jsonl"; do
  awk "$awk_lib"'
  { c = obj($0, "camera"); if (index(c, "\"camera\":{\"active\":0,") != 1) next
    if (!split3(val(obj($0, "player"), "position"), P) || !split3(val(c, "eye"), E) || !split3(val(c, "at"), A)) next
    vv = ww = vw = 0
    for (k = 1; k <= 3; ++k) { v = A[k] - E[k]; w = P[k] - E[k]; vv += v * v; ww += w * w; vw += v * w }
    if (ww < 1.49 * 1.49) { print FILENAME " frame " NR ": the eye " sqrt(ww) " from the player"; bad = 1; exit }
    if (vw < 0.866 * sqrt(vv * ww)) { print FILENAME " frame " NR ": the player out of the picture"; bad = 1; exit }
    if (ww < 1.51 * 1.51) ++nearby
  }
  END { if (!bad && FILENAME ~ /b.jsonl$/ && nearby < 10) { print "the bench leg never pulled the camera in"; bad = 1 }
        exit bad }' "$trace"
done
echo "ok"
