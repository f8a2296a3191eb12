#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64 (64-bit, and 32-bit with its imports checked) and
# runs the Windows tests under wine on a virtual display, with the Japanese code page 932: the
# engine's tests, the runner against the Linux runner, the batch files under wine's cmd, and the
# dialog driven by a test program. Installs what is missing first.
# Usage: scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh --windows

jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6

echo "== the Linux runner, to compare the Windows one with"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs" --target orvalinder-batch

echo "== cross build for 64-bit Windows (mingw-w64, warnings as errors)"
cmake -S . -B build/win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON \
  -DORV_LINUX_BATCH="$root/build/release/bin/orvalinder-batch" >/dev/null
cmake --build build/win64 -j "$jobs"

echo "== cross build for 32-bit Windows: the programs and their imports"
cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON >/dev/null
cmake --build build/win32 -j "$jobs" --target orvalinder-batch orvalinder
ctest --test-dir build/win32 --output-on-failure -R '^imports_'

echo "== the tests under wine (code page 932, a virtual display)"
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/orvalinder-wine.XXXXXX")
export WINEDEBUG=-all WINEARCH=win64
# A Japanese Windows: wine takes the ANSI code page (932) from the locale.
export LC_ALL=ja_JP.UTF-8
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1
wineserver -w
# Japanese glyphs for the faces the dialog and the system's boxes name.
wine regedit /S tests/windows/wine-fonts.reg >/dev/null 2>&1
wineserver -w
# One wine server for the whole run, started on the virtual display: a server left from a run
# without a display would keep a desktop without one for the dialog.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -e
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1
  ctest --test-dir build/win64 --output-on-failure -j '"$jobs"'
'
