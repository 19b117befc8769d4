"""The command lines of the bench scripts. Each script states its usage in
its docstring (a "Usage: ..." line); an argument that is missing or wrong
(a path that is no bench, a count that is not a whole number above 0)
prints that usage and what is wrong on standard error and ends the script
with status 2 before anything runs; --help prints the docstring."""
import argparse
import os
import shutil
import sys


def parser(doc=None):
    """An argument parser whose usage is the "Usage:" line of `doc` (by
    default the running script's docstring) and whose help is the rest."""
    if doc is None:
        doc = sys.modules["__main__"].__doc__ or ""
    usage = None
    description = []
    for line in doc.splitlines():
        if line.startswith("Usage:") and usage is None:
            usage = line.split(":", 1)[1].strip()
        else:
            description.append(line)
    return argparse.ArgumentParser(usage=usage, description="\n".join(description).strip(),
                                   formatter_class=argparse.RawDescriptionHelpFormatter)


def executable(path):
    """A path to an executable file (argparse type)."""
    if not os.path.isfile(path) or not os.access(path, os.X_OK):
        raise argparse.ArgumentTypeError(
            f"{path} is no executable file (the benchmarks build into build/bin, VX_BUILD_BENCH=ON)")
    return path


def program(name):
    """A program by path or by name on PATH (argparse type)."""
    if not shutil.which(name):
        raise argparse.ArgumentTypeError(f"{name} is no program that can be run here")
    return name


def count(text):
    """A whole number above 0 (argparse type)."""
    try:
        value = int(text)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError(f"{text!r} is not a whole number above 0")
    return value


def existing_file(path):
    """A path to a file that exists (argparse type)."""
    if not os.path.isfile(path):
        raise argparse.ArgumentTypeError(f"{path}: no such file")
    return path


def folder_holding(*names, hint=""):
    """An argparse type: a folder holding each of `names` (files, paths
    relative to it); `hint` follows the message when one is missing."""
    def check(path):
        if not os.path.isdir(path):
            raise argparse.ArgumentTypeError(f"{path}: no such folder")
        missing = [name for name in names if not os.path.isfile(os.path.join(path, name))]
        if missing:
            raise argparse.ArgumentTypeError(f"{path} holds no {', '.join(missing)}{hint}")
        return path
    return check


def build_holding(*programs):
    """An argparse type: a build folder with each of `programs` in its bin/."""
    return folder_holding(*(f"bin/{name}" for name in programs),
                          hint=": name a build of the app with the benchmarks (VX_BUILD_BENCH=ON)")


def bench_arguments(**counts):
    """The command line BENCH [COUNT ...] of a script that runs one bench:
    the bench's path, then each of `counts` in their order (the value given
    is its default; the name in capitals is the one its usage shows)."""
    arguments = parser()
    arguments.add_argument("bench", metavar="BENCH", type=executable)
    for name, default in counts.items():
        arguments.add_argument(name, metavar=name.upper(), nargs="?", type=count, default=default)
    values = arguments.parse_args()
    return (values.bench, *(getattr(values, name) for name in counts))
