#!/usr/bin/env bash
# Installs what is missing, builds the app and runs it with the given arguments.
#   scripts/run-app.sh --script my-script.txt
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${VX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target Zendry_Export
exec "$build/bin/Zendry_Export" "$@"
