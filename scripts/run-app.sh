#!/usr/bin/env bash
# Installs what is missing, builds the app and runs it with the given
# arguments. Without --script the app reads its commands from standard input.
#   scripts/run-app.sh --script demo.txt
#   echo dump | scripts/run-app.sh --virtual-clock
# `scripts/run-app.sh --help` lists the options and commands.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${VX_BUILD_DIR:-$root/build}
# The folder is shared with the test script: only the app target is built,
# and only the batching is set here (as the test script sets it), so the
# cache keeps what the test script chose.
"$root/scripts/configure.sh" "$build" -DVX_UNITY="${VX_UNITY:-ON}" >/dev/null
# Build output goes to standard error, so standard output holds only the app's.
ninja -C "$build" -j "${VX_JOBS:-$(nproc)}" Zendry_Export >&2
exec "$build/bin/Zendry_Export" "$@"
