#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in Release, and
# once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh test

jobs=$(nproc)
echo "== Release build and tests"
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DLINKFOLD_BUILD_BENCHMARKS=ON
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== Fuzzing (libFuzzer, bounded)"
bash scripts/build.sh build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DLINKFOLD_FUZZ=ON
ctest --test-dir build/fuzz --output-on-failure -j "$jobs"

echo "== Sanitizer build and tests"
bash scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DLINKFOLD_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE browser
