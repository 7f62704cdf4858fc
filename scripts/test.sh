#!/usr/bin/env bash
# Installs what is missing, then runs every test twice: built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and built optimised as users run the program, where the run under a
# virtual X server joins them; between the two, each fuzz target runs for a few seconds. Qt's offscreen
# platform draws the rest: no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."

# --- Set-up -------------------------------------------------------------------------------------------
scripts/deps.sh
source scripts/test-env.sh
# CTest's own variable sets how many tests run at once.
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# --- Sanitizer build: every test ----------------------------------------------------------------------
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRAVUVI_SANITIZE=ON -DRAVUVI_TESTS=ON
cmake --build build-test
ctest --test-dir build-test --output-on-failure --no-tests=error -j"$jobs" --timeout 300

# --- Fuzz targets, a few seconds each (skipped where clang with libFuzzer is missing) -------------------
scripts/fuzz.sh --smoke

# --- Optimised build: every test again, and the user's session under a virtual X server (label x11) ---
cmake -S . -B build-opt -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVUVI_SANITIZE=OFF -DRAVUVI_TESTS=ON
cmake --build build-opt
ctest --test-dir build-opt --output-on-failure --no-tests=error -j"$jobs" --timeout 300

