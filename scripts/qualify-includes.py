#!/usr/bin/python3
"""Rewrites every quoted include of a file of the tree to its path from the
top of the tree, so that an include names its library and folder
(`#include "VXFCore/Models/VXModel/VXModel.h"`, `#include
"Platform/UIKit/UIView.h"`) and a reader sees the layer at the include line.

An include is resolved as the compiler did before the rewrite (see
scripts/check-layers.py): the including file's folder, the top of the tree,
then the folders of the libraries in docs/layers.md, the including file's own
library and those it links first. Includes of files outside the tree (system
and third-party headers) are left as they are. A `__has_include("...")` test
is rewritten as the include it tests.

It also makes the top of the tree the one include directory of the tree in
the CMake files: in `target_include_directories`, a folder of the tree
(`${CMAKE_CURRENT_SOURCE_DIR}`, `${PROJECT_SOURCE_DIR}/Zendry_Export`)
becomes `${PROJECT_SOURCE_DIR}`, so that only the qualified form is found.

With `--moves FILE` it also follows files that were moved: FILE lists one
move a line, the old path from the top of the tree, a tab and the new path,
and an include naming an old path is rewritten to the new one (run it after a
merge that brings includes of files that have since moved).

Running it again changes nothing.

  scripts/qualify-includes.py                 rewrite the tracked sources in place
  scripts/qualify-includes.py --check         list what would change; fail if any
  scripts/qualify-includes.py --moves FILE    also rewrite includes of moved files
"""
import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
check_layers = __import__("check-layers")

INCLUDE_LINE = check_layers.INCLUDE
# The other place a quoted name of a header stands: a test for it.
HAS_INCLUDE = re.compile(r'__has_include\s*\(\s*"([^"]+)"\s*\)')


def read_moves(path):
    """old path -> new path, from a file of `old<TAB>new` lines."""
    moves = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 2:
                sys.exit(f"{path}:{number}: expected an old path, a tab and a new path")
            moves[parts[0]] = parts[1]
    return moves


def rewrite(tree, path, moves=None):
    """The file's text with its includes qualified, and how many changed."""
    with open(os.path.join(check_layers.ROOT, path), encoding="utf-8", errors="surrogateescape") as f:
        lines = f.readlines()
    changed = 0
    for i, line in enumerate(lines):
        spans = []
        m = INCLUDE_LINE.match(line)
        if m:
            spans.append(m.span(1))
        spans.extend(h.span(1) for h in HAS_INCLUDE.finditer(line))
        for start, end in reversed(spans):
            target = line[start:end]
            resolved = (moves or {}).get(target) or tree.resolve(path, target)
            if resolved is None or resolved == target:
                continue
            line = line[:start] + resolved + line[end:]
            changed += 1
        lines[i] = line
    return "".join(lines), changed


CMAKE_INCLUDE_CALL = re.compile(r"target_include_directories\((?:[^()]|\$<[^>]*>|\$\{[^}]*\})*\)")
TREE_FOLDER = re.compile(r"\$\{CMAKE_CURRENT_SOURCE_DIR\}(?:/[\w./-]+)?|\$\{PROJECT_SOURCE_DIR\}/[\w./-]+")


def rewrite_cmake(path):
    """The CMake file's text with its include directories of the tree made
    the top of the tree, and how many changed."""
    with open(os.path.join(check_layers.ROOT, path), encoding="utf-8") as f:
        text = f.read()
    changed = 0

    def call(m):
        nonlocal changed
        new = TREE_FOLDER.sub("${PROJECT_SOURCE_DIR}", m.group(0))
        changed += new != m.group(0)
        return new

    return CMAKE_INCLUDE_CALL.sub(call, text), changed


def cmake_files():
    out = subprocess.run(["git", "ls-files", "-z", "CMakeLists.txt", "*/CMakeLists.txt", "*.cmake"],
                         cwd=check_layers.ROOT, capture_output=True, check=True).stdout
    return [p for p in out.decode().split("\0") if p]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="list what would change; fail if any")
    parser.add_argument("--moves", metavar="FILE", help="also rewrite includes of the files FILE lists as moved")
    options = parser.parse_args(argv)
    if options.moves and not os.path.isfile(options.moves):
        parser.error(f"--moves {options.moves}: no such file")
    libraries, layers = check_layers.read_tables()
    files = check_layers.tracked_sources()
    tree = check_layers.Tree(libraries, layers, files)
    only_check = options.check
    moves = read_moves(options.moves) if options.moves else None
    total = 0
    for path in files:
        text, changed = rewrite(tree, path, moves)
        if not changed:
            continue
        total += changed
        if only_check:
            print(f"{path}: {changed} include(s) to qualify")
        else:
            with open(os.path.join(check_layers.ROOT, path), "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write(text)
    for path in cmake_files():
        text, changed = rewrite_cmake(path)
        if not changed:
            continue
        total += changed
        if only_check:
            print(f"{path}: {changed} include directory call(s) to make the top of the tree")
        else:
            with open(os.path.join(check_layers.ROOT, path), "w", encoding="utf-8") as f:
                f.write(text)
    if only_check and total:
        return 1
    print(f"qualify-includes: {total} include(s) {'to qualify' if only_check else 'qualified'}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
