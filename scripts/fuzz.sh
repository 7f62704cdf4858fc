#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (build-fuzz, a configuration of its own) and runs each
# over its seed corpus and dictionary from tests/fuzz.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   every target (or those named) for SECONDS each (default 300)
#   scripts/fuzz.sh --smoke                 every target for a few seconds: what the test command runs;
#                                           skipped with a note where clang or libFuzzer is missing
# New inputs go to build-fuzz/corpus/<target>; a crash, hang or leak is written to build-fuzz/crashes/ and
# ends the run with a failure. Replay one with: build-fuzz/bin/fuzz_<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."

smoke=0
seconds=300
if [ "${1:-}" = "--smoke" ]; then
  smoke=1
  seconds=4
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(document_plain document_enciphered compute import inifile)

compiler=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$compiler" ] || ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    "$compiler" -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  if [ $smoke -eq 1 ]; then
    echo "fuzz.sh: no clang with libFuzzer here; the fuzz targets are skipped."
    exit 0
  fi
  echo "fuzz.sh: clang++ with libFuzzer is needed (Debian: clang-14 libclang-rt-14-dev)." >&2
  exit 1
fi

# A configuration made with another compiler cannot be switched over: CMake would drop its options.
if [ -f build-fuzz/CMakeCache.txt ] && ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$compiler" build-fuzz/CMakeCache.txt; then
  rm -rf build-fuzz/CMakeCache.txt build-fuzz/CMakeFiles
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" \
  -DRAVUVI_FUZZ=ON -DRAVUVI_TESTS=OFF -DRAVUVI_BENCH=OFF >/dev/null
cmake --build build-fuzz

source scripts/test-env.sh

# The dictionary of each target, where one helps (an enciphered file has no words to find).
declare -A dictionary=(
  [document_plain]=document.dict
  [compute]=compute.dict
  [import]=import.dict
  [inifile]=inifile.dict
)

mkdir -p build-fuzz/crashes
failed=()
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  mkdir -p "$work"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1
           -artifact_prefix="build-fuzz/crashes/$t-")
  [ -n "${dictionary[$t]:-}" ] && options+=(-dict="tests/fuzz/${dictionary[$t]}")
  echo "== fuzz_$t for ${seconds}s"
  if ! "build-fuzz/bin/fuzz_$t" "${options[@]}" "$work" "tests/fuzz/corpus/$t" 2>"build-fuzz/fuzz_$t.log"; then
    failed+=("$t")
    tail -n 60 "build-fuzz/fuzz_$t.log" >&2
  else
    grep -E "^stat::number_of_executed_units|^Done" "build-fuzz/fuzz_$t.log" || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: found a fault in: ${failed[*]} (inputs in build-fuzz/crashes/)" >&2
  exit 1
fi
