#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests: one ctest
# entry per test executable (the end-to-end tests dealt over four), each
# test's result printed.
#   scripts/test.sh [OPTION ...]
#     -R, --tests-regex REGEX     only the entries whose name matches REGEX
#     -E, --exclude-regex REGEX   leave out the entries whose name matches
#     -j, --parallel N            build and run N at a time (default: VX_JOBS,
#                                 else every core)
#     -N, --show-only             list the entries, run none
#     --rerun-failed              only the entries that failed last time
#     --repeat until-fail:N|until-pass:N|after-timeout:N
#     --timeout SECONDS           the longest an entry may run
#     --stop-on-failure           stop at the first entry that fails
#   VX_SANITIZE=ON scripts/test.sh  ASan + UBSan build in build-san/
#   VX_UNITY=OFF scripts/test.sh    file by file instead of unity batches
#   VX_WERROR=ON scripts/test.sh    warnings as errors (CI)
#   VX_BUILD_DIR=DIR, VX_BUILD_BENCH=OFF, VX_JOBS=N: where, whether the
#   benchmarks, how many jobs
# The presets in CMakePresets.json (plain, sanitizer, ci) configure the same.
# One test or a group of them runs from its executable after a build:
#   build/bin/Zendry_ExportTests --gtest_filter='RunawayCalls.*'
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: scripts/test.sh [-R REGEX] [-E REGEX] [-j N] [-N] [--rerun-failed] [--repeat MODE:N]
                       [--timeout SECONDS] [--stop-on-failure]   (--help says more)"

san=${VX_SANITIZE:-OFF}
build=${VX_BUILD_DIR:-$root/build}
[ "$san" = ON ] && build=${VX_BUILD_DIR:-$root/build-san}
jobs=${VX_JOBS:-$(nproc)}

# The arguments are checked before anything is installed or built: ctest
# would take an option it does not know for nothing and run every entry.
refuse() {
  echo "scripts/test.sh: $1" >&2
  echo "$usage" >&2
  exit 2
}
count() {
  [[ $2 =~ ^[1-9][0-9]*$ ]] || refuse "$1 takes a whole number above 0, not '$2'"
}
selection=()
while [ $# -gt 0 ]; do
  option=$1
  shift
  case "$option" in
    -h | --help)
      sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//p}' "$0"
      exit 0
      ;;
    -R | --tests-regex | -E | --exclude-regex | -j | --parallel | --repeat | --timeout)
      [ $# -gt 0 ] || refuse "$option needs a value"
      value=$1
      shift
      case "$option" in
        -j | --parallel) count "$option" "$value" && jobs=$value ;;
        --timeout) count "$option" "$value" && selection+=("$option" "$value") ;;
        --repeat)
          [[ $value =~ ^(until-fail|until-pass|after-timeout):[1-9][0-9]*$ ]] ||
            refuse "--repeat takes until-fail:N, until-pass:N or after-timeout:N, not '$value'"
          selection+=("$option" "$value")
          ;;
        *) selection+=("$option" "$value") ;;
      esac
      ;;
    -j?*) count -j "${option#-j}" && jobs=${option#-j} ;;
    -N | --show-only | --rerun-failed | --stop-on-failure) selection+=("$option") ;;
    --gtest*)
      shown=${build#"$PWD"/}
      refuse "$option is an option of a test executable, not of this script.
One test or a group of them runs from its executable once built (--gtest_list_tests lists the names):
  $shown/bin/Zendry_ExportTests --gtest_filter='RunawayCalls.*'
and scripts/test.sh -R Zendry_ExportTests builds everything and runs that executable's entries alone."
      ;;
    -*) refuse "unknown option $option" ;;
    *) refuse "'$option' is no option; -R '$option' runs the entries whose name matches it" ;;
  esac
done

"$root/scripts/install-deps.sh"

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
# The console interleaves the entries that run at once: after a failure,
# the reasons of each failed entry are printed again at the end, whole.
status=0
ctest -V --output-on-failure --no-tests=error -j "$jobs" "${selection[@]}" || status=$?
if [ $status -ne 0 ]; then
  /usr/bin/python3 "$root/scripts/failure-summary.py" "$build" || true
fi
exit $status
