#!/usr/bin/env bash
# Builds the Windows programs (64-bit and 32-bit, statically linked, with the options the tests
# run, stripped) and writes the release packages dist/orvalinder-<version>-windows-x64.zip and
# -windows-x86.zip: the dialog, the runner, the host's batch files, a read-me in Japanese (UTF-8
# with a byte-order mark, CR LF) and a SHA-256 list of the files. Installs what is missing first.
# Usage: scripts/package-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh --windows

version=$(sed -n 's/^project(orvalinder VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package-windows.sh: no version in CMakeLists.txt" >&2; exit 1; }
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
mkdir -p dist
# The files' dates in the zip: the last commit's, so that the same source gives the same zip.
stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)

for arch in x64 x86; do
  case $arch in
    x64) toolchain=cmake/mingw-x86_64.cmake prefix=x86_64-w64-mingw32 format=pei-x86-64 ;;
    x86) toolchain=cmake/mingw-i686.cmake prefix=i686-w64-mingw32 format=pei-i386 ;;
  esac
  build="build/package-$arch"
  echo "== $arch: build in $build"
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_TESTS=OFF >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
  cmake --build "$build" -j "$jobs" --target orvalinder orvalinder-batch

  stage=$(mktemp -d)
  folder="$stage/orvalinder-$version"
  mkdir -p "$folder"
  for exe in orvalinder orvalinder-batch; do
    "$prefix-strip" -o "$folder/$exe.exe" "$build/bin/$exe.exe"
    # Only DLLs that every Windows has.
    cmake -DOBJDUMP="$prefix-objdump" -DPROGRAM="$folder/$exe.exe" -DFORMAT="$format" \
      -DALLOWED=KERNEL32.dll,USER32.dll,GDI32.dll,COMCTL32.dll,COMDLG32.dll,msvcrt.dll \
      -P tests/windows/check_imports.cmake >/dev/null
  done
  cp windows/orvalinder.bat windows/orvalinder-repeat.bat "$folder/"
  { printf '\xEF\xBB\xBF'; sed 's/$/\r/' windows/readme-ja.txt; } >"$folder/README.txt"
  (cd "$folder" && sha256sum orvalinder.exe orvalinder-batch.exe orvalinder.bat \
    orvalinder-repeat.bat README.txt >SHA256SUMS.txt)
  find "$folder" -exec touch -d "@$stamp" {} +
  zip_file="$root/dist/orvalinder-$version-windows-$arch.zip"
  rm -f "$zip_file"
  (cd "$stage" && zip -q -X -r "$zip_file" "orvalinder-$version")
  rm -rf "$stage"
  echo "== $zip_file"
  unzip -l "$zip_file" | sed 's/^/   /'
done
