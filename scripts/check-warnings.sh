#!/usr/bin/env bash
# Builds every target with warnings as errors in the build types and compilers that the other
# steps of scripts/test.sh do not build: Debug and Release with g++, and Debug, Release and
# RelWithDebInfo with clang++ (the normal build is g++ RelWithDebInfo). A warning that only one
# optimisation level or one compiler gives fails here rather than on someone's machine.
# Usage: scripts/check-warnings.sh [-j JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
mkdir -p build
if [ "${1:-}" = -j ]; then jobs=${2:?-j needs a count}; fi

for combo in g++:Debug g++:Release clang++:Debug clang++:Release clang++:RelWithDebInfo; do
  cxx=${combo%%:*}
  type=${combo#*:}
  dir="build/warnings-${cxx%++}-$(echo "$type" | tr '[:upper:]' '[:lower:]')"
  echo "== $cxx $type, warnings as errors ($dir)"
  CXX=$cxx cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DORV_WERROR=ON \
    -DORV_BENCH=ON >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  cmake --build "$dir" -j "$jobs"
done
