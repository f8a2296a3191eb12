#!/usr/bin/env bash
# The host's batch files under wine's cmd, in a folder with Japanese characters in its path, as
# the host leaves it: "jwc_temp.txt", the saved conditions and a "temp.txt" of an earlier run.
# After a run that converts, "jwc_temp.txt" holds the result; after one that writes nothing
# (refused conditions, unexpected data) it is unchanged and the old "temp.txt" was not copied.
# Nothing else in the folder changes. orvalinder.bat starts the dialog with start /w; here the
# runner stands in for it under the dialog's name (the dialog itself is driven by its own test).
# Usage: batch_files_under_cmd.sh <wine> <folder of the .exe files> <source folder>
set -euo pipefail
wine=$1
bin=$2
src=$3
export LC_ALL=ja_JP.UTF-8
export WINEDEBUG=${WINEDEBUG:--all}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvalinder-bat.XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0

bad="$work/bad.txt"
{
  sed -n '1,/^#\r$/p' "$src/demo/jwc_temp.txt"
  printf 'ci 0 0 5\r\nzz 1 2\r\n'
} >"$bad"

# run_case <batch file> <case> <interface file> <settings> <expected jwc_temp.txt>
run_case() {
  local bat=$1 name=$2 interface=$3 settings=$4 expected=$5
  local dir="$work/$bat-$name/ホスト フォルダ"
  mkdir -p "$dir"
  cp "$src/windows/$bat" "$dir/"
  cp "$bin/orvalinder-batch.exe" "$dir/"
  cp "$bin/orvalinder-batch.exe" "$dir/orvalinder.exe"
  cp "$interface" "$dir/jwc_temp.txt"
  cp "$settings" "$dir/orvalinder.dat"
  printf 'hd\r\nan old result\r\n' >"$dir/temp.txt"
  local before
  before=$(cd "$dir" && ls)
  (cd "$dir" && "$wine" cmd /c "$bat" </dev/null >cmd.log 2>&1) || true
  local fault=""
  cmp -s "$dir/jwc_temp.txt" "$expected" || fault+=" jwc_temp.txt is not as expected;"
  if [ "$expected" = "$interface" ]; then
    [ -e "$dir/temp.txt" ] && fault+=" the old temp.txt is still there;"
  else
    cmp -s "$dir/temp.txt" "$expected" || fault+=" temp.txt is not the result;"
  fi
  # The same files as before; after a run that writes nothing, without the old "temp.txt".
  local after names=$before
  after=$(cd "$dir" && ls | grep -vx 'cmd\.log')
  [ "$expected" = "$interface" ] && names=$(printf '%s\n' "$before" | grep -vx 'temp\.txt')
  [ "$after" = "$names" ] || fault+=" the folder holds $(echo $after), not $(echo $names);"
  if [ -n "$fault" ]; then
    failures=$((failures + 1))
    echo "FAIL $bat, $name:$fault"
    sed 's/^/    /' "$dir/cmd.log" | tail -5
  else
    echo "ok   $bat, $name"
  fi
}

for bat in orvalinder.bat orvalinder-repeat.bat; do
  run_case "$bat" converts "$src/demo/jwc_temp.txt" "$src/demo/example-conditions.dat" \
    "$src/tests/fixtures/demo-example-temp.txt"
  run_case "$bat" refused "$src/demo/jwc_temp.txt" "$src/fuzz/corpus/settings/start-state" \
    "$src/demo/jwc_temp.txt"
  run_case "$bat" unexpected-data "$bad" "$src/demo/example-conditions.dat" "$bad"
done

[ "$failures" -eq 0 ]
