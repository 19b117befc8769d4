#!/usr/bin/env python3
"""Lists every named place of failure injection from the sources, without
running an app: each `FailureInjection::NativePlace` a native frame sets
where it calls the app's code (docs/failure-injection.md, "Places").

Prints one place a line, sorted by name: `NAME<TAB>FILE:LINE`. Fails (exit 1,
each fault on standard error as `FILE:LINE: ...`) when a place's name is not
one string literal (adjacent literals are joined), when a name is used at two
call sites, or when a name is empty or holds " (" or ", within" (which the
switch's output uses to say what is around a place).

  scripts/list-injection-places.py            the listing
  scripts/list-injection-places.py --names    the names only
  scripts/list-injection-places.py --table BUILD
      runs every journey of tests/fixtures/injection once with
      VX_FAIL_PART=count on BUILD/bin/Zendry_Export, and rewrites the table
      of places in docs/failure-injection.md: each place and the journeys
      that reach it
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The folders of the native code; tests, benchmarks and fuzz targets set no places.
FOLDERS = ("Platform", "VXFCore", "VXFBackend", "VXFPlugins", "VXFMethodsFoundation",
           "VXFClassTypeDisplayableNameHelper", "VXFVXViewUpdateFromVXVariableProtocol",
           "Zendry_Export", "logging")
# Where the class is declared: its examples are no places.
DECLARED_IN = "Platform/Runtime/FailureInjection.h"

LITERAL = r'"(?:[^"\\\n]|\\.)*"'
PLACE = re.compile(r"\bNativePlace\s+\w+\s*[({]\s*((?:" + LITERAL + r"\s*)+)[)}]")
TOKEN = re.compile(r"\bNativePlace\b")
DOC = os.path.join(ROOT, "docs", "failure-injection.md")
TABLE_START = "<!-- places: made by scripts/list-injection-places.py --table -->"
TABLE_END = "<!-- end of places -->"


def sources():
    files = subprocess.run(["git", "ls-files", "--", *FOLDERS], cwd=ROOT, capture_output=True, text=True,
                           check=True).stdout.split("\n")
    return [f for f in files if f.endswith((".cpp", ".h")) and f != DECLARED_IN]


def without_comments(text):
    """The text with its comments blanked (lines kept), literals left whole."""
    out = []
    i = 0
    while i < len(text):
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = len(text) if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = len(text) if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif text[i] == '"':
            match = re.compile(LITERAL).match(text, i)
            end = match.end() if match else i + 1
            out.append(text[i:end])
            i = end
        elif text[i] == "'" and re.match(r"'(?:[^'\\\n]|\\.)'", text[i:]):
            end = i + len(re.match(r"'(?:[^'\\\n]|\\.)'", text[i:]).group(0))
            out.append(text[i:end])
            i = end
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def literal_value(literals):
    parts = re.findall(LITERAL, literals)
    return "".join(bytes(p[1:-1], "utf-8").decode("unicode_escape") for p in parts)


def places():
    """[(name, file, line)] and the faults found."""
    found, faults = [], []
    for path in sources():
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            text = without_comments(f.read())
        read = set()
        for match in PLACE.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            read.add(match.start())
            name = literal_value(match.group(1))
            for bad in (" (", ", within"):
                if bad in name:
                    faults.append(f"{path}:{line}: the place '{name}' holds '{bad}'")
            if not name.strip():
                faults.append(f"{path}:{line}: a place without a name")
            found.append((name, path, line))
        for token in TOKEN.finditer(text):
            if token.start() in read:
                continue
            line = text.count("\n", 0, token.start()) + 1
            # The class's own definition (FailureInjection.cpp) names no place.
            following = text[token.end():token.end() + 2]
            if following.startswith("::") or following.startswith("&") or following.startswith("("):
                continue
            faults.append(f"{path}:{line}: a NativePlace whose name is not one string literal")
    by_name = {}
    for name, path, line in found:
        by_name.setdefault(name, []).append(f"{path}:{line}")
    for name, sites in sorted(by_name.items()):
        if len(sites) > 1:
            faults.append(f"{sites[1]}: the place '{name}' is named at {len(sites)} call sites: {', '.join(sites)}")
    return sorted(found), faults


def journeys():
    folder = os.path.join(ROOT, "tests", "fixtures", "injection")
    return sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".txt"))


def count_run(build, name):
    """The named place of every part of the journey's count run."""
    with tempfile.TemporaryDirectory(prefix="zendry-places-") as folder:
        data = os.path.join(folder, "data")
        arguments, script = [], []
        with open(os.path.join(ROOT, "tests", "fixtures", "injection", name + ".txt"), encoding="utf-8") as f:
            for line in f.read().split("\n"):
                line = line.replace("@ROOT@", ROOT).replace("@DATA@", data)
                if line.startswith("#options:"):
                    arguments += line[len("#options:"):].split()
                elif line.startswith("#data: "):
                    shutil.copytree(line[len("#data: "):], data, dirs_exist_ok=True)
                elif not line.startswith("#"):
                    script.append(line)
        command = [os.path.join(build, "bin", "Zendry_Export"), "--virtual-clock", "--data-dir", data]
        if name != "delivered":
            command += ["--bundle", os.path.join(ROOT, "tests", "fixtures", "apps", name)]
        script_file = os.path.join(folder, "script.txt")
        with open(script_file, "w", encoding="utf-8") as f:
            f.write("\n".join(script))
        command += arguments + ["--script", script_file]
        run = subprocess.run(command, cwd=folder, capture_output=True, text=True, timeout=300,
                             env={**os.environ, "VX_FAIL_PART": "count"})
    named = []
    for line in run.stderr.split("\n"):
        match = re.match(r"failure injection: part (\d+) started by (.*)$", line)
        if match:
            named.append((int(match.group(1)), named_place(match.group(2))))
    return name, named


def named_place(starter):
    """"NAMED (THROUGH), within ..." -> NAMED."""
    for cut in (" (", ", within "):
        at = starter.find(cut)
        if at >= 0:
            starter = starter[:at]
    return starter


def spans(parts):
    """[1, 2, 3, 7] -> "1–3, 7"."""
    out, start, prev = [], None, None
    for n in sorted(parts) + [None]:
        if start is not None and (n is None or n != prev + 1):
            out.append(str(start) if start == prev else f"{start}–{prev}")
            start = None
        if n is not None and start is None:
            start = n
        prev = n
    return ", ".join(out)


def write_table(build, listed):
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        runs = list(pool.map(lambda name: count_run(build, name), journeys()))
    reached = {}
    for journey, named in runs:
        for part, place in named:
            reached.setdefault(place, {}).setdefault(journey, []).append(part)
    rows = ["| place | where | journeys: parts started there |", "|---|---|---|"]
    for name, path, line in listed:
        where = reached.get(name, {})
        told = "; ".join(f"{j} {spans(p)}" for j, p in sorted(where.items())) or "none"
        rows.append(f"| {name} | `{path}` | {told} |")
    parts = sum(len(named) for _, named in runs)
    summary = (f"{len(listed)} places named in the code, {sum(1 for n, _, _ in listed if n in reached)} of them "
               f"reached; {len(runs)} journeys, {parts} parts.")
    with open(DOC, encoding="utf-8") as f:
        doc = f.read()
    start, end = doc.find(TABLE_START), doc.find(TABLE_END)
    if start < 0 or end < start:
        sys.exit(f"{DOC}: the markers of the table of places are missing")
    doc = doc[:start + len(TABLE_START)] + "\n" + summary + "\n\n" + "\n".join(rows) + "\n" + doc[end:]
    with open(DOC, "w", encoding="utf-8") as f:
        f.write(doc)
    print(f"Wrote the table of places in docs/failure-injection.md: {summary}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--names", action="store_true", help="print the names only")
    parser.add_argument("--table", metavar="BUILD", help="rewrite the table of places in docs/failure-injection.md")
    options = parser.parse_args()
    listed, faults = places()
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    if options.table:
        write_table(os.path.abspath(options.table), listed)
        return 0
    for name, path, line in listed:
        print(name if options.names else f"{name}\t{path}:{line}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
