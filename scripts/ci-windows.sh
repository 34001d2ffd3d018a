#!/usr/bin/env bash
# Cross-builds the Windows zarvel.exe with mingw-w64 and tests it under wine: the unit tests
# built for Windows, then the end-to-end tests against zarvel.exe (the same fixtures as the
# Linux build, the Windows command-line cases, and the terminal tests in wine's console).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# What the build and the end-to-end tests need (git and patch among them), then the cross
# compilers and wine.
bash scripts/install-deps.sh
bash scripts/install-deps.sh mingw-w64 g++-mingw-w64-x86-64-posix wine wine64

# The EditorConfig library and PCRE2, cross-built from Debian's source packages.
bash scripts/windows-deps.sh

# zarvel.exe and the unit tests as Windows programs (googletest from its Debian sources).
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DZARVEL_TESTS=ON \
  -DZARVEL_WINDOWS_DEPS="$PWD/build-win/deps/prefix"
cmake --build build-win -j "$jobs"

# The test driver is a Linux program; it runs zarvel.exe through wine.
cmake -S . -B build-win-host -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-win-host -j "$jobs" --target zarvel_e2e_tests

export WINEDEBUG=-all
export WINEPREFIX="$PWD/build-win/wineprefix"
export WINEDLLOVERRIDES="mscoree=;mshtml="
# A server that an earlier run left up for the prefix would never end: it goes first.
wineserver --kill 2>/dev/null || true
# The first start of a fresh prefix takes a while; do it once. One wine server stays up for the
# whole run and is killed at its end. Its services (services.exe, explorer.exe and the rest) are
# started here, with their output on /dev/null: started by a test, they would hold that test's
# output open for as long as they run, and the test runner waiting on it with them.
wineboot --init
timeout 600 wineserver --wait
logs=$(mktemp -d)
trap 'wineserver --kill || true; rm -rf "$logs"' EXIT
wineserver --persistent </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1

ctest --test-dir build-win --no-tests=error --output-on-failure
cp build-win/Testing/Temporary/LastTest.log "$logs/unit.log"
status=0
ZARVEL_TEST_RUNNER=wine ZARVEL_TEST_BINARY="$PWD/build-win/zarvel.exe" \
  timeout --kill-after=30 3600 build-win-host/tests/zarvel_e2e_tests >"$logs/e2e.log" 2>&1 ||
  status=$?
grep -v -E '^\[ +(RUN|OK) +\]' "$logs/e2e.log" || true
((status == 124)) && echo "ci-windows: the end-to-end tests did not end within an hour" >&2
# Under load, wine now and then starts a run of zarvel.exe that ends without a word. One or two
# failed tests are run once more, alone; the step passes only if each passes then, and the log
# names them. More failures than that are taken as they are.
failed=$(sed -n -E 's/^\[  FAILED  \] ([A-Za-z_][A-Za-z0-9_/.]*)(,| |$).*/\1/p' "$logs/e2e.log" |
  sort -u)
count=$(grep -c . <<<"$failed" || true)
if ((status != 0 && status != 124 && count >= 1 && count <= 2)); then
  echo "ci-windows: running again alone under wine: $(tr '\n' ' ' <<<"$failed")"
  if ZARVEL_TEST_RUNNER=wine ZARVEL_TEST_BINARY="$PWD/build-win/zarvel.exe" \
    timeout --kill-after=30 1200 build-win-host/tests/zarvel_e2e_tests \
    --gtest_filter="$(paste -sd: <<<"$failed")"; then
    echo "ci-windows: failed once and passed alone under wine: $(tr '\n' ' ' <<<"$failed")"
    status=0
  fi
fi
bash scripts/skipped-tests.sh "Windows unit tests" "$logs/unit.log"
bash scripts/skipped-tests.sh "Windows end-to-end tests" "$logs/e2e.log"
exit "$status"
