#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running orvalinder need, and only
# those that are missing. With --windows also what the Windows build and its tests under wine
# need. Usage: scripts/install-deps.sh [--windows]
set -euo pipefail

windows=0
[ "${1:-}" = "--windows" ] && windows=1

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev   # compilers, sanitizers and libFuzzer
  libgtest-dev libgmock-dev libbenchmark-dev       # tests and micro-benchmarks
  qt6-base-dev fonts-ipaexfont-gothic              # the Qt front end and a Japanese font
  qt6-translations-l10n                            # Qt's own dialogs in Japanese (qtbase_ja)
  time                                             # peak memory in the benchmarks
  clang-format                                     # the format check
)
if [ "$windows" = 1 ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix  # the Windows cross build
    wine wine64                                          # the Windows programs run under wine
    xvfb xauth                                           # a virtual display for the dialog
    imagemagick                                          # screenshots of the virtual display
    locales                                              # ja_JP.UTF-8: wine's code page 932
    zip unzip                                            # the release package
  )
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Wine takes the Windows code page from the locale, and names files through it: under a
# Japanese locale that is not generated, a folder with Japanese characters cannot be created.
japanese_locale() {
  [ "$windows" = 1 ] || return 0
  locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && return 0
  echo "Generating the locale ja_JP.UTF-8"
  $sudo localedef -i ja_JP -c -f UTF-8 ja_JP.UTF-8
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  japanese_locale
  exit 0
fi

echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
japanese_locale
