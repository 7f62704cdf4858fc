#!/usr/bin/env bash
# Installs what is missing, builds the optimised benchmarks and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVUVI_TESTS=OFF -DRAVUVI_BENCH=ON
cmake --build build-bench
export QT_QPA_PLATFORM=offscreen
for b in build-bench/bin/bench_*; do "$b" "$@"; done
