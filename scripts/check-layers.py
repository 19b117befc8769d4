#!/usr/bin/python3
"""Checks the include graph of the tree against docs/layers.md.

Every quoted include of a library's file is resolved to a file of the tree
(as the compiler finds it: the including file's folder first, then the
roots of the libraries) and checked:

- a library includes only its own files and those of the libraries it
  links (directly or through them);
- inside a library that has layers, a file includes only files of its own
  layer or of a layer below.

Each include that breaks a rule is printed as
`file:line: include "X" goes from layer A up to layer B` (or, across
libraries, `... from library A to library B, which it does not link`), and
the check fails. The tables it reads are the ones docs/layers.md shows.

  scripts/check-layers.py                 check the tree
  scripts/check-layers.py --graph         print the folder-to-folder edges
"""
import argparse
import functools
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLES = os.path.join(ROOT, "docs", "layers.md")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
INCLUDE_ANYWHERE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c", ".in")


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def names(cell):
    """The backticked names of a table cell."""
    return re.findall(r"`([^`]+)`", cell)


def read_tables(path=TABLES):
    """The libraries (name -> folder, links) and the layers of each library
    (library -> list of (layer name, [folders])), bottom first, read from the
    tables of docs/layers.md. A table is read from its header row: `Library |
    Folder | Links` for the libraries, `Layer | Folders` under a heading
    `### <library>` for a library's layers."""
    libraries = {}
    layers = {}
    heading = None
    header = None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("#"):
                heading = line.lstrip("#").strip().strip("`")
                header = None
                continue
            if not line.startswith("|"):
                header = None
                continue
            row = cells(line)
            if header is None:
                header = [c.lower() for c in row]
                continue
            if set("".join(row)) <= set("-: "):
                continue
            if header[:3] == ["library", "folder", "links"]:
                (name,), (folder,) = names(row[0]), names(row[1])
                libraries[name] = (folder, names(row[2]))
            elif header[:2] == ["layer", "folders"]:
                layers.setdefault(heading, []).append((row[0], names(row[1])))
    for name, (_, links) in libraries.items():
        for linked in links:
            if linked not in libraries:
                sys.exit(f"{path}: library {name} links {linked}, which is not in the table of libraries")
    for library in layers:
        if library not in libraries:
            sys.exit(f"{path}: layers of {library}, which is not in the table of libraries")
    return libraries, layers


def tracked_sources():
    out = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, capture_output=True, check=True).stdout
    return [p for p in out.decode().split("\0") if p.endswith(SOURCE_ENDINGS)]


class Tree:
    def __init__(self, libraries, layers, files):
        self.libraries = libraries
        self.files = set(files)
        # Longest folder first, so a library inside another's folder wins.
        self.library_folders = sorted(((folder, name) for name, (folder, _) in libraries.items()),
                                      key=lambda fl: -len(fl[0]))
        self.links = {name: self._closure(name) for name in libraries}
        self.layer_of_folder = {}
        self.rank = {}
        for library, rows in layers.items():
            for rank, (layer, folders) in enumerate(rows):
                self.rank[(library, layer)] = rank
                for folder in folders:
                    self.layer_of_folder[folder] = (library, layer)
        self.layer_folders = sorted(self.layer_of_folder, key=lambda f: -len(f))

    def _closure(self, name):
        seen, todo = set(), [name]
        while todo:
            for linked in self.libraries[todo.pop()][1]:
                if linked not in seen:
                    seen.add(linked)
                    todo.append(linked)
        return seen

    @staticmethod
    def _under(path, folder):
        return path == folder or path.startswith(folder + "/")

    def library(self, path):
        return self._library_of_folder(os.path.dirname(path))

    @functools.lru_cache(maxsize=None)
    def _library_of_folder(self, folder):
        return next((name for root, name in self.library_folders if self._under(folder, root)), None)

    def layer(self, path):
        """(library, layer) of a file: the layer of the deepest folder listed
        that holds it; None when the file's library has no layers."""
        return self._layer_of_folder(os.path.dirname(path) or ".")

    @functools.lru_cache(maxsize=None)
    def _layer_of_folder(self, here):
        folder = next((f for f in self.layer_folders if self._under(here, f)), None)
        if folder is None:
            return None
        library = self.layer_of_folder[folder][0]
        # A library's own folder, listed, holds its files, not its subfolders:
        # a new folder is placed in the table before it is used.
        if folder == self.libraries[library][0] and here != folder:
            return None
        return self.layer_of_folder[folder]

    def tested_library(self, path):
        """The library whose tests hold the file (tests/<library>/...), or None."""
        parts = path.split("/")
        return parts[1] if len(parts) > 2 and parts[0] == "tests" and parts[1] in self.libraries else None

    def resolve(self, including, target):
        """The file of the tree that `#include "target"` in `including` names,
        or None (a file outside the tree)."""
        here = os.path.normpath(os.path.join(os.path.dirname(including), target))
        if here in self.files:
            return here
        if target in self.files:  # the qualified form
            return target
        own = self.library(including) or self.tested_library(including)
        listed = list(self.libraries)  # the table's order: lower libraries first
        order = ([own] if own else []) + [n for n in listed if n in self.links.get(own, ())] + listed
        for name in order:
            candidate = os.path.normpath(os.path.join(self.libraries[name][0], target))
            if candidate in self.files:
                return candidate
        return None


def includes(path):
    """(line number, included name) of each quoted include of the file."""
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in INCLUDE_ANYWHERE.finditer(text):
        yield text.count("\n", 0, m.start()) + 1, m.group(1)


def check(tree, files):
    problems = []
    for path in files:
        source_library = tree.library(path)
        if source_library is None:
            continue  # tests, benchmarks, fuzz targets, the app: not layered
        for number, target in includes(path):
            resolved = tree.resolve(path, target)
            if resolved is None:
                continue
            target_library = tree.library(resolved)
            if target_library is None:
                problems.append(f'{path}:{number}: include "{target}" goes from library {source_library} '
                                f"to {resolved}, which belongs to no library")
                continue
            if target_library != source_library:
                if target_library not in tree.links[source_library]:
                    problems.append(f'{path}:{number}: include "{target}" goes from library {source_library} '
                                    f"to library {target_library}, which it does not link")
                continue
            a, b = tree.layer(path), tree.layer(resolved)
            if a is None and b is None:
                continue
            if a is None or b is None:
                missing = path if a is None else resolved
                problems.append(f"{missing}: its folder is in no layer of {source_library} (docs/layers.md)")
                continue
            if tree.rank[b] > tree.rank[a]:
                problems.append(f'{path}:{number}: include "{target}" goes from layer {a[1]} up to layer {b[1]}')
    return sorted(set(problems))


def graph(tree, files):
    edges = {}
    for path in files:
        if tree.library(path) is None:
            continue
        for _, target in includes(path):
            resolved = tree.resolve(path, target)
            if resolved and os.path.dirname(resolved) != os.path.dirname(path):
                key = (os.path.dirname(path), os.path.dirname(resolved))
                edges[key] = edges.get(key, 0) + 1
    for (a, b), n in sorted(edges.items()):
        print(f"{a} -> {b} {n}")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--graph", action="store_true", help="print the include edges between folders instead")
    options = parser.parse_args(argv)
    libraries, layers = read_tables()
    files = tracked_sources()
    tree = Tree(libraries, layers, files)
    if options.graph:
        graph(tree, files)
        return 0
    problems = check(tree, files)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} include(s) break the layers of docs/layers.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
