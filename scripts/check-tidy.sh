#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over every translation unit of a configured unity
# build: the batches parse each header once, so the whole tree costs about
# as much as a sixth of a build.
#   scripts/check-tidy.sh [BUILD_DIR]    (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tidy=$(command -v run-clang-tidy-16 || true)
[ -n "$tidy" ] || { echo "run-clang-tidy-16 is missing: apt-get install clang-tidy-16" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build: configure it first" >&2; exit 1; }
# g++-only warning options mean nothing to clang.
exec "$tidy" -p "$build" -quiet -j "${VX_JOBS:-$(nproc)}" -extra-arg=-Wno-unknown-warning-option \
  -extra-arg=-Wno-missing-braces
