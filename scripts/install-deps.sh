#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running orvalinder need, and only
# those that are missing. Usage: scripts/install-deps.sh
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev   # compilers, sanitizers and libFuzzer
  libgtest-dev libgmock-dev libbenchmark-dev       # tests and micro-benchmarks
  qt6-base-dev fonts-ipaexfont-gothic              # the Qt front end and a Japanese font
  qt6-translations-l10n                            # Qt's own dialogs in Japanese (qtbase_ja)
  time                                             # peak memory in the benchmarks
  clang-format                                     # the format check
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
