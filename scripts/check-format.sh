#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of
# it (.clang-format); `scripts/check-format.sh --fix` rewrites them instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
case "$*" in
  "" | --fix) ;;
  -h | --help) sed -n '2,3s/^# \{0,1\}//p' "$0"; exit 0 ;;
  *) echo "usage: scripts/check-format.sh [--fix]" >&2; exit 2 ;;
esac
format=$(command -v clang-format-16 || true)
[ -n "$format" ] || { echo "clang-format-16 is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
if [ "${1:-}" = --fix ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" -i
else
  git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror
fi
