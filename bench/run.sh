#!/usr/bin/env bash
# Whole-process benchmark: times zarvel on a generated program against `cat input > copy` of
# the same file, alternating, after a warm-up round, and measures zarvel's peak memory on that
# input and on a 1 KB one.
#   bash bench/run.sh [SIZE (default 250M)] [ROUNDS (default 7)] [SEED (default 1)] [crlf]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-250M}
rounds=${2:-7}
seed=${3:-1}
ends=${4:-}

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVEL_BENCH=ON \
  -DZARVEL_TESTS=OFF >/dev/null
cmake --build build-bench >/dev/null
zarvel=$PWD/build-bench/zarvel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build-bench/bench/zarvel_gen_source "$work/BIG.PRG" "$size" "$seed" $ends >/dev/null
build-bench/bench/zarvel_gen_source "$work/SMALL.PRG" 1K "$seed" $ends >/dev/null
bytes=$(stat -c %s "$work/BIG.PRG")
lines=$(wc -l <"$work/BIG.PRG")

now() { date +%s%N; }
# Wall time of one run of zarvel, in nanoseconds. The report may wait for a key after a
# faulty file: standard input at its end answers it at once. Before each timed command the
# written-back state of earlier rounds is settled (sync), so that no round pays for another.
timeZarvel() {
  local start
  sync
  start=$(now)
  (cd "$work" && "$zarvel" BIG </dev/null >/dev/null)
  echo $(($(now) - start))
}
timeCat() {
  local start
  sync
  start=$(now)
  cat "$work/BIG.PRG" >"$work/COPY"
  echo $(($(now) - start))
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

timeZarvel >/dev/null
timeCat >/dev/null
zarvelTimes=()
catTimes=()
for ((round = 1; round <= rounds; ++round)); do
  zarvelTimes+=("$(timeZarvel)")
  catTimes+=("$(timeCat)")
done
zarvelMedian=$(printf '%s\n' "${zarvelTimes[@]}" | median)
catMedian=$(printf '%s\n' "${catTimes[@]}" | median)

peakKib() {
  (cd "$work" && /usr/bin/time -v "$zarvel" "$1" </dev/null 2>&1 >/dev/null) |
    awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}
bigPeak=$(peakKib BIG)
smallPeak=$(peakKib SMALL)

echo "machine:        $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "input:          $bytes bytes, $lines lines, seed $seed${ends:+, $ends}"
echo "rounds:         $rounds after one warm-up, alternating"
awk -v z="$zarvelMedian" -v c="$catMedian" 'BEGIN {
  printf "zarvel median:  %.1f ms\n", z / 1e6
  printf "cat median:     %.1f ms\n", c / 1e6
  printf "ratio:          %.2f\n", z / c
}'
echo "peak RSS:       ${bigPeak} KiB on the input, ${smallPeak} KiB on 1 KB ($((bigPeak - smallPeak)) KiB more)"
