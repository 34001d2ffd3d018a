#!/usr/bin/env bash
# Whole-process benchmark, in one run and alternating after a warm-up round:
#  - one big generated program: zarvel on it against `cat input > copy` of the same file;
#  - many files: 255 generated programs of about 30 KB through a list file, against one
#    `cat` of them all into one copy.
# Prints the medians, the median of the pair ratios (each round's zarvel over its cat), the
# peak memory on the big input and on a 1 KB one, and the threads each run used.
#   bash bench/run.sh [SIZE (default 250M)] [ROUNDS (default 7)] [SEED (default 1)] [crlf]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-250M}
rounds=${2:-7}
seed=${3:-1}
ends=${4:-}
files=255

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVEL_BENCH=ON \
  -DZARVEL_TESTS=OFF >/dev/null
cmake --build build-bench >/dev/null
zarvel=$PWD/build-bench/zarvel
gen=$PWD/build-bench/bench/zarvel_gen_source
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$gen" "$work/BIG.PRG" "$size" "$seed" $ends >/dev/null
"$gen" "$work/SMALL.PRG" 1K "$seed" $ends >/dev/null
mkdir "$work/many"
for ((i = 1; i <= files; ++i)); do
  name=$(printf 'P%03d' "$i")
  "$gen" "$work/many/$name.PRG" 30K $((seed * 1000 + i)) $ends >/dev/null
  echo "$name" >>"$work/many/JOBS.CLP"
done
bytes=$(stat -c %s "$work/BIG.PRG")
lines=$(wc -l <"$work/BIG.PRG")
manyBytes=$(cat "$work"/many/P*.PRG | wc -c)

now() { date +%s%N; }
# Wall time of one command in nanoseconds, run in `folder`. The report may wait for a key
# after a faulty file: standard input at its end answers it at once. Before each timed command
# the written-back state of earlier rounds is settled (sync), so that no round pays for another.
# Every command overwrites its output of the previous round.
timed() {
  local folder=$1 start
  shift
  sync
  start=$(now)
  (cd "$folder" && "$@" </dev/null >/dev/null)
  echo $(($(now) - start))
}
runBig() { timed "$work" "$zarvel" BIG; }
catBig() { timed "$work" sh -c 'cat BIG.PRG >COPY'; }
runMany() { timed "$work/many" "$zarvel" @JOBS; }
catMany() { timed "$work/many" sh -c 'cat P*.PRG >ALL.COPY'; }

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# Median of zarvel's time over cat's, round by round: "z1 c1 z2 c2 ..." in.
pairRatio() { awk '{for (i = 1; i < NF; i += 2) print $i / $(i + 1)}' | median; }

# Runs both commands alternately; prints "zarvel-median cat-median pair-ratio-median".
compare() {
  local zarvelRun=$1 catRun=$2 pairs=() z c
  "$zarvelRun" >/dev/null
  "$catRun" >/dev/null
  for ((round = 1; round <= rounds; ++round)); do
    z=$("$zarvelRun")
    c=$("$catRun")
    pairs+=("$z" "$c")
  done
  printf '%s %s %s\n' \
    "$(printf '%s\n' "${pairs[@]}" | awk 'NR % 2 == 1' | median)" \
    "$(printf '%s\n' "${pairs[@]}" | awk 'NR % 2 == 0' | median)" \
    "$(echo "${pairs[@]}" | pairRatio)"
}

peakKib() {
  (cd "$1" && /usr/bin/time -v "$zarvel" "$2" </dev/null 2>&1 >/dev/null) |
    awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}
# Threads of one run: the main thread and every thread it started.
threadsUsed() {
  if ! command -v strace >/dev/null; then
    echo "?"
    return
  fi
  (cd "$1" && strace -f -qq -e trace=clone,clone3 -o "$work/trace" "$zarvel" "$2" \
    </dev/null >/dev/null 2>&1) || true
  echo $((1 + $(grep -c 'clone' "$work/trace" || true)))
}

read -r bigZarvel bigCat bigRatio < <(compare runBig catBig)
read -r manyZarvel manyCat manyRatio < <(compare runMany catMany)
bigPeak=$(peakKib "$work" BIG)
smallPeak=$(peakKib "$work" SMALL)
manyPeak=$(peakKib "$work/many" @JOBS)

echo "machine:        $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "rounds:         $rounds after one warm-up, alternating"
echo "big input:      $bytes bytes, $lines lines, seed $seed${ends:+, $ends}"
awk -v z="$bigZarvel" -v c="$bigCat" -v r="$bigRatio" 'BEGIN {
  printf "  zarvel %.1f ms, cat %.1f ms (medians), zarvel / cat %.2f (median of pairs)\n",
    z / 1e6, c / 1e6, r
}'
echo "  peak RSS ${bigPeak} KiB on it, ${smallPeak} KiB on 1 KB ($((bigPeak - smallPeak)) KiB more)," \
  "threads $(threadsUsed "$work" BIG) (1 KB input: $(threadsUsed "$work" SMALL))"
echo "many files:     $files files, $manyBytes bytes in all, through a list file"
awk -v z="$manyZarvel" -v c="$manyCat" -v r="$manyRatio" 'BEGIN {
  printf "  zarvel %.1f ms, one cat of them all %.1f ms (medians), zarvel / cat %.2f (median of pairs)\n",
    z / 1e6, c / 1e6, r
}'
echo "  peak RSS ${manyPeak} KiB, threads $(threadsUsed "$work/many" @JOBS)"
