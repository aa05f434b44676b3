#!/usr/bin/env bash
# Formats the C++ sources in place with the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -co --exclude-standard -- 'engine/*.cc' 'engine/*.h' 'server/*.cc' 'server/*.h' \
  'host/*.cc' 'host/*.h' | xargs -r clang-format -i
