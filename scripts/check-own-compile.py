#!/usr/bin/python3
"""Checks that every C++ source and header of the tree compiles on its own.

A unity batch compiles sources one after another in one translation unit,
so a file that misses an include can still build there, on what a
neighbour included before it. This check compiles each file alone, syntax
only (`-fsyntax-only`: parsed and its templates instantiated, no code
generated), with clang (a missing include fails there as it does with g++,
and clang parses faster) and the flags the build gives it:

- a source with its own command of `compile_commands.json`, or, in a unity
  build, the command of the batch that includes it;
- a header as the only include of an empty source, with the flags of the
  nearest source of the build (the same folder, else the closest one);
- a source the build does not compile (the fuzz targets without
  `VX_FUZZ`) with the flags of the nearest source, as a header is.

What is proven already is not compiled again: a header that is the first
line a source includes is compiled alone by that source's check, and with
--built (BUILD_DIR has just been built) a source that the build compiled
alone (the first of each unity batch, one outside the batches, every
source of a file-by-file build) is left out. Every file that does not
compile on its own is printed with the compiler's messages, and the check
fails.

  scripts/check-own-compile.py [--built] [--yield-while FILE] [BUILD_DIR [FILE ...]] [-j JOBS]
      BUILD_DIR: a configured build (default build/); FILE: check only these;
      JOBS: compiles at a time (default VX_JOBS, else every core it may use);
      --yield-while: compiles started while that file exists run at the
      lowest priority (scripts/check_jobs.py)
"""
import argparse
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

import check_jobs

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIRST_DIRECTIVE = re.compile(r'^[ \t]*#[ \t]*(\w+)[ \t]*(?:"([^"]+)")?', re.M)
HEADER_ENDINGS = (".h", ".hpp")
SOURCE_ENDINGS = (".cpp", ".cc", ".c")
# Options that name the output or its dependency file: a syntax-only compile
# writes neither.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD"}


def compile_flags(entry):
    """The check's compiler and the options of one compile_commands.json
    entry, without its source and outputs."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    flags = []
    skip = False
    for word in words[1:]:
        if skip:
            skip = False
        elif word in DROPPED_WITH_VALUE:
            skip = True
        elif word in DROPPED or os.path.normpath(os.path.join(entry["directory"], word)) == source:
            continue
        else:
            flags.append(word)
    # The build's compiler, and a launcher (ccache) in front of it, are left out.
    if os.path.basename(words[0]) == "ccache":
        flags = flags[1:]
    # clang's own flags go last, so that the build's -Wall does not undo them.
    return (check_jobs.CLANG_C if source.endswith(".c") else check_jobs.CLANG, *flags, *check_jobs.CLANG_FLAGS)


def tracked_files():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "--", *("*" + e for e in HEADER_ENDINGS + SOURCE_ENDINGS)],
                         check=True, capture_output=True, text=True).stdout
    return [os.path.join(ROOT, p) for p in out.split("\0") if p]


def first_include(source, flags):
    """The file a source's first preprocessor line includes, when that line
    is a quoted include found in the source's folder or an -I folder."""
    with open(source, encoding="utf-8", errors="replace") as f:
        match = FIRST_DIRECTIVE.search(f.read())
    if not match or match.group(1) != "include" or not match.group(2):
        return None
    folders = [os.path.dirname(source)] + [w[2:] for w in flags if w.startswith("-I") and len(w) > 2]
    for folder in folders:
        candidate = os.path.normpath(os.path.join(folder, match.group(2)))
        if os.path.isfile(candidate):
            return candidate
    return None


def nearest_flags(path, flags_by_source):
    """The flags of the source of the build closest to path: in its folder,
    else in the folder sharing the longest part of its path; among sources
    as close, one that has the tree's root on its include path, as the
    tree's files include each other by their paths from there (a source of
    the build's own support, such as the sanitizer's options, has not)."""
    folder = os.path.dirname(path)
    best, best_rank = None, (-1, False)
    for source, flags in flags_by_source.items():
        rank = (len(os.path.commonpath([folder, os.path.dirname(source)])), "-I" + ROOT in flags)
        if rank > best_rank:
            best, best_rank = flags, rank
    return best


def jobs_planned(build, only=None, built=False):
    """The compiles to run, and how many files need none: the headers that
    are a source's first include, and with built the sources the build
    compiled alone (each batch's first, a source outside batches). None
    when the build compiles no source of this tree."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    flags_by_source = {}
    compiled_alone = set()
    for entry in entries:
        flags = compile_flags(entry)
        sources = check_jobs.sources_of(entry)
        if sources:
            compiled_alone.add(sources[0])
        for source in sources:
            if source.startswith(ROOT + os.sep):
                flags_by_source[source] = flags
    if not flags_by_source:
        return None, 0
    covered = set()
    for source, flags in flags_by_source.items():
        header = first_include(source, flags)
        if header:
            covered.add(header)
    if built:
        covered |= compiled_alone
    jobs = []
    if only:
        covered = set()
    for path in only or tracked_files():
        if path in covered:
            continue
        if path in flags_by_source:
            flags = flags_by_source[path]
            jobs.append((path, [*flags, "-fsyntax-only", path]))
        else:
            flags = list(nearest_flags(path, flags_by_source))
            if path.endswith(".c"):
                # Not compiled by this build: checked as C, with the C
                # compiler and without the C++ standard.
                c_flags = [w for w in flags[1:] if not w.startswith("-std=c++")]
                jobs.append((path, [check_jobs.CLANG_C, *c_flags, "-fsyntax-only", "-x", "c", path]))
            elif path.endswith(SOURCE_ENDINGS):
                # Not compiled by this build: checked as a C++ file all the same.
                jobs.append((path, [*flags, "-fsyntax-only", "-x", "c++", path]))
            else:
                # Included into an empty file, as a source including only it
                # would: compiled as the main file, the compiler would take
                # its #pragma once for a mistake.
                jobs.append((path, [*flags, "-fsyntax-only", "-x", "c++", "-include", path, "/dev/null"]))
    # The largest files first, so that the last ones to finish are short.
    jobs.sort(key=lambda job: os.path.getsize(job[0]), reverse=True)
    return jobs, len(covered)


def configured_from(build):
    """The source tree a configured build was made from (its CMake cache),
    or None when the cache does not say."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("CMAKE_HOME_DIRECTORY:"):
                    return line.split("=", 1)[1].strip() or None
    except OSError:
        pass
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("files", nargs="*", help="check only these files")
    parser.add_argument("--built", action="store_true",
                        help="BUILD_DIR has just been built: what it compiled alone is not compiled again")
    parser.add_argument("-j", "--jobs", type=check_jobs.positive,
                        default=os.environ.get("VX_JOBS", len(os.sched_getaffinity(0))))
    parser.add_argument("--yield-while", metavar="FILE",
                        help="compiles started while FILE exists run at the lowest priority")
    args = parser.parse_args()
    if not shutil.which(check_jobs.CLANG):
        parser.error(f"{check_jobs.CLANG} is missing: scripts/install-deps.sh installs it (clang-16)")
    if not os.path.isfile(os.path.join(args.build, "compile_commands.json")):
        parser.error(f"no compile_commands.json in {args.build}: configure it first (scripts/configure.sh BUILD_DIR)")
    if (source := configured_from(args.build)) and os.path.realpath(source) != os.path.realpath(ROOT):
        parser.error(f"{args.build} is a build of {source}, not of this tree ({ROOT}): "
                     f"name a build configured from it (scripts/configure.sh BUILD_DIR)")
    files = [os.path.abspath(f) for f in args.files]
    for path in files:
        if not path.endswith(HEADER_ENDINGS + SOURCE_ENDINGS):
            parser.error(f"{os.path.relpath(path)} is no C++ source or header")
        if not os.path.isfile(path):
            parser.error(f"{os.path.relpath(path)}: no such file")
        if not path.startswith(ROOT + os.sep):
            parser.error(f"{os.path.relpath(path)} is not in this tree ({ROOT})")
    jobs, covered = jobs_planned(os.path.abspath(args.build), files, args.built)
    if jobs is None:
        parser.error(f"{args.build} compiles no source of this tree ({ROOT}): name a build configured from it")
    failed = []
    for path, status, output in check_jobs.run(jobs, args.jobs, ROOT, args.yield_while):
        if status != 0:
            failed.append(path)
            print(f"{os.path.relpath(path, ROOT)}: does not compile on its own\n{output}", flush=True)
    print(f"{len(jobs)} files compiled on their own ({covered} more were compiled alone by a source or the build), "
          f"{len(failed)} failed; {check_jobs.cpu_seconds():.0f} CPU-seconds")
    if failed:
        for path in sorted(failed):
            print(f"  {os.path.relpath(path, ROOT)}")
        sys.exit(1)


if __name__ == "__main__":
    main()
