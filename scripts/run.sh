#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it (arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVUVI_TESTS=OFF
cmake --build build
exec build/bin/ravuvi "$@"
