#!/usr/bin/env bash
# Configures a build folder only when it needs it: when it has no CMake cache
# yet, or when one of the given -DNAME=VALUE options differs from the cache.
# Once configured, the build tool re-runs CMake itself when a CMakeLists.txt
# changes, so a second start skips the configure step (seconds on a loaded
# machine).
#   scripts/configure.sh BUILD_DIR [-DNAME=VALUE ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: scripts/configure.sh BUILD_DIR [-DNAME=VALUE ...]"
case "${1:-}" in
  -h | --help) sed -n '2,7s/^# \{0,1\}//p' "$0"; exit 0 ;;
  "" | -*) echo "$usage" >&2; exit 2 ;;
esac
build=$1
shift
for option in "$@"; do
  case "$option" in -D?*=*) ;; *) echo "$usage" >&2; exit 2 ;; esac
done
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
