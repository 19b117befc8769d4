#!/usr/bin/env bash
# Fails every part of the app's code in turn, in both forms, over every
# fixture app with a journey (tests/fixtures/injection), and checks each run
# against the app's clean run (tests/Zendry_Export/FailureInjectionEndToEndTests.cpp).
# A test run samples the parts; this runs them all.
#   scripts/inject-failures.sh [APP ...]   (default: every app)
#   VX_BUILD_DIR=DIR: the build to use (default: build, made if missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in -h | --help) sed -n '2,7s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
filter='Apps/FailureInjection.*'
if [ $# -gt 0 ]; then
  filter=
  for app in "$@"; do
    if [ ! -f "$root/tests/fixtures/injection/$app.txt" ]; then
      known=$(cd "$root/tests/fixtures/injection" && ls -- *.txt | sed 's/\.txt$//' | tr '\n' ' ')
      echo "inject-failures: no journey for app '$app' (known: ${known% })" >&2
      exit 2
    fi
    filter+="${filter:+:}Apps/FailureInjection.*/${app//-/_}"
  done
fi
build=${VX_BUILD_DIR:-$root/build}
if [ ! -x "$build/bin/Zendry_ExportTests" ]; then
  "$root/scripts/install-deps.sh"
  "$root/scripts/configure.sh" "$build" -DVX_BUILD_TESTS=ON
  cmake --build "$build" -j "$(nproc)" --target Zendry_ExportTests Zendry_Export
fi
mkdir -p "$build/test-tmp"
start=$SECONDS
status=0
VX_INJECTION_RUNS=all VX_TEST_TMP="$build/test-tmp" "$build/bin/Zendry_ExportTests" --gtest_filter="$filter" || status=$?
echo "== every part of every app failed in turn in $((SECONDS - start)) s"
exit $status
