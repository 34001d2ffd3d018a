#!/usr/bin/env bash
# Whole-process benchmark against the floor of the same work, side by side in one run,
# alternating after a warm-up round. Each row times zarvel and the least a tool must do for
# the same result, and prints both medians and the median of the pair ratios:
#  - one big generated program, classic run: against `safecopy IN OUT` (read, write a new file
#    beside the output, rename it over the output; formats nothing);
#  - many generated programs through a list file: against `safecopy -j 8 LIST` (and, for
#    reference, one file at a time); `-i` on a folder whose files all change against
#    `safecopy -i -j 8 LIST`, which replaces each file by its copy as -i replaces it;
#  - `--check` of that folder: against one `cat` of its files to /dev/null;
#  - `--stdout` of the big file into a pipe read by `cat > /dev/null`: against `cat` of the
#    file into the same pipe;
#  - the modern dialect against the classic one, on the many files and on the big file.
# Then the peak memory of the classic run, `--check` and `--stdout` on the big file and on a
# 1 KB one, and the threads each used. The floor program is built from ../shared/floor when
# it is there; without it the rows against it are left out, and the script says so.
#   bash bench/run.sh [SIZE (default 250M)] [ROUNDS (default 7)] [SEED (default 1)] [crlf]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-250M}
rounds=${2:-7}
seed=${3:-1}
ends=${4:-}
files=${ZARVEL_BENCH_FILES:-1000}

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVEL_BENCH=ON \
  -DZARVEL_TESTS=OFF >/dev/null
cmake --build build-bench >/dev/null
zarvel=$PWD/build-bench/zarvel
gen=$PWD/build-bench/bench/zarvel_gen_source
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

floorSource=../shared/floor/safecopy.c
safecopy=
if [[ -f $floorSource ]] && cc -O2 -pthread -o "$work/safecopy" "$floorSource"; then
  safecopy=$work/safecopy
else
  echo "note: no floor program ($floorSource is not there): the rows against it are left out"
fi

"$gen" "$work/BIG.PRG" "$size" "$seed" $ends >/dev/null
"$gen" "$work/SMALL.PRG" 1K "$seed" $ends >/dev/null
mkdir "$work/many" "$work/pristine"
for ((i = 1; i <= files; ++i)); do
  name=$(printf 'P%04d.PRG' "$i")
  "$gen" "$work/pristine/$name" 30K $((seed * 1000 + i)) $ends >/dev/null
  echo "$name" >>"$work/many/JOBS.CLP"
done
cp "$work"/pristine/*.PRG "$work/many/"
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
# The folder whose files all change, made anew outside the timing.
freshFolder() {
  rm -rf "$work/inplace"
  cp -r "$work/pristine" "$work/inplace"
  sync
}

runBig() { timed "$work" "$zarvel" BIG; }
floorBig() { timed "$work" "$safecopy" BIG.PRG BIG.COPY; }
runMany() { timed "$work/many" "$zarvel" @JOBS; }
floorMany() { timed "$work/many" "$safecopy" -j 8 JOBS.CLP; }
floorManyOne() { timed "$work/many" "$safecopy" JOBS.CLP; }
runInPlace() { freshFolder && timed "$work" "$zarvel" -q -i --force --dialect=classic inplace; }
floorInPlace() { freshFolder && timed "$work/inplace" "$safecopy" -i -j 8 ../many/JOBS.CLP; }
runCheck() { timed "$work" sh -c "'$zarvel' -q --check --dialect=classic many || [ \$? = 4 ]"; }
catCheck() { timed "$work/many" sh -c 'cat P*.PRG >/dev/null'; }
runStdout() { timed "$work" sh -c "'$zarvel' -q --stdout --dialect=classic BIG.PRG | cat >/dev/null"; }
catStdout() { timed "$work" sh -c 'cat BIG.PRG | cat >/dev/null'; }
modernMany() { timed "$work" sh -c "'$zarvel' -q --check --dialect=modern many || [ \$? = 4 ]"; }
modernBig() { timed "$work" sh -c "'$zarvel' -q --stdout --dialect=modern BIG.PRG >/dev/null"; }
classicBig() { timed "$work" sh -c "'$zarvel' -q --stdout --dialect=classic BIG.PRG >/dev/null"; }

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# Median of the first command's time over the second's, round by round: "a1 b1 a2 b2 ..." in.
pairRatio() { awk '{for (i = 1; i < NF; i += 2) print $i / $(i + 1)}' | median; }

# Runs both commands alternately after one warm-up each and prints one row of the table.
compare() {
  local label=$1 first=$2 second=$3 pairs=() a b
  "$first" >/dev/null
  "$second" >/dev/null
  for ((round = 1; round <= rounds; ++round)); do
    a=$("$first")
    b=$("$second")
    pairs+=("$a" "$b")
  done
  awk -v l="$label" -v a="$(printf '%s\n' "${pairs[@]}" | awk 'NR % 2 == 1' | median)" \
    -v b="$(printf '%s\n' "${pairs[@]}" | awk 'NR % 2 == 0' | median)" \
    -v r="$(echo "${pairs[@]}" | pairRatio)" \
    'BEGIN { printf "| %s | %.1f ms | %.1f ms | %.2f |\n", l, a / 1e6, b / 1e6, r }'
}

peakKib() {
  local folder=$1
  shift
  (cd "$folder" && /usr/bin/time -v "$@" </dev/null 2>&1 >/dev/null) |
    awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}
# Threads of one run: the main thread and every thread it started.
threadsUsed() {
  local folder=$1
  shift
  if ! command -v strace >/dev/null; then
    echo "?"
    return
  fi
  (cd "$folder" && strace -f -qq -e trace=clone,clone3 -o "$work/trace" "$@" \
    </dev/null >/dev/null 2>&1) || true
  echo $((1 + $(grep -c 'clone' "$work/trace" || true)))
}
memoryRow() {
  local label=$1
  shift
  echo "| $label | $(peakKib "$work" "$@" BIG.PRG) KiB | $(peakKib "$work" "$@" SMALL.PRG) KiB |" \
    "$(threadsUsed "$work" "$@" BIG.PRG) |"
}

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "rounds:  $rounds after one warm-up, alternating; medians and the median of pair ratios"
echo "big:     $bytes bytes, $lines lines, seed $seed${ends:+, $ends}"
echo "many:    $files files, $manyBytes bytes in all"
echo
echo "| work | zarvel | floor | ratio |"
echo "|---|---|---|---|"
if [[ -n $safecopy ]]; then
  compare "big file, classic run / safecopy IN OUT" runBig floorBig
  compare "list file, classic run / safecopy -j 8 LIST" runMany floorMany
  compare "list file, safecopy -j 8 LIST / safecopy LIST" floorMany floorManyOne
  compare "-i of a folder, all change / safecopy -i -j 8 LIST" runInPlace floorInPlace
fi
compare "--check of the folder / cat of its files" runCheck catCheck
compare "--stdout of the big file into a pipe / cat into it" runStdout catStdout
compare "many files, --check: modern / classic" modernMany runCheck
compare "big file, --stdout: modern / classic" modernBig classicBig
echo
echo "| peak memory and threads | big file | 1 KB | threads (big) |"
echo "|---|---|---|---|"
memoryRow "classic run" "$zarvel"
memoryRow "--check" "$zarvel" -q --check --dialect=classic
memoryRow "--stdout" "$zarvel" -q --stdout --dialect=classic
