#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs every test:
# the normal build, then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target for a bounded time under both (a crash, a leak or a hang fails).
# Usage: scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)

echo "== build and test (g++, warnings as errors)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== build and test (clang++, AddressSanitizer and UndefinedBehaviorSanitizer)"
CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_WERROR=ON \
  -DORV_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

echo "== fuzzing (clang++, AddressSanitizer and UndefinedBehaviorSanitizer, 15 s per target)"
scripts/fuzz.sh 15

echo "== benchmarks, once on the smallest size (figures only: no time is a failure)"
bench/run-benchmarks.sh --ci
