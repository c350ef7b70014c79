#!/usr/bin/env bash
# Builds the fuzz targets of motefall's file readers with clang's libFuzzer
# (under AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for
# SECONDS seconds.  Exits non-zero when a target crashes, hangs or reports.
#
#   motefall/fuzz/run_fuzz.sh SECONDS [WORK_FOLDER]
#
# The build and the corpora go to WORK_FOLDER (default: a temporary folder,
# removed afterwards unless something was found).
set -euo pipefail

seconds=${1:?usage: run_fuzz.sh SECONDS [WORK_FOLDER]}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

cxx=${FUZZ_CXX:-}
if [[ -z "$cxx" ]]; then
  for candidate in clang++-14 clang++; do
    if command -v "$candidate" >/dev/null; then cxx=$candidate; break; fi
  done
fi
[[ -n "$cxx" ]] || { echo "run_fuzz.sh: no clang++ found" >&2; exit 2; }

if [[ $# -ge 2 ]]; then
  work=$2
  mkdir -p "$work"
  keep=1
else
  work=$(mktemp -d /tmp/motefall_fuzz_build_XXXXXX)
  keep=0
fi

common=(-std=c++20 -g -O1 -ffp-contract=off -fno-omit-frame-pointer
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -I"$root")

# The machine core, the headless face and the readers, compiled once for all
# three targets.
sources=("$root"/platform/src/*.cpp
         "$root"/platform/backends/headless/headless.cpp
         "$root"/motefall/fountain.cpp
         "$root"/motefall/triangle_fillers.cpp
         "$root"/motefall/mesh_readers.cpp
         "$root"/motefall/gif_loader.cpp)
mkdir -p "$work/obj"
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -I{} sh -c \
  'out="$1/obj/$(basename "$2" .cpp).o"; shift 2; "$@" -fsanitize=fuzzer-no-link -c "$0" -o "$out"' \
  {} "$work" {} "$cxx" "${common[@]}"

# Seeds: small well-formed files of each kind.
seeds=$work/seeds
mkdir -p "$seeds/gif" "$seeds/mesh" "$seeds/plg"
# A 4 x 2 picture, minimum code size 2, with a global table and an extension.
printf 'GIF89a\x04\x00\x02\x00\x81\x00\x00\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff!\xf9\x04\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x04\x00\x02\x00\x00\x02\x04\x8c\x2d\x99\x87\x00;' \
  > "$seeds/gif/tiny.gif"
if command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick; then
  convert -size 24x16 gradient:red-blue -colors 16 "$seeds/gif/ramp.gif" 2>/dev/null || true
  convert -size 24x16 plasma:fractal -colors 64 -interlace GIF "$seeds/gif/plasma.gif" 2>/dev/null || true
fi
printf '1.0, a mesh\n3,1\n1.5,2,-3\n2.5,0,0\n3.5,0,0\n0,0,0\n0,0,0\n0,0,0\n0,1,2\n7,7,7\n0.5,0.5,1,0,0,1\n' \
  > "$seeds/mesh/small.txt"
printf 'cube 4 2\n0 0 0\n10 0 0\n0 10 0\n0 0 10\n0x1F 3 0 1 2\n15 3 1 2 3\n' > "$seeds/plg/small.plg"

# The three targets are linked and then fuzzed side by side, so a run takes
# about SECONDS seconds however many targets there are.
targets=(gif mesh plg)
pids=()
for target in "${targets[@]}"; do
  upper=$(echo "$target" | tr a-z A-Z)
  "$cxx" "${common[@]}" -fsanitize=fuzzer -DFUZZ_"$upper" "$here/fuzz_loaders.cpp" "$work"/obj/*.o \
    -o "$work/fuzz_$target" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

pids=()
for target in "${targets[@]}"; do
  corpus=$work/corpus_$target
  mkdir -p "$corpus" "$work/artifacts_$target"
  echo "== fuzzing $target for $seconds s"
  "$work/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts_$target/" \
    "$corpus" "$seeds/$target" > "$work/log_$target.txt" 2>&1 &
  pids+=($!)
done

status=0
for k in "${!targets[@]}"; do
  target=${targets[$k]}
  if ! wait "${pids[$k]}"; then
    echo "run_fuzz.sh: the $target target failed; see $work/log_$target.txt and $work/artifacts_$target/" >&2
    tail -40 "$work/log_$target.txt" >&2
    status=1
    keep=1
  else
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$work/log_$target.txt" | sed "s/^/  $target /"
    grep -E "cov: [0-9]+" "$work/log_$target.txt" | tail -1 | sed "s/^/  $target /"
  fi
done

if [[ $keep -eq 0 ]]; then rm -rf "$work"; fi
exit $status
