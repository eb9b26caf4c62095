#!/usr/bin/env bash
# Broken data of every kind the game reads, one way at a time, in a copy of the data folder: the
# room file, the room's scenario, a mesh, a texture and a sound the first room loads, and the input
# file. Each row runs the real game headless in the first room for a few frames and expects one
# message naming the broken file (and its line where it has lines), and either play going on
# (exit 0) or a clean stop (exit 1); never an abort, never a sanitizer report.
set -u
exe=$1 data=$(cd "$2" && pwd -P)  # the game names files by their plain full path
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0

# Deterministic junk bytes (a linear congruential generator), so that a failure can be repeated.
junk() {  # junk COUNT SEED
  local n=$1 x=$2 i s=""
  for ((i = 0; i < n; i++)); do
    x=$(( (x * 1103515245 + 12345) & 0x7fffffff ))
    s+=$(printf '\\x%02x' $(( (x >> 16) & 255 )))
  done
  printf "$s"
}
long_line() { head -c "$1" /dev/zero | tr '\0' "$2"; }
cut_half() { local size; size=$(stat -c %s "$1"); head -c $(( size / 2 )) "$1" >"$1.cut" && mv "$1.cut" "$1"; }

ROOM=Field/Labo.txt SCENE=Event/Labo_00.txt MESH=xfile/Object/Book.x TEX=texture/Atlas/Object/Cage.png
WAVE=sound/Walk_00.wav
line_of() { grep -n -m1 "$1" "$data/$2" | cut -d: -f1; }
DUST=$(line_of '^dust,' $ROOM) BOOKS=$(line_of '^books\?,' $ROOM) POINT=$(line_of '^point,' $ROOM)
CAGE=$(line_of '^cage' $ROOM)

# Each row: name | shell command run inside the copy (INPUT names the input file) | a fixed string
# the one message must hold (@ stands for the copy's folder) | the exit code.
rows=(
  "room missing|rm $ROOM|@/$ROOM: file not found; the room stays empty|0"
  "room empty|: >$ROOM|@/$ROOM: no \"field,\" record could be read|0"
  "room truncated|head -c 60 $ROOM >r && mv r $ROOM|@/$ROOM: no \"field,\" record could be read|0"
  "room junk|junk 4096 1 >$ROOM|@/$ROOM: no \"field,\" record could be read|0"
  "room folder|rm $ROOM && mkdir $ROOM|@/$ROOM: is a folder, not a file; the room stays empty|0"
  "room absurd count|sed -i '${BOOKS}s/num([0-9]*)/num(2000000000)/' $ROOM|@/$ROOM:$BOOKS: \"books,\" record: num(2000000000) is more than|0"
  "room absurd number|sed -i '${DUST}s/pos([^)]*)/pos(1e39,0,0)/' $ROOM|@/$ROOM:$DUST: \"dust,\" record: pos: \"1e39\" is out of range|0"
  "room not finite|sed -i '${DUST}s/pos([^)]*)/pos(nan,0,0)/' $ROOM|@/$ROOM:$DUST: \"dust,\" record: pos: \"nan\" is not a finite number|0"
  "room line too long|sed -i \"${DUST}s/\$/ \$(long_line 100000 x)/\" $ROOM|@/$ROOM:$DUST: the line is 1000|0"
  "room old Mac line ends|sed -i '${DUST}s/pos([^)]*)/pos(1,2)/' $ROOM && tr '\\n' '\\r' <$ROOM >r && mv r $ROOM|@/$ROOM:$DUST: \"dust,\" record: pos: needs three numbers x,y,z, not 2 in \"1,2\"|0"
  "room control bytes|sed -i '${DUST}s/pos([^)]*)/pos(\\x1b[2J\\x1b]0;x\\x07,0,0)/' $ROOM|@/$ROOM:$DUST: \"dust,\" record: pos: \"?[2J?]0;x?\" is not a number|0"
  "room crowded|for i in \$(seq 1000); do echo 'books, num(999) rot(1) pos(0,0,0) ang(0,0,0)'; done >>$ROOM|@/$ROOM:$(( $(wc -l <"$data/$ROOM") + 17 )): the room reaches 16384 objects, the most one room may hold|0"
  "room wrong index|sed -i '${POINT}s/nextloom([0-9]*)/nextloom(7)/' $ROOM|@/$SCENE:7: \"change,\": the check point's nextloom(7) names no room|0"
  "scenario missing|rm $SCENE|@/$SCENE: file not found; the scenario is empty|0"
  "scenario empty|: >$SCENE|@/$SCENE: no command in the file; the scenario does nothing|0"
  "scenario truncated|head -c 29 $SCENE >s && mv s $SCENE|@/$SCENE:2: the frame attribute|0"
  "scenario junk|junk 4096 2 >$SCENE|@/$SCENE: no command in the file; the scenario does nothing|0"
  "scenario folder|rm $SCENE && mkdir $SCENE|@/$SCENE: is a folder, not a file; the scenario is empty|0"
  "scenario absurd number|sed -i '1s/.*/end,frame(99999999999)/' $SCENE|@/$SCENE:1: the frame attribute|0"
  "scenario line too long|sed -i \"2s/\$/ \$(long_line 100000 y)/\" $SCENE|@/$SCENE:2: the line is 100031 characters long|0"
  "mesh missing|rm $MESH|@/$ROOM:$BOOKS: @/$MESH: file not found|0"
  "mesh empty|: >$MESH|@/$ROOM:$BOOKS: @/$MESH:1: not an X file|0"
  "mesh truncated|cut_half $MESH|@/$ROOM:$BOOKS: @/$MESH:|0"
  "mesh junk|junk 4096 3 >$MESH|@/$ROOM:$BOOKS: @/$MESH:1: |0"
  "mesh folder|rm $MESH && mkdir $MESH|@/$ROOM:$BOOKS: @/$MESH: is a folder, not a file|0"
  "mesh absurd count|sed -i '0,/^ [0-9]*;\$/s//2000000000;/' $MESH|@/$ROOM:$BOOKS: @/$MESH:4: 2000000000 vertices: more than 65535|0"
  "mesh wrong index|sed -i '0,/^ *3;[0-9]*,[0-9]*,[0-9]*;[,;]\$/s//3;0,1,99999;,/' $MESH|@/$ROOM:$BOOKS: @/$MESH:150: vertex index 99999 out of range|0"
  "texture missing|rm $TEX|@/$ROOM:$CAGE: @/$TEX: file not found|0"
  "texture empty|: >$TEX|@/$ROOM:$CAGE: @/$TEX: empty image data|0"
  "texture truncated|cut_half $TEX|@/$ROOM:$CAGE: @/$TEX: the PNG is cut off|0"
  "texture junk|junk 4096 4 >$TEX|@/$ROOM:$CAGE: @/$TEX: not a PNG or BMP picture|0"
  "texture folder|rm $TEX && mkdir $TEX|@/$ROOM:$CAGE: @/$TEX: is a folder, not a file|0"
  "texture absurd size|printf '\\x89PNG\\r\\n\\x1a\\n\\0\\0\\0\\rIHDR\\x7f\\xff\\xff\\xff\\0\\0\\0\\x01\\x08\\x06\\0\\0\\0\\0\\0\\0\\0' >$TEX|@/$ROOM:$CAGE: @/$TEX: picture size 2147483647 x 1 outside 1..4096|0"
  "sound missing|rm $WAVE|@/$WAVE: file not found; this sound stays silent|0"
  "sound empty|: >$WAVE|@/$WAVE: not a RIFF WAVE file; this sound stays silent|0"
  "sound truncated|head -c 30 $WAVE >w && mv w $WAVE|@/$WAVE: chunk 'fmt ' at byte 12 claims 16 bytes but only 10 are left|0"
  "sound junk|junk 4096 5 >$WAVE|@/$WAVE: not a RIFF WAVE file; this sound stays silent|0"
  "sound folder|rm $WAVE && mkdir $WAVE|@/$WAVE: is a folder, not a file; this sound stays silent|0"
  "sound absurd size|printf 'RIFF\\xff\\xff\\xff\\xffWAVEfmt \\x10\\0\\0\\0\\x01\\0\\x01\\0\\x44\\xac\\0\\0\\x88\\x58\\x01\\0\\x02\\0\\x10\\0data\\xf0\\xff\\xff\\xff\\0\\0\\0\\0' >$WAVE|@/$WAVE: cut short: its 'data' chunk claims 4294967280 bytes but only 4 arrived; playing those|0"
  "sound no byte rate|printf 'RIFF\\x2c\\0\\0\\0WAVEfmt \\x10\\0\\0\\0\\x01\\0\\x01\\0\\x44\\xac\\0\\0\\0\\0\\0\\0\\x02\\0\\x10\\0data\\x04\\0\\0\\0\\0\\0\\0\\0' >$WAVE|@/$WAVE: format 1, 1 channels, 16 bits, 44100 Hz, 2 bytes a frame, 0 bytes a second cannot be played|0"
  "sound wrong format|printf 'RIFF\\x2c\\0\\0\\0WAVEfmt \\x10\\0\\0\\0\\x55\\0\\x01\\0\\x44\\xac\\0\\0\\x88\\x58\\x01\\0\\x02\\0\\x10\\0data\\x04\\0\\0\\0\\0\\0\\0\\0' >$WAVE|@/$WAVE: 'fmt ' chunk of format 85 is 16 bytes, too short|0"
  "input missing|rm -f \$INPUT|\$INPUT: file not found|1"
  "input truncated|printf '1 key W down\\n5 key W do' >\$INPUT|\$INPUT:2: expected down or up|1"
  "input junk|junk 4096 6 >\$INPUT|\$INPUT:1: |1"
  "input folder|rm -f \$INPUT && mkdir \$INPUT|\$INPUT: is a folder, not a file|1"
  "input absurd number|printf '1 key W down\\n99999999999999999999 key W up\\n' >\$INPUT|\$INPUT:2: the frame number|1"
  "input line too long|long_line 100000 1 >\$INPUT|\$INPUT:1: the line is 100000 characters long|1"
  "input wrong index|printf '1 key 0x1FF down\\n' >\$INPUT|\$INPUT:1: unknown key \"0x1FF\"|1"
)

clean=$out/clean
cp -r "$data" "$clean"
# The input files that are valid however absurd: they play with nothing to say.
quiet_rows=(
  "input empty|: >\$INPUT"
  "input absurd count|for i in \$(seq 30000); do echo '1 mouse 100000 -100000'; done >\$INPUT"
)

run_row() {  # run_row NAME COMMAND EXPECTED CODE
  local name=$1 command=$2 expected=$3 want=$4
  local dir=$out/copy
  rm -rf "$dir" "$out/input.txt"; cp -r "$clean" "$dir"
  INPUT=$out/input.txt
  printf '1 key W down\n10 key W up\n' >"$INPUT"
  (cd "$dir" && INPUT=$INPUT && eval "$command") || { echo "$name: the row's command failed"; fail=1; return; }
  local err code
  err=$("$exe" --headless --data "$dir" --room 0 --seed 3 --input "$INPUT" --frames 20 2>&1 >/dev/null); code=$?
  expected=${expected//@/$dir}
  expected=${expected//\$INPUT/$INPUT}
  if grep -qE "Sanitizer|runtime error|AddressSanitizer|LeakSanitizer" <<<"$err"; then
    echo "$name: sanitizer report:"; echo "$err" | head -40; fail=1
  elif [ $code -ne "$want" ]; then
    echo "$name: exit code $code, expected $want; stderr:"; echo "$err" | head -20; fail=1
  elif [ -z "$expected" ]; then
    if [ -n "$err" ]; then echo "$name: expected nothing on stderr, got:"; echo "$err" | head -20; fail=1; fi
  elif [ "$(grep -c . <<<"$err")" -ne 1 ] || ! grep -qF -- "$expected" <<<"$err"; then
    echo "$name: expected one message with: $expected"; echo "got:"; echo "$err" | head -20; fail=1
  fi
}

for row in "${rows[@]}"; do
  IFS='|' read -r name command expected code <<<"$row"
  run_row "$name" "$command" "$expected" "$code"
done
for row in "${quiet_rows[@]}"; do
  IFS='|' read -r name command <<<"$row"
  run_row "$name" "$command" "" 0
done
[ $fail -eq 0 ] && echo "ok: ${#rows[@]} broken files reported, ${#quiet_rows[@]} odd but valid ones quiet"
exit $fail
