#!/usr/bin/env bash
# Installs what is missing, checks the format, builds, and runs every test:
# once in Release, and once more under AddressSanitizer and
# UndefinedBehaviorSanitizer; the tests whose code runs on threads once more
# under ThreadSanitizer. Every build treats warnings as errors.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh test

jobs=$(nproc)
# A file out of format fails the command, after the tests have run.
echo "== Format"
formatted=0
bash scripts/format.sh || formatted=$?

echo "== Release build and tests"
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DLINKFOLD_BUILD_BENCHMARKS=ON -DLINKFOLD_WERROR=ON
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== Fuzzing (libFuzzer, bounded)"
bash scripts/build.sh build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DLINKFOLD_FUZZ=ON -DLINKFOLD_WERROR=ON
ctest --test-dir build/fuzz --output-on-failure -j "$jobs"

echo "== Sanitizer build and tests"
bash scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DLINKFOLD_SANITIZE=ON -DLINKFOLD_WERROR=ON
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE browser

echo "== ThreadSanitizer build and tests (the tests whose code runs on threads)"
bash scripts/build.sh build/tsan -DCMAKE_BUILD_TYPE=Debug -DLINKFOLD_TSAN=ON -DLINKFOLD_WERROR=ON
ctest --test-dir build/tsan --output-on-failure -j "$jobs"

if [ "$formatted" != 0 ]; then
  echo "The tests passed, but the format check failed (the list under \"== Format\" above)." >&2
  exit "$formatted"
fi
