#!/usr/bin/env bash
# Builds orvalinder and opens its dialog on a fresh copy of the demo working folder (demo/),
# then says what the dialog wrote there. Without a display the headless orvalinder-batch runs
# there instead, with the demo's example conditions, and reports what it did; the exit status
# is then the run's. Usage: scripts/run-demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/demo"

scripts/install-deps.sh

echo "== build (Release) in build/demo"
# On a fresh clone nothing has made build/ yet, and the configure log goes there.
mkdir -p "$root/build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_TESTS=OFF >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target orvalinder-batch
headless=0
[ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && headless=1
# The list is taken whole before it is searched: grep -q ends at its first hit, and under
# pipefail the writer that it leaves behind would fail the test.
known=$(cmake --build "$build" --target help)
dialog=0
if grep -q '^orvalinder:' <<<"$known"; then
  cmake --build "$build" --target orvalinder
  dialog=1
elif [ "$headless" = 0 ]; then
  echo "run-demo.sh: Qt 6 was not found, so the dialog is not built (see $build.configure.log)" >&2
  exit 1
fi

# Every run gets a folder of its own: nothing of an earlier run is in its way.
work=$(mktemp -d "${TMPDIR:-/tmp}/orvalinder-demo.XXXXXX")
cp -R demo/. "$work/"
echo "== working folder: $work (a copy of demo/)"

if [ "$headless" = 1 ]; then
  echo "== no display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): orvalinder-batch, the headless"
  echo "   runner, converts the folder with the example conditions: circles into circles of"
  echo "   radius 250 in line colour 5 (example-conditions.dat, put in place as orvalinder.dat)"
  cp "$work/example-conditions.dat" "$work/orvalinder.dat"
  status=0
  (cd "$work" && "$build/bin/orvalinder-batch" --summary) || status=$?
  echo
  [ "$status" = 0 ] || echo "orvalinder-batch ended with status $status (see orvalinder-batch --help)."
  [ -f "$work/temp.txt" ] && echo "The result the host would read back: $work/temp.txt"
  if [ "$dialog" = 1 ]; then
    echo "With a display (\$DISPLAY or \$WAYLAND_DISPLAY set), to open the dialog on this folder:"
    echo "  (cd $work && $build/bin/orvalinder)"
  else
    echo "The dialog needs Qt 6, which was not found (see $build.configure.log)."
  fi
  exit "$status"
fi

# Without the Wayland plugin Qt needs X; a pure Wayland session needs the plugin.
if [ -z "${DISPLAY:-}" ] &&
  ! dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: qt6-wayland"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends qt6-wayland
fi

echo "== the dialog is open in its start state; press 実行 to convert, 中止 or close the window to end"
echo "   (the run without a display uses the example conditions: copy example-conditions.dat to"
echo "   orvalinder.dat in that folder and open the dialog again to start from them)"
status=0
(cd "$work" && "$build/bin/orvalinder") || status=$?

lines() { if [ -f "$1" ]; then awk 'END { print NR }' "$1"; fi; }
echo
case $status in
  0) echo "The run completed." ;;
  1) echo "Ended without a run (中止 or the window closed)." ;;
  2) echo "The run stopped: jwc_temp.txt holds a line the tool does not know." ;;
  3) echo "The run stopped: a file could not be read or written." ;;
  *) echo "orvalinder ended with status $status." ;;
esac
written=0
if [ -f "$work/temp.txt" ]; then
  echo "  $work/temp.txt: $(lines "$work/temp.txt") lines, the result the host would read back"
  written=1
fi
if [ -f "$work/orvalinder.dat" ]; then
  echo "  $work/orvalinder.dat: $(lines "$work/orvalinder.dat") lines, the conditions for the next start"
  written=1
fi
[ "$written" = 1 ] || echo "  Nothing was written in $work."
echo "To open the dialog again on this folder: (cd $work && $build/bin/orvalinder)"
exit "$status"
