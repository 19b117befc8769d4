#!/usr/bin/python3
"""Runs clang-tidy (.clang-tidy) over every translation unit of a build.

Over a configured build's compile commands: in a unity build the batches
parse each header once, so the whole tree costs about as much as a sixth of
a build. Each translation unit with a finding is printed with clang-tidy's
messages, and the check fails.

  scripts/check-tidy.py [--yield-while FILE] [BUILD_DIR] [-j JOBS]
      BUILD_DIR: a configured build (default build/);
      JOBS: translation units at a time (default VX_JOBS, else every core it
      may use); --yield-while: those started while that file exists run at
      the lowest priority (scripts/check_jobs.py)
"""
import argparse
import json
import os
import shutil
import sys

import check_jobs

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIDY = "clang-tidy-16"
EXTRA_ARGUMENTS = tuple("--extra-arg=" + flag for flag in check_jobs.CLANG_FLAGS)


def jobs_planned(build):
    """One clang-tidy run for each translation unit, the largest first, so
    that the last ones to finish are short."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    sized = []
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        size = sum(os.path.getsize(source) for source in check_jobs.sources_of(entry) if os.path.isfile(source))
        sized.append((size, path))
    sized.sort(reverse=True)
    return [(path, [TIDY, "-p", build, "-quiet", *EXTRA_ARGUMENTS, path]) for _, path in sized]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("-j", "--jobs", type=check_jobs.positive,
                        default=os.environ.get("VX_JOBS", len(os.sched_getaffinity(0))))
    parser.add_argument("--yield-while", metavar="FILE",
                        help="translation units started while FILE exists run at the lowest priority")
    args = parser.parse_args()
    if not shutil.which(TIDY):
        parser.error(f"{TIDY} is missing: scripts/install-deps.sh installs it (clang-tidy-16)")
    build = os.path.abspath(args.build)
    if not os.path.isfile(os.path.join(build, "compile_commands.json")):
        parser.error(f"no compile_commands.json in {args.build}: configure it first (scripts/configure.sh BUILD_DIR)")
    jobs = jobs_planned(build)
    failed = []
    for path, status, output in check_jobs.run(jobs, args.jobs, ROOT, args.yield_while):
        if status != 0:
            failed.append(path)
            print(f"{os.path.relpath(path, ROOT)}:\n{output}", flush=True)
    print(f"clang-tidy over {len(jobs)} translation units, {len(failed)} with findings; "
          f"{check_jobs.cpu_seconds():.0f} CPU-seconds")
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    main()
