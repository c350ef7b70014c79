#!/usr/bin/env bash
# End-to-end runs of both real executables on headless scripts: the answers
# typed, frames captured, Esc, the rate on standard output, an error stop.
# Usage: run_e2e.sh <orbtrace> <orbtrace2> <work folder>
set -u
orbtrace=$1 orbtrace2=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run <executable> <name> <script text>: runs headless in $work/<name>,
# leaves stdout in out.txt and the status in $status.
run() {
  local dir=$work/$2
  mkdir -p "$dir"
  printf '%s\n' "$3" > "$dir/script.txt"
  (cd "$dir" && VGA_SCRIPT=script.txt VGA_CAPTURE_DIR=. "$1" > out.txt 2> err.txt)
  status=$?
}

byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

for exe in "$orbtrace" "$orbtrace2"; do
  build=$(basename "$exe")

  # Five spheres, smoothed; frames 1, 30 and 60 captured; Esc ends.
  run "$exe" "$build-five" 'limit 120
clock 40000.0
before input 1 type "5\r"
before input 2 type "y\r"
after put 1 capture f1
after put 30 capture f30
after put 60 capture f60
before poll 60 key esc
before wait 1 key enter'
  dir=$work/$build-five
  [ "$status" = 0 ] || fail "$build five spheres: status $status: $(cat "$dir/err.txt")"
  grep -qx 'number of spheres? 5' "$dir/out.txt" || fail "$build: first question not shown as asked"
  grep -qx 'antialias? y/n  y' "$dir/out.txt" || fail "$build: second question not shown as asked"
  rate=$(grep -A1 -x 'TRACING!' "$dir/out.txt" | tail -n 1)
  [[ "$rate" =~ ^\ [0-9]+\.[0-9]+\ ?$ ]] || fail "$build: rate not printed as a real: '$rate'"
  for f in f1 f30 f60; do
    [ -s "$dir/$f.png" ] || fail "$build: no $f.png"
    [ "$(stat -c %s "$dir/$f.idx" 2>/dev/null)" = 64768 ] || fail "$build: $f.idx is not 64,000 + 768 bytes"
  done
  cmp -s "$dir/f1.idx" "$dir/f60.idx" && fail "$build: the spheres did not move between frames 1 and 60"
  [ "$(byte_at "$dir/f30.idx" $((64000 + 3 * 255)))" = 63 ] || fail "$build: colour 255 is not white"
  [ "$(byte_at "$dir/f30.idx" $((64000 + 3 * 128 + 2)))" = 32 ] || fail "$build: colour 128 is not grey 32"
  [ "$(byte_at "$dir/f30.idx" $((320 * 150 + 7)))" = 0 ] || fail "$build: rows under the frame drawn"

  # The same script gives the same bytes.
  run "$exe" "$build-again" "$(cat "$dir/script.txt")"
  cmp -s "$dir/f60.idx" "$work/$build-again/f60.idx" || fail "$build: two runs of one script differ"

  # A malformed count, then none; "N" leaves smoothing off; black frames.
  run "$exe" "$build-none" 'limit 60
before input 1 type "many\r"
before input 2 type "0\r"
before input 3 type "N\r"
after put 3 capture empty
before poll 3 key esc
before wait 1 key enter'
  dir=$work/$build-none
  [ "$status" = 0 ] || fail "$build no spheres: status $status"
  grep -qx 'Redo from start' "$dir/out.txt" || fail "$build: a malformed count was not asked again"
  nonzero=$(head -c 32000 "$dir/empty.idx" | tr -d '\000' | wc -c)
  [ "$nonzero" = 0 ] || fail "$build: an empty scene drew $nonzero pixels"

  # An impossible count: the error stop, still in the text mode.
  run "$exe" "$build-error" 'limit 60
before input 1 type "3640\r"
before input 2 type "y\r"
before wait 1 key enter'
  dir=$work/$build-error
  [ "$status" = 1 ] || fail "$build 3640 spheres: status $status, not the error stop"
  grep -qx 'Subscript out of range' "$dir/out.txt" || fail "$build: no 'Subscript out of range'"
  grep -q 'TRACING!' "$dir/out.txt" && fail "$build: the display changed before the error"
done

if [ "$failures" = 0 ]; then echo "orbtrace e2e: all passed"; else exit 1; fi
