#!/usr/bin/env python3
"""Prints, for each test executable that failed in ctest's last run, the
lines that say why: each failed case's failure messages, a sanitizer's
report, and the last lines the executable printed (a crash or a hang shows
there). ctest's own log keeps each executable's output whole, where the
console interleaves the ones that run at once.

  scripts/failure-summary.py BUILD_DIR
"""
import re
import sys
from pathlib import Path

# A line that opens a reason, and how many lines after it may belong to it
# (up to the next line of the test framework's own, "[...").
REASONS = [
    (re.compile(r": Failure$"), 12),
    (re.compile(r"^\[  FAILED  \] \S+ \("), 0),
    (re.compile(r"ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:"), 12),
    (re.compile(r"Fatal error|terminate called|Segmentation fault|Aborted"), 2),
]
TAIL = 15  # last lines shown of an executable that failed
MOST = 400  # lines shown in all


def failed_outputs(log: str):
    """(name, output lines) of each test that did not pass."""
    for block in re.split(r"^-{58}\n(?=\d+/\d+ Testing: )", log, flags=re.M):
        name = re.search(r"^\d+/\d+ Testing: (.+)$", block, re.M)
        output = re.search(r"^Output:\n-{58}\n(.*?)^<end of output>$", block, re.S | re.M)
        if not name or not output or re.search(r"^Test Passed\.$", block, re.M):
            continue
        yield name.group(1), output.group(1).splitlines()


def reasons(lines):
    shown = []
    index = 0
    while index < len(lines):
        for pattern, after in REASONS:
            if pattern.search(lines[index]):
                end = index + 1
                while end < len(lines) and end <= index + after and not lines[end].startswith("["):
                    end += 1
                shown.extend(lines[index:end])
                index = end - 1
                break
        index += 1
    return shown


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    log_path = Path(sys.argv[1]) / "Testing" / "Temporary" / "LastTest.log"
    try:
        log = log_path.read_text(errors="replace")
    except OSError as error:
        print(f"failure summary: cannot read {log_path}: {error.strerror}", file=sys.stderr)
        return 1
    printed = 0
    for name, lines in failed_outputs(log):
        summary = [f"== {name} failed"] + reasons(lines) + [f"-- its last {TAIL} lines:"] + lines[-TAIL:]
        for line in summary:
            if printed == MOST:
                print("(the rest is in " + str(log_path) + ")")
                return 0
            print(line)
            printed += 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
