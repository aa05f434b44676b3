#!/usr/bin/env bash
# Checks C++ formatting and runs clang-tidy over the compiled sources.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=$(git ls-files -co --exclude-standard -- 'engine/*.cc' 'engine/*.h' 'server/*.cc' \
  'server/*.h' 'host/*.cc' 'host/*.h')
[ -n "$files" ] || exit 0
echo "$files" | xargs clang-format --dry-run --Werror
echo "$files" | grep '\.cc$' | xargs -r -P "$(nproc)" -n 8 clang-tidy -p "$build" --quiet
