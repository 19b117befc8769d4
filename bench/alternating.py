"""The driver the compare_*.py scripts share: our bench and its Python
anchor run on the same data, alternating round by round in one run (a
shared, noisy machine slows both alike), with a fresh temporary folder as
the last argument: one per round, where our bench writes the data its
anchor then reads, or one per run with `share_folder=False`. Each side prints "name value" pairs; the
medians are printed side by side."""
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"


def parse(text):
    out = text.split()
    return {out[i]: out[i + 1] for i in range(0, len(out), 2)}


def run(command, folder=None):
    """One run of a side in `folder`, else in a fresh one: its printed pairs."""
    if folder is None:
        with tempfile.TemporaryDirectory() as fresh:
            return run(command, fresh)
    return parse(subprocess.run(command + [folder], check=True, capture_output=True, text=True).stdout)


def python_side(script, *args):
    return [PYTHON, os.path.join(HERE, script), *args]


def same(*keys):
    """A check that both sides printed the same values under `keys`."""
    def check(a, b):
        mine, theirs = tuple(a[k] for k in keys), tuple(b[k] for k in keys)
        return None if mine == theirs else f"the two sides differ in {', '.join(keys)}: {mine} against {theirs}"
    return check


def alternate(ours_command, python_command, rounds, check=None, share_folder=True):
    """Runs both sides `rounds` times, ours first in each round; stops the
    script when `check` finds the two disagree. Answers both lists of
    outputs."""
    ours, theirs = [], []
    for _ in range(rounds):
        if share_folder:
            with tempfile.TemporaryDirectory() as folder:
                a, b = run(ours_command, folder), run(python_command, folder)
        else:
            a, b = run(ours_command), run(python_command)
        if check and (problem := check(a, b)):
            sys.exit(problem)
        ours.append(a)
        theirs.append(b)
    return ours, theirs


def median(outputs, name):
    return statistics.median(float(out[name]) for out in outputs)


def print_ratio(name, count, ours, theirs, target=None, width=12, decimals=2):
    """One line: both medians in ms and ours/python, with the target."""
    o, t = median(ours, name), median(theirs, name)
    goal = f"(target <= {target})" if target else ""
    print(f"{name:{width}} n={count}  ours {o * 1000:8.{decimals}f} ms  python {t * 1000:8.{decimals}f} ms  "
          f"ours/python {o / t:5.2f}x {goal}")

