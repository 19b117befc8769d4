"""Runs backend_request_bench beside backend_request_python.py on the same
records, alternating the two in one run, and prints the medians: a backend
data request of many records with a two-by-two condition tree over 10,000
stored records, from its start to the response's list of models (four
database reads, the device tests, union and intersection by record id, the
sort and the models), against json.loads of the same location's JSON text
and the same filters and sort in Python; target at most 5 times Python's
time. Both sides must keep as many records and put the same first and last.

Usage: /usr/bin/python3 bench/compare_backend_request.py build/bin/backend_request_bench [ROUNDS] [N]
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
    python = ["/usr/bin/python3", os.path.join(HERE, "backend_request_python.py")]
    names = ("request", "request_cold")
    ours, theirs = {name: [] for name in names}, {name: [] for name in names}
    for _ in range(rounds):
        with tempfile.TemporaryDirectory() as folder:
            a = parse(subprocess.run([bench, str(count), folder], check=True, capture_output=True, text=True).stdout)
            b = parse(subprocess.run(python + [folder], check=True, capture_output=True, text=True).stdout)
        if (a["count"], a["first"], a["last"]) != (b["count"], b["first"], b["last"]):
            sys.exit(f"the two sides differ: {a['count']} records {a['first']}..{a['last']} against "
                     f"{b['count']} records {b['first']}..{b['last']}")
        for name in names:
            ours[name].append(float(a[name]))
            theirs[name].append(float(b[name]))
    for name, target in (("request", 5), ("request_cold", None)):
        o, t = statistics.median(ours[name]), statistics.median(theirs[name])
        goal = f"(target <= {target})" if target else ""
        print(f"{name:12} n={count}  ours {o * 1000:8.2f} ms  python {t * 1000:8.2f} ms  "
              f"ours/python {o / t:5.2f}x {goal}")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 5, int(sys.argv[3]) if len(sys.argv) > 3 else 10000)
