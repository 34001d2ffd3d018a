#!/usr/bin/env bash
# Builds the benchmarks and runs the per-line core benchmark briefly, so that they keep
# building and running. It asserts no time; bench/run.sh is the whole-run benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --build
bash scripts/install-deps.sh libbenchmark-dev
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVEL_BENCH=ON \
  -DZARVEL_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)"
build-bench/bench/zarvel_line_core_bench --benchmark_min_time=0.2
build-bench/bench/zarvel_lsp_bench 3
