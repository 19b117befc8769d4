#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests.
#   scripts/test.sh                 plain build in build/
#   VX_SANITIZE=ON scripts/test.sh  ASan + UBSan build in build-san/
#   VX_UNITY=OFF scripts/test.sh    file by file instead of unity batches
#   VX_WERROR=ON scripts/test.sh    warnings as errors (CI)
# The presets in CMakePresets.json (plain, sanitizer, ci) configure the same.
# Extra arguments go to ctest, e.g. `scripts/test.sh -R VXFCoreTests`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

san=${VX_SANITIZE:-OFF}
build=${VX_BUILD_DIR:-$root/build}
[ "$san" = ON ] && build=${VX_BUILD_DIR:-$root/build-san}
jobs=${VX_JOBS:-$(nproc)}

# Tests are switched on explicitly: the folder may be shared with the app
# script, and a cache without them would run nothing.
"$root/scripts/configure.sh" "$build" -DVX_BUILD_TESTS=ON -DVX_SANITIZE="$san" \
  -DVX_BUILD_BENCH="${VX_BUILD_BENCH:-ON}" -DVX_UNITY="${VX_UNITY:-ON}" -DVX_WERROR="${VX_WERROR:-OFF}"
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
# Each test executable is one ctest entry; -V prints its own per-test lines.
ctest -V --output-on-failure --no-tests=error -j "$jobs" "$@"
