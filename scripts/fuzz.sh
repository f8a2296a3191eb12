#!/usr/bin/env bash
# Builds the libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer and runs each
# for a bounded time from its seed corpus. A crash, a leak, a hang or a broken property fails.
# Usage: scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=build/fuzz
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON \
  -DORV_SANITIZE=ON -DORV_FUZZ=ON -DORV_TESTS=OFF -DORV_QT=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_reader fuzz_settings fuzz_numbers

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in reader settings numbers; do
  corpus="$build/corpus-$target"
  rm -rf "$corpus" && mkdir -p "$corpus"
  cp fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  [ "$target" = reader ] && cp tests/fixtures/*.txt "$corpus"/
  [ "$target" = settings ] && cp tests/fixtures/*.dat "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$target for ${seconds}s"
  if ! (cd "$build" && ./fuzz_$target -seed=1 -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 "corpus-$target" 2>&1 | tail -n 15); then
    status=1
  fi
done
exit $status
