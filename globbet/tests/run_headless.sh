#!/bin/sh
# The real executable on headless scripts: $1 the executable, $2 a scratch
# folder for the scripts and the captures.
set -u
exe=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
fail=0

check() {  # check <what> <condition...>
  what=$1
  shift
  if "$@"; then :; else
    echo "FAIL: $what"
    fail=1
  fi
}

# A key ends the loop (an extended one too), the rate goes to standard output,
# a key ends the closing wait; frames are captured as PNG and index files.
cat >"$dir/run.txt" <<'SCRIPT'
limit 60
before put 1 capture start
after put 2 capture frame2
after put 70 capture frame70
after put 210 capture frame210
before poll 210 key up
before wait 1 key space
after wait 1 capture closing
SCRIPT
(cd "$dir" && VGA_SCRIPT=run.txt VGA_CAPTURE_DIR=. "$exe" >out.txt 2>err.txt)
status=$?
check "exit status 0 (got $status)" test "$status" -eq 0
check "the rate on standard output" grep -Eq '^ (6[89]|7[0-2]) ' "$dir/out.txt"
for name in start frame2 frame70 frame210; do
  check "$name.png captured" test -s "$dir/$name.png"
  check "$name.idx holds the screen and the DAC" test "$(wc -c <"$dir/$name.idx")" -eq 64768
done
# The closing wait is still in the graphics mode, the report over the picture:
# the program never switches back itself.
check "closing.idx captured in the graphics mode" test -s "$dir/closing.idx"
check "no text-mode capture at the closing wait" test ! -e "$dir/closing.txt"
check "the frames change" sh -c "! cmp -s '$dir/frame2.idx' '$dir/frame70.idx'"
check "nothing on standard error" test ! -s "$dir/err.txt"

# Without a key for the closing wait the headless run stops (status 3): the
# program does wait after its report.
printf 'limit 60\nbefore poll 5 key space\n' >"$dir/nowait.txt"
(cd "$dir" && VGA_SCRIPT=nowait.txt "$exe" >out2.txt 2>err2.txt)
status=$?
check "no closing key: exit status 3 (got $status)" test "$status" -eq 3
check "the rate printed before the wait" grep -Eq '^ [0-9]+ ' "$dir/out2.txt"

if [ "$fail" -ne 0 ]; then
  echo "--- stdout"; cat "$dir/out.txt"; echo "--- stderr"; cat "$dir/err.txt"
  exit 1
fi
echo "globbet end to end: all checks passed"
