#!/usr/bin/env bash
# Cross-builds the Windows zarvel.exe with mingw-w64 and tests it under wine: the unit tests
# built for Windows, then the end-to-end tests against zarvel.exe (the same fixtures as the
# Linux build, the Windows command-line cases, and the terminal tests in wine's console).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/install-deps.sh cmake ninja-build g++ libgtest-dev googletest nlohmann-json3-dev mingw-w64 g++-mingw-w64-x86-64-posix wine wine64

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
# The first start of a fresh prefix takes a while; do it once, and keep one wine server for
# all the runs of the tests.
wineboot --init
wineserver --wait
wineserver --persistent=60
trap 'wineserver --kill || true' EXIT

ctest --test-dir build-win --output-on-failure
ZARVEL_TEST_RUNNER=wine ZARVEL_TEST_BINARY="$PWD/build-win/zarvel.exe" \
  build-win-host/tests/zarvel_e2e_tests --gtest_brief=1
