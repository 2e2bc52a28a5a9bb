#!/usr/bin/env bash
# Formats every C++ source and header with the project's .clang-format: those git knows of in a
# checkout, else (sources without git) every one outside the build folders.
#   scripts/format.sh            rewrite the files in place
#   scripts/format.sh --check    change nothing; fail, naming the files, when any differs
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . \( -path './build*' -o -path ./.git -o -path ./.cache \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "format: no sources found" >&2; exit 1; }
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run -Werror "${files[@]}"
  echo "format: ${#files[@]} files as .clang-format writes them"
else
  clang-format -i "${files[@]}"
fi
