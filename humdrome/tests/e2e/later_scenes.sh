#!/usr/bin/env bash
# The intro's last three scenes through the real executable: the whole intro
# without a key, a key ending each scene early, and Esc from inside each one.
# Usage: later_scenes.sh <humdrome executable> <output folder>; run from the
# folder that holds the data files.
set -u
exe=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
failures=0

# The first frame of each scene, counted in images drawn onto the screen
# since the start: three fire pictures (1,280 frames), the strip scroll's
# 153,440 column blocks and the 1,000 frames of the dots in the fire.
BLOB=155721       # blob scroller frame 1 (1,600 frames)
MORPH=157321      # dot morph frame F = 0 (1,613 frames)
GOODBYE=158934    # goodbye rings frame 1 (296 frames)
AFTER=159230      # the first dedication picture, frame 0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME SCRIPT-LINES...: runs the intro headless; sets status and dir.
run() {
  local name=$1
  shift
  dir="$out/$name"
  mkdir -p "$dir"
  printf '%s\n' "limit 900" "$@" > "$dir/script.txt"
  VGA_SCRIPT="$dir/script.txt" VGA_CAPTURE_DIR="$dir" "$exe" > "$dir/out.txt" 2> "$dir/err.txt"
  status=$?
}

# The closing lines end the transcript and the exit status is 0.
expect_closing() {
  [ "$status" -eq 0 ] || fail "$1: exit status $status ($(cat "$dir/err.txt"))"
  grep -qx "Don't let go to humdrome..." "$dir/out.txt" || fail "$1: no closing line"
  [ "$(tail -n 2 "$dir/out.txt" | head -n 1)" = "Don't let go to humdrome..." ] || fail "$1: closing lines not last"
}

# dac CAPTURE ENTRY: the red, green and blue levels of a palette entry.
dac() {
  od -An -tu1 -j $((64000 + 3 * $2)) -N3 "$dir/$1.idx" | tr -s ' ' | sed 's/^ //;s/ $//'
}
expect_dac() {
  [ -f "$dir/$1.idx" ] || { fail "$1: no capture"; return; }
  local got
  got=$(dac "$1" "$2")
  [ "$got" = "$3" ] || fail "$1: entry $2 is ($got), expected ($3)"
}
# lit CAPTURE [FIRST-ROW ROWS]: how many pixels are not colour 0.
lit() {
  local first=${2:-0} rows=${3:-200}
  od -An -v -tu1 -j $((320 * first)) -N $((320 * rows)) "$dir/$1.idx" | tr -s ' ' '\n' | grep -c '^[1-9]'
}
check_lit() {  # check_lit CAPTURE OP COUNT [FIRST ROWS]
  [ -f "$dir/$1.idx" ] || { fail "$1: no capture"; return; }
  local got
  got=$(lit "$1" "${4:-0}" "${5:-200}")
  [ "$got" "$2" "$3" ] || fail "$1: $got pixels lit, expected $2 $3 (rows ${4:-0}+${5:-200})"
}
expect_absent() {
  [ ! -f "$dir/$1.idx" ] || fail "$1: captured, but the intro should have ended before"
}

# 1. No key: every scene plays whole and the intro reaches its closing lines.
run whole \
  "after put $((BLOB - 1)) capture fire_last" \
  "after put $BLOB capture blob_0001" \
  "after put $((BLOB + 39)) capture blob_0040" \
  "after put $((BLOB + 699)) capture blob_0700" \
  "after put $((BLOB + 1599)) capture blob_1600" \
  "after put $MORPH capture morph_0000" \
  "after put $((MORPH + 300)) capture morph_0300" \
  "after put $((MORPH + 1100)) capture morph_1100" \
  "after put $((MORPH + 1612)) capture morph_1612" \
  "after put $GOODBYE capture goodbye_001" \
  "after put $((GOODBYE + 99)) capture goodbye_100" \
  "after put $((GOODBYE + 295)) capture goodbye_296" \
  "after put $AFTER capture dedicate_0"
expect_closing whole
expect_dac fire_last 64 "63 0 0"             # the dots' fire palette
expect_dac blob_0001 51 "63 0 0"             # red, yellow, white; green mirror
expect_dac blob_0001 204 "0 63 0"
check_lit blob_0001 -gt 0 0 5                # frame 1 shows the top 5 rows ...
check_lit blob_0001 -eq 0 5 195              # ... over the black the wipe left
check_lit blob_0040 -gt 30000
check_lit blob_1600 -gt 30000
expect_dac morph_0000 64 "0 0 63"            # blue glows turning white
check_lit morph_0000 -eq 111                 # all 84 balls on sprite 24
check_lit morph_0300 -gt 500
check_lit morph_0300 -eq 0 0 25              # the picture stays in its frame
check_lit morph_0300 -eq 0 175 25
check_lit morph_1612 -eq 0                   # every ball gone, trails faded
expect_dac goodbye_001 241 "0 0 32"
expect_dac goodbye_001 159 "63 63 63"
check_lit goodbye_100 -gt 30000
expect_dac goodbye_296 160 "2 2 2"           # the fade reached its floor
expect_dac goodbye_296 0 "0 0 0"
expect_dac dedicate_0 255 "0 0 63"           # blue ramp of the dedications
check_lit dedicate_0 -eq 0                   # the goodbye scene cleared the screen

# 2. A key ends the scene after the frame that reads it; the next one starts.
run key_blob "after put $((BLOB + 79)) key a" "after put $((BLOB + 80)) capture next"
expect_closing key_blob
expect_dac next 64 "0 0 63"
check_lit next -eq 111                       # dot morph frame 0 on the wiped screen

run key_morph "after put $((MORPH + 79)) key space" "after put $((MORPH + 80)) capture next"
expect_closing key_morph
expect_dac next 241 "0 0 32"                 # goodbye frame 1 follows at once
check_lit next -gt 30000

run key_goodbye "after put $((GOODBYE + 99)) key enter" "after put $((GOODBYE + 100)) capture next"
expect_closing key_goodbye
expect_dac next 255 "0 0 63"                 # the first dedication picture
check_lit next -eq 0

# A key pressed before the dot morph shows its first frame ends it after that frame.
run key_morph_first "before put $MORPH key a" "after put $MORPH capture first" \
  "after put $((MORPH + 1)) capture next"
expect_closing key_morph_first
expect_dac first 64 "0 0 63"
check_lit first -gt 100
expect_dac next 241 "0 0 32"

# 3. Esc from inside each scene goes straight to the closing lines.
for scene in blob:$((BLOB + 200)) morph:$((MORPH + 200)) goodbye:$((GOODBYE + 50)); do
  name=${scene%%:*}
  at=${scene#*:}
  run "esc_$name" "after put $at key esc" "after put $((at + 3)) capture late"
  expect_closing "esc_$name"
  expect_absent late
  [ "$(wc -l < "$dir/out.txt")" -eq 2 ] || fail "esc_$name: more than the two closing lines"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; captures in $out"
  exit 1
fi
echo "all checks passed"
