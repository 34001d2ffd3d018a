#!/usr/bin/env bash
# Robustness checks beyond the test suite: each libFuzzer target for a bounded time from a copy
# of its seed corpus (so that the tree stays clean), the threaded tests under ThreadSanitizer,
# then the built program under valgrind's memcheck on a handful of runs. ZARVEL_FUZZ_SECONDS
# changes the time of each target (60).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
fuzz_seconds=${ZARVEL_FUZZ_SECONDS:-60}

bash scripts/install-deps.sh --build
bash scripts/install-deps.sh clang libgtest-dev valgrind

work=$(mktemp -d)
# The file pass target writes its scratch files for every input: keep them in memory.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work" "$scratch"' EXIT

# --- Fuzzing ---

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZARVEL_FUZZ=ON -DZARVEL_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"

cp -r fuzz/corpus "$work/corpus"

fuzz() {
  local target=$1
  shift
  TMPDIR=$scratch "$root/build-fuzz/fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" -max_len=4096 \
    -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/$target-" \
    "$@" "$work/corpus/$target" >"$work/$target.log" 2>&1
}

targets=(file_pass list_file lsp_server)
fuzz file_pass -dict="$root/fuzz/file_pass.dict" &
pids=($!)
fuzz list_file &
pids+=($!)
fuzz lsp_server -dict="$root/fuzz/lsp_server.dict" &
pids+=($!)
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz_$target: $(grep -E '^Done [0-9]+ runs' "$work/$target.log")"
  else
    failed=1
    echo "fuzz_$target FAILED:"
    tail -n 60 "$work/$target.log"
    for artifact in "$work/$target-"*; do
      [[ -e $artifact ]] || continue
      mkdir -p build-fuzz/artifacts
      cp "$artifact" build-fuzz/artifacts/
      echo "input kept in build-fuzz/artifacts/$(basename "$artifact")"
    done
  fi
done
((failed == 0)) || exit 1

# --- ThreadSanitizer ---

# The tests of work on several threads, built with ThreadSanitizer: a data race ends the program
# with the sanitizer's own exit code, which no run of one thread gives, and fails the test. The
# run under a limit of one process cannot start the sanitizer's own thread and is left out. Each
# suite is a run of its own that fails when it matches no test, so that a renamed suite cannot
# leave the step green with nothing run. The language server reads its input on a thread of its
# own while it builds the index of the workspace: its tests through the built program (Server
# in the end-to-end suite) run there too.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DZARVEL_TESTS=ON >/dev/null
cmake --build build-tsan -j "$jobs"
for suite in Workers ChunksOnAFullDisk ChunksOnABadStretch Inputs/Chunks Inputs/StdoutChunks Server; do
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -j "$jobs" --no-tests=error \
    --output-on-failure -R "^$suite\\." -E 'ChunksWithoutThreads'
done

# --- Memcheck ---

cmake -S . -B build-valgrind -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZARVEL_TESTS=OFF >/dev/null
cmake --build build-valgrind -j "$jobs"
program="$root/build-valgrind/zarvel"
runs="$work/runs"
mkdir -p "$runs"
cd "$runs"

printf 'IF a\n  x = 1\nELSE\n\ty\nENDIF\nDO CASE\nCASE b\nOTHERWISE\nENDCASE\nTEXT\n  raw\nENDTEXT\n* note\n' >good.PRG
printf 'IF a\nDO WHILE b\nENDIF\nENDDO\nNEXT\n' >faulty.PRG
awk 'BEGIN { for (i = 0; i < 20000; i++) printf "FOR i\n%s\nNEXT\n", sprintf("%300s", "x") }' >big.PRG
printf 'good\nfaulty\n\nbig\n' >jobs.CLP
printf 'good.PRG\nchosen\n' >answers
mkdir -p folder.OUT
ln -sf /dev/full full.OUT
cp good.PRG full.PRG
cp good.PRG folder.PRG

# Runs the program under memcheck with standard input from the named file; the exit code must
# be the one given (never 1, which memcheck gives on a finding) and memcheck must report
# nothing: no error and no leak. Blocks still reachable at the end (the names of the file list
# are kept to the end) are no leak.
memcheck() {
  local expected=$1 input=$2 code=0
  shift 2
  valgrind -q --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible --log-file="$work/memcheck.log" \
    "$program" "$@" <"$input" >/dev/null || code=$?
  if [[ $code != "$expected" || -s $work/memcheck.log ]]; then
    echo "memcheck of zarvel $* FAILED: exit code $code, expected $expected"
    cat "$work/memcheck.log"
    exit 1
  fi
  echo "memcheck clean: zarvel $* <$input (exit code $code)"
}

memcheck 0 /dev/null good faulty
memcheck 0 /dev/null @jobs
memcheck 0 answers
memcheck 9 /dev/null @missing
memcheck 2 /dev/null folder
memcheck 3 /dev/null full
