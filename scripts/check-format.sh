#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted as .clang-format says, and names the files.
# Usage: scripts/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format-14 || command -v clang-format) ||
  { echo "check-format.sh: clang-format is not installed (scripts/install-deps.sh)" >&2; exit 1; }
bad=$(git ls-files '*.cpp' '*.h' | while read -r f; do
  "$fmt" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
if [ -n "$bad" ]; then
  echo "These files are not formatted as .clang-format says (run: clang-format -i FILE):" >&2
  echo "$bad" >&2
  exit 1
fi
echo "== format: every C++ file is formatted as .clang-format says"
