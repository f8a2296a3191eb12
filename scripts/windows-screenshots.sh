#!/usr/bin/env bash
# Screenshots of the Windows dialog under wine on a virtual display, at 100 % and 150 % (96 and
# 144 DPI), with the demo's example conditions loaded and their preview shown:
# docs/screenshots/windows-100.png and windows-150.png, and the preview pane alone at 100 %,
# windows-preview.png. Installs what is missing and builds the 64-bit programs first.
# Usage: scripts/windows-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh --windows
cmake -S . -B build/win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/win64 --target orvalinder

export WINEDEBUG=-all WINEARCH=win64 LC_ALL=ja_JP.UTF-8
work=$(mktemp -d)
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix"
wineboot -i >/dev/null 2>&1
wineserver -w
wine regedit /S tests/windows/wine-fonts.reg >/dev/null 2>&1
mkdir -p "$work/作業"
cp demo/jwc_temp.txt "$work/作業/"
cp demo/example-conditions.dat "$work/作業/orvalinder.dat"

for scale in 100 150; do
  dpi=$((96 * scale / 100))
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n' \
    "$dpi" >"$work/dpi.reg"
  wine regedit /S "$work/dpi.reg" >/dev/null 2>&1
  wineserver -w
  (cd "$work/作業" && xvfb-run -a -s "-screen 0 2200x1500x24" bash -c '
    wine "'"$root"'/build/win64/bin/orvalinder.exe" >/dev/null 2>&1 &
    sleep 5
    import -window root "'"$work"'/root.png"
    wineserver -k')
  # The window alone: the virtual display around it is black.
  convert "$work/root.png" -trim +repage "docs/screenshots/windows-$scale.png"
  echo "== docs/screenshots/windows-$scale.png"
  if [ "$scale" = 100 ]; then
    # The pane's 440 pixels and its margins at the window's right, under the title bar.
    convert "docs/screenshots/windows-100.png" -gravity NorthEast -crop 452x+0+0 +repage \
      -gravity South -chop 0x14 -gravity North -chop 0x26 +repage \
      docs/screenshots/windows-preview.png
    echo "== docs/screenshots/windows-preview.png"
  fi
done
