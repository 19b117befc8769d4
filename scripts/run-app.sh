#!/usr/bin/env bash
# Installs what is missing, builds the app and runs it with the given arguments.
#   scripts/run-app.sh --script my-script.txt
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
if [ ! -d "$root/Zendry_Export" ]; then
  echo "The app executable Zendry_Export is not part of the build yet; scripts/test.sh runs what exists." >&2
  exit 1
fi
build=${VX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target Zendry_Export
exec "$build/bin/Zendry_Export" "$@"
