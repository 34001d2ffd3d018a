#!/usr/bin/env bash
# Builds the tool twice, plainly and under AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test against both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# No face of src/app includes another, and no two modules include each other.
bash scripts/check-includes.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVEL_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZARVEL_SANITIZE=ON -DZARVEL_TESTS=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --no-tests=error --output-on-failure -j "$jobs"

# ctest names a skipped test without its reason: every skip, with the reason it gave.
bash scripts/skipped-tests.sh "Tests" build/Testing/Temporary/LastTest.log
bash scripts/skipped-tests.sh "Tests under the sanitizers" build-asan/Testing/Temporary/LastTest.log
