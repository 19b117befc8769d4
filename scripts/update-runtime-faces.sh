#!/usr/bin/env bash
# Regenerates docs/runtime-faces.md, the catalogue of what every class shows
# the runtime, from the app: builds Zendry_Export, then runs it with
# --print-runtime-faces. Commit the result with the change that made it
# differ (CTest's runtime_faces fails until then).
#   scripts/update-runtime-faces.sh        uses build/ (VX_BUILD_DIR to change)
set -euo pipefail
case "$*" in
  "") ;;
  -h | --help) sed -n '2,6s/^# \{0,1\}//p' "$0"; exit 0 ;;
  *) echo "usage: scripts/update-runtime-faces.sh (no arguments; VX_BUILD_DIR names the build)" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VX_BUILD_DIR:-$root/build}
"$root/scripts/configure.sh" "$build"
cmake --build "$build" --target Zendry_Export -j "${VX_JOBS:-$(nproc)}"
generated=$(mktemp)
trap 'rm -f "$generated"' EXIT
"$build/bin/Zendry_Export" --print-runtime-faces >"$generated"
mv "$generated" "$root/docs/runtime-faces.md"
trap - EXIT
echo "Wrote docs/runtime-faces.md"
