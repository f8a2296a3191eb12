#!/usr/bin/env bash
# Builds the libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer and runs each
# for a bounded time from its seed corpus (fuzz/corpus/<target>/ and the test fixtures). A crash,
# a leak, a hang (one input taking 10 s), running out of memory or a broken property fails; the
# input that did it is left in build/fuzz/ as crash-*, leak-*, timeout-* or oom-*, to become a
# fixture in tests/fixtures/ with a test that reads it.
# Usage: scripts/fuzz.sh [seconds per target, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
build=build/fuzz
targets=(reader settings numbers convert)

CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON \
  -DORV_SANITIZE=ON -DORV_FUZZ=ON -DORV_TESTS=OFF -DORV_QT=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus-$target"
  rm -rf "$corpus" && mkdir -p "$corpus"
  cp fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  case "$target" in
    reader) cp tests/fixtures/*.txt "$corpus"/ ;;
    settings) cp tests/fixtures/*.dat "$corpus"/ 2>/dev/null || true ;;
    convert)
      # fuzz_convert reads four bytes of conditions before the interface file: a few of them
      # (circles to circles, everything to arcs with all conditions, the multiple-circle mode,
      # points to ellipses, circles to circles keeping the sources) before every fixture.
      for f in tests/fixtures/*.txt; do
        for c in 01000000 3f014fff 21030080 10024180 01004000; do
          { printf "\\x${c:0:2}\\x${c:2:2}\\x${c:4:2}\\x${c:6:2}"; cat "$f"; } \
            >"$corpus/$c-$(basename "$f")"
        done
      done ;;
  esac
  log="$build/fuzz_$target.log"
  echo "== fuzz_$target for ${seconds}s ($(ls "$corpus" | wc -l) seeds)"
  if (cd "$build" && ./fuzz/fuzz_$target -seed=1 -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 "corpus-$target") >"$log" 2>&1
  then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  else
    tail -n 60 "$log"
    echo "fuzz_$target FAILED (whole output in $log)"
    status=1
  fi
done
exit $status
