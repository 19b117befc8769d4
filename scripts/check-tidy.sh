#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over every translation unit of a configured unity
# build: the batches parse each header once, so the whole tree costs about
# as much as a sixth of a build.
#   scripts/check-tidy.sh [BUILD_DIR]    (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  -h | --help) sed -n '2,5s/^# \{0,1\}//p' "$0"; exit 0 ;;
  -*) echo "usage: scripts/check-tidy.sh [BUILD_DIR]" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "usage: scripts/check-tidy.sh [BUILD_DIR]" >&2; exit 2; }
build=${1:-$root/build}
tidy=$(command -v run-clang-tidy-16 || true)
[ -n "$tidy" ] || { echo "run-clang-tidy-16 is missing: scripts/install-deps.sh installs it (clang-tidy-16)" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build: configure it first" >&2; exit 1; }
# g++-only warning options mean nothing to clang.
exec "$tidy" -p "$build" -quiet -j "${VX_JOBS:-$(nproc)}" -extra-arg=-Wno-unknown-warning-option \
  -extra-arg=-Wno-missing-braces
