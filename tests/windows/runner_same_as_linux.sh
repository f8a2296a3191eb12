#!/usr/bin/env bash
# The Windows runner under wine against the Linux runner: on the demo folder, on every fixture
# with each saved condition of the corpus, on a drawing large enough to be read in parts on
# threads, and on a file with unexpected Shift_JIS data, both must give the same exit status,
# the same "temp.txt" and "orvalinder.dat" byte for byte (or both none), and the same standard
# output and error, line ends included.
# Each runs in a folder with Japanese characters in its path.
# Usage: runner_same_as_linux.sh <wine> <orvalinder-batch.exe> <Linux orvalinder-batch> <source>
set -euo pipefail
wine=$1
win_exe=$2
linux_exe=$3
src=$4
# A Japanese Windows: the ANSI code page is 932, as wine takes it from the locale.
export LC_ALL=ja_JP.UTF-8
export WINEDEBUG=${WINEDEBUG:--all}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvalinder-runner.XXXXXX")
trap 'rm -rf "$work"' EXIT
cases=0
failures=0

# run_case <name> <interface file> <settings file or ""> [runner's arguments...]
run_case() {
  local name=$1 interface=$2 settings=$3
  shift 3
  local dir="$work/$name/作業フォルダ"
  mkdir -p "$dir/linux" "$dir/windows"
  for side in linux windows; do
    cp "$interface" "$dir/$side/jwc_temp.txt"
    [ -n "$settings" ] && cp "$settings" "$dir/$side/orvalinder.dat"
  done
  local linux_status=0 windows_status=0
  (cd "$dir/linux" && "$linux_exe" "$@" >stdout.log 2>stderr.log) || linux_status=$?
  (cd "$dir/windows" && "$wine" "$win_exe" "$@" >stdout.log 2>stderr.log) || windows_status=$?
  cases=$((cases + 1))
  local fault=""
  [ "$linux_status" = "$windows_status" ] ||
    fault+=" exit status $linux_status on Linux, $windows_status on Windows;"
  for f in temp.txt orvalinder.dat; do
    if [ -e "$dir/linux/$f" ] || [ -e "$dir/windows/$f" ]; then
      cmp -s "$dir/linux/$f" "$dir/windows/$f" || fault+=" $f differs;"
    fi
  done
  local stream
  for stream in stdout stderr; do
    cmp -s "$dir/linux/$stream.log" "$dir/windows/$stream.log" || fault+=" $stream differs;"
  done
  if [ -n "$fault" ]; then
    failures=$((failures + 1))
    echo "FAIL $name:$fault"
    for stream in stdout stderr; do
      diff <(od -c "$dir/linux/$stream.log") <(od -c "$dir/windows/$stream.log") | head -5 || true
    done
  else
    echo "ok   $name (exit $linux_status)"
  fi
}

run_case demo "$src/demo/jwc_temp.txt" "$src/demo/example-conditions.dat"
# Lines on standard output: the summary, and the whole help.
run_case demo-summary "$src/demo/jwc_temp.txt" "$src/demo/example-conditions.dat" --summary
run_case help "$src/demo/jwc_temp.txt" "" --help
for fixture in "$src"/tests/fixtures/*.txt; do
  for settings in "$src"/fuzz/corpus/settings/*; do
    run_case "$(basename "$fixture" .txt)+$(basename "$settings")" "$fixture" "$settings"
  done
done

# The demo's body 3000 times over (about 300,000 lines): read in parts on several threads.
large="$work/large.txt"
{
  sed -n '1,/^#\r$/p' "$src/demo/jwc_temp.txt"
  body=$(sed -n '/^#\r$/,$p' "$src/demo/jwc_temp.txt" | tail -n +2)
  for _ in $(seq 3000); do printf '%s\n' "$body"; done
} >"$large"
for settings in "$src"/fuzz/corpus/settings/*; do
  run_case "large+$(basename "$settings")" "$large" "$settings"
done

# A line the reader does not know, in Shift_JIS ("表示" has 0x5C as a second byte): the message
# shows it converted from the code page, on Windows by the system.
bad="$work/bad.txt"
{
  sed -n '1,/^#\r$/p' "$src/demo/jwc_temp.txt"
  printf 'ci 0 0 5\r\nzz \x95\x5c\x8e\xa6 1 2\r\n'
} >"$bad"
run_case unexpected-data "$bad" "$src/demo/example-conditions.dat"

echo "$cases cases, $failures differ"
[ "$failures" -eq 0 ]
