"""What the checks over a configured build share (imported by
check-own-compile.py and check-tidy.py): the compiler they parse with, the
sources of its translation units, their count of jobs, and a pool that runs
their compiles side by side.

Jobs start in the order given, `workers` at a time. With `yield_while`, a
job that starts while that file exists starts at the lowest priority
(nice 19), so that it takes only the CPU time other work leaves; one that
starts once it is gone runs at the check's own priority. CI starts its
checks beside its build and tests this way and removes the file when those
are done: the rest of the checks then take their share of the cores, where
checks started whole at the lowest priority would get next to none of a
machine that other work keeps busy (the priority of a running process is
not raised again without privileges, so it is chosen anew for each job).
"""
import argparse
import concurrent.futures
import os
import re
import resource
import subprocess

UNITY_INCLUDE = re.compile(r'^#include\s+"([^"]+)"', re.M)
# Both checks parse with clang, on the build's g++ flags: g++-only warning
# options mean nothing to it, and its brace warning takes the tables of
# nested aggregates written here for faults.
CLANG = "clang++-16"
CLANG_C = "clang-16"
CLANG_FLAGS = ("-Wno-unknown-warning-option", "-Wno-missing-braces")


def sources_of(entry):
    """The sources a compile_commands.json entry compiles: itself, or the
    sources its unity batch includes."""
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if os.sep + "Unity" + os.sep in path and os.path.basename(path).startswith("unity_"):
        with open(path, encoding="utf-8") as f:
            return [os.path.normpath(p) for p in UNITY_INCLUDE.findall(f.read())]
    return [path]


def positive(text):
    """A count above 0 (an argparse type)."""
    try:
        value = int(text)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError(f"{text!r} is not a whole number above 0")
    return value


def cpu_seconds():
    """The CPU time (user and system) of the processes this one has waited
    for."""
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


def run(jobs, workers, cwd, yield_while=None):
    """Runs the (name, command) jobs; yields (name, status, output) as each
    ends."""

    def one(job):
        name, command = job
        if yield_while and os.path.exists(yield_while):
            command = ["nice", "-n", "19", *command]
        result = subprocess.run(command, capture_output=True, text=True, cwd=cwd)
        return name, result.returncode, result.stdout + result.stderr

    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for done in concurrent.futures.as_completed([pool.submit(one, job) for job in jobs]):
            yield done.result()
