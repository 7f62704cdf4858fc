#!/usr/bin/env bash
# Installs what is missing, then runs every test twice: built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and built optimised as users run the program, where the run under a
# virtual X server joins them. Qt's offscreen platform draws the rest: no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."

# --- Set-up -------------------------------------------------------------------------------------------
scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
# Qt wants a private runtime folder; a fresh CI machine has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
# CTest's own variable sets how many tests run at once.
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# --- Sanitizer build: every test ----------------------------------------------------------------------
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRAVUVI_SANITIZE=ON -DRAVUVI_TESTS=ON
cmake --build build-test
ctest --test-dir build-test --output-on-failure --no-tests=error -j"$jobs" --timeout 300

# --- Optimised build: every test again, and the user's session under a virtual X server (label x11) ---
cmake -S . -B build-opt -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVUVI_SANITIZE=OFF -DRAVUVI_TESTS=ON
cmake --build build-opt
ctest --test-dir build-opt --output-on-failure --no-tests=error -j"$jobs" --timeout 300

# --- Fuzz targets, a few seconds each (skipped where clang with libFuzzer is missing) -------------------
scripts/fuzz.sh --smoke
