#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests.
#   scripts/test.sh                 plain build in build/
#   VX_SANITIZE=ON scripts/test.sh  ASan + UBSan build in build-san/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

san=${VX_SANITIZE:-OFF}
build=${VX_BUILD_DIR:-$root/build}
[ "$san" = ON ] && build=${VX_BUILD_DIR:-$root/build-san}
jobs=${VX_JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -G Ninja -DVX_SANITIZE="$san" -DVX_BUILD_BENCH=${VX_BUILD_BENCH:-ON}
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
