#!/usr/bin/env bash
# Checks C++ formatting, then runs clang-tidy (warnings are errors, see
# .clang-tidy) over the sources the build in BUILD compiles, JOBS at a time.
#   scripts/lint-cpp.sh [BUILD] [JOBS] [FILE...]   (files given: only those)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
files=$(git ls-files -co --exclude-standard -- 'engine/*.cc' 'engine/*.h' 'server/*.cc' \
  'server/*.h' 'host/*.cc' 'host/*.h')
if [ $# -gt 2 ]; then files=$(printf '%s\n' "${@:3}"); fi
[ -n "$files" ] || exit 0
echo "$files" | xargs clang-format --dry-run --Werror

# Only files with an entry in the compilation database: clang-tidy would guess
# the flags of any other (the libFuzzer target, built by clang outside CMake).
# Headers are checked through the files that include them (HeaderFilterRegex).
compiled=$(python3 - "$build/compile_commands.json" $(echo "$files" | grep '\.cc$') <<'PY'
import json, os, sys
database = {os.path.realpath(entry["file"]) for entry in json.load(open(sys.argv[1]))}
print("\n".join(f for f in sys.argv[2:] if os.path.realpath(f) in database))
PY
)
# One file per process so the JOBS processes stay busy to the end; the
# largest files start first.
echo "$compiled" | xargs -r ls -S | xargs -r -P "$jobs" -n 1 clang-tidy -p "$build" --quiet \
  2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2)
echo "lint-cpp: clang-format and clang-tidy clean ($(echo "$compiled" | wc -l) files)"
