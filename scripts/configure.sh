#!/usr/bin/env bash
# Configures a build folder only when it needs it: when it has no CMake cache
# yet, or when one of the given -DNAME=VALUE options differs from the cache.
# Once configured, the build tool re-runs CMake itself when a CMakeLists.txt
# changes, so a second start skips the configure step (seconds on a loaded
# machine).
#   scripts/configure.sh BUILD_DIR [-DNAME=VALUE ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
cache="$build/CMakeCache.txt"
needed=0
if [ ! -f "$cache" ] || [ ! -f "$build/build.ninja" ]; then
  needed=1
else
  for option in "$@"; do
    name=${option#-D}
    value=${name#*=}
    name=${name%%=*}
    current=$(sed -n "s/^${name}:[A-Z]*=//p" "$cache")
    [ "$current" = "$value" ] || { needed=1; break; }
  done
fi
[ "$needed" -eq 1 ] && cmake -S "$root" -B "$build" -G Ninja "$@"
exit 0
