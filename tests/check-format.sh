#!/bin/sh
# The tracked C and C++ files are laid out as .clang-format says:
#   check-format.sh SOURCE_DIR CLANG_FORMAT
# Exit 77 (skipped) outside a git checkout.
set -eu
cd "$1"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || exit 77
git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 "$2" --dry-run --Werror
