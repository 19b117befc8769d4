"""Runs backend_filter_bench beside backend_filter_python.py on the same
records, alternating the two in one run, and prints the medians: four
resolved search conditions (one a case-insensitive contains) tested on
10,000 decoded records with the record filter, against a Python list
comprehension applying the same predicates to the same records' JSON
dictionaries; target at least as fast as Python (ours/python <= 1). Both
sides must keep the same records.

Usage: /usr/bin/python3 bench/compare_backend_filter.py build/bin/backend_filter_bench [ROUNDS] [N]
"""
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def parse(text):
    out = text.split()
    return {out[i]: out[i + 1] for i in range(0, len(out), 2)}


def main(bench, rounds, count):
    python = ["/usr/bin/python3", os.path.join(HERE, "backend_filter_python.py")]
    names = ("filter", "filter_cold")
    ours, theirs = {name: [] for name in names}, {name: [] for name in names}
    for _ in range(rounds):
        with tempfile.TemporaryDirectory() as folder:
            a = parse(subprocess.run([bench, str(count), folder], check=True, capture_output=True, text=True).stdout)
            b = parse(subprocess.run(python + [folder], check=True, capture_output=True, text=True).stdout)
        if (a["kept"], a["first"], a["last"]) != (b["kept"], b["first"], b["last"]):
            sys.exit(f"the two sides kept different records: {a['kept']} {a['first']}..{a['last']} against "
                     f"{b['kept']} {b['first']}..{b['last']}")
        for name in names:
            ours[name].append(float(a[name]))
            theirs[name].append(float(b[name]))
    print(f"kept {a['kept']} of {count}")
    for name, target in (("filter", 1), ("filter_cold", None)):
        o, t = statistics.median(ours[name]), statistics.median(theirs[name])
        goal = f"(target <= {target})" if target else ""
        print(f"{name:12} n={count}  ours {o * 1000:8.3f} ms  python {t * 1000:8.3f} ms  "
              f"ours/python {o / t:5.2f}x {goal}")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 9, int(sys.argv[3]) if len(sys.argv) > 3 else 10000)
