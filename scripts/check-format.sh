#!/usr/bin/env bash
# Fails when a C++ file of the tree is not as clang-format makes it with the tree's
# .clang-format (Debian 12's clang-format, version 14), and names the files. A whole tree takes
# a few seconds. Mend with: clang-format -i <files>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 1; }
off=$(git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 -P "$(nproc)" -n 50 clang-format --dry-run 2>&1 |
  sed -n 's/^\(.*\.[ch]p*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$off" ]; then
  echo "Not formatted (clang-format -i <file>):"
  echo "$off"
  exit 1
fi
