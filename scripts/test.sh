#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs every test:
# the normal build, then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# the tests of the work shared among threads under ThreadSanitizer, then each fuzz target for a
# bounded time under ASan and UBSan (a crash, a leak or a hang fails).
# Usage: scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)

echo "== build and test (g++, warnings as errors)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== the other build types and compilers, warnings as errors"
scripts/check-warnings.sh -j "$jobs"

echo "== build and test (clang++, AddressSanitizer and UndefinedBehaviorSanitizer)"
CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_WERROR=ON \
  -DORV_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

echo "== the tests that share work among threads (clang++, ThreadSanitizer)"
CXX=clang++ cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_WERROR=ON \
  -DORV_TSAN=ON -DORV_QT=OFF
cmake --build build/tsan -j "$jobs" --target reader_test writer_test nothing_lost_test \
  reduction_test run_test faults_test preview_test summary_test parallel_test
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs" \
  -R '^(Reader|Writer|NothingLost|Reduction|Run|Faults|Preview|PreviewWorker|Summary|HandingOnInOrder)\.'

echo "== fuzzing (clang++, AddressSanitizer and UndefinedBehaviorSanitizer, 15 s per target)"
scripts/fuzz.sh 15

echo "== benchmarks, once on the smallest size (figures only: no time is a failure)"
bench/run-benchmarks.sh --ci
