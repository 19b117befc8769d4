#!/usr/bin/env python3
"""Fails when README.md or a page of docs/ names a path of the repository
that does not exist.

A path is a word with a slash whose first part is a top-level entry of the
repository (`Platform/UIKit/UIView.h`, `tests/fixtures/apps/sample`,
`scripts/test.sh`). Words holding a placeholder (`<data-dir>/Backend`,
`$root/...`, `{a,b}`) are not paths of the tree; a `*` is matched as a glob.
Prints each missing path as `page:line: path`, and exits 1 if there is any.
"""
import argparse
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# A path-like word: letters, digits and the punctuation file names use here.
WORD = re.compile(r"[A-Za-z0-9_.+*\-/]+(?:/[A-Za-z0-9_.+*\-]*)+")
# Words that stand for something the tree does not hold.
PLACEHOLDER = re.compile(r"[<>${}]")
# Folders that only a build or a run makes.
MADE_LATER = ("build/", "build-san/", "build-own/")


def pages():
    files = subprocess.run(["git", "ls-files", "README.md", "docs"], cwd=ROOT,
                           capture_output=True, text=True, check=True).stdout.split()
    return [f for f in files if f.endswith(".md")]


def top_entries():
    files = subprocess.run(["git", "ls-files"], cwd=ROOT, capture_output=True, text=True,
                           check=True).stdout.split("\n")
    return {f.split("/", 1)[0] for f in files if f}


def exists(path):
    path = os.path.join(ROOT, path.rstrip("/"))
    if "*" in path:
        return bool(glob.glob(path))
    # A class is often named by its header and source without a suffix, and a
    # bench or tool by its source.
    return any(os.path.exists(path + suffix) for suffix in ("", ".h", ".cpp"))


def ignored(path):
    """Paths the tree ignores (`.gitignore`) are made by a run, not kept."""
    # Asked as a folder too: a rule like `/node_modules/` matches only folders.
    return any(subprocess.run(["git", "check-ignore", "-q", "--no-index", p], cwd=ROOT).returncode == 0
               for p in (path, path + "/"))


def main():
    argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    tops = top_entries()
    missing = []
    for page in pages():
        with open(os.path.join(ROOT, page), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                for match in WORD.finditer(line):
                    word = match.group(0).rstrip(".")
                    start, end = match.span()
                    # A word glued to a placeholder is a pattern, not a path.
                    if PLACEHOLDER.search(line[max(0, start - 1):end + 1]):
                        continue
                    if word.startswith(MADE_LATER) or "//" in word:
                        continue
                    if word.split("/", 1)[0] not in tops:
                        continue
                    if not exists(word) and not ignored(word):
                        missing.append(f"{page}:{number}: {word}")
    for entry in missing:
        print(entry)
    if missing:
        print(f"{len(missing)} path(s) named in the docs do not exist", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
