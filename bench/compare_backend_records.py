"""Runs backend_records_bench beside backend_records_python.py on the same
records, alternating the two in one run, and prints the medians:

- decode: 10,000 stored records read from the embedded store, each child
  snapshot into a record and the record into a model (a related record
  into a nested model), against json.loads of the same location's JSON
  text; target at most 5 times Python's time;
- sort: those records by a path through a to-one relationship, against
  sorted() with the equivalent key over the same dictionaries; target at
  most 2 times.

Each side does each twice in one process; the second pass, in memory the
first freed, is compared, and the first ("cold": fresh memory, a page
fault per page) is printed beside it, with the decoding's page faults and
the heap its records and models keep. Both sides must put the same
records first and last.

Usage: /usr/bin/python3 bench/compare_backend_records.py build/bin/backend_records_bench [ROUNDS] [N]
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
    python = ["/usr/bin/python3", os.path.join(HERE, "backend_records_python.py")]
    names = ("decode", "sort", "decode_cold", "sort_cold")
    ours, theirs = {name: [] for name in names}, {name: [] for name in names}
    memory = {name: [] for name in ("decode_cold_faults", "decode_faults", "decode_heap_bytes")}
    for _ in range(rounds):
        with tempfile.TemporaryDirectory() as folder:
            a = parse(subprocess.run([bench, str(count), folder], check=True, capture_output=True, text=True).stdout)
            b = parse(subprocess.run(python + [folder], check=True, capture_output=True, text=True).stdout)
        if (a["first"], a["last"]) != (b["first"], b["last"]):
            sys.exit(f"the two sides sorted differently: {a['first']}..{a['last']} against {b['first']}..{b['last']}")
        for name in ours:
            ours[name].append(float(a[name]))
            theirs[name].append(float(b[name]))
        for name in memory:
            if name in a:  # (an older bench does not print them)
                memory[name].append(int(a[name]))
    for name, target in (("decode", 5), ("sort", 2), ("decode_cold", None), ("sort_cold", None)):
        o, t = statistics.median(ours[name]), statistics.median(theirs[name])
        goal = f"(target <= {target})" if target else ""
        print(f"{name:11} n={count}  ours {o * 1000:8.2f} ms  python {t * 1000:8.2f} ms  "
              f"ours/python {o / t:5.2f}x {goal}")
    if all(memory.values()):
        print(f"decoding: page faults first pass {statistics.median(memory['decode_cold_faults']):.0f}, "
              f"second pass {statistics.median(memory['decode_faults']):.0f}; heap kept after the first "
              f"{statistics.median(memory['decode_heap_bytes']) / count:.0f} bytes a record")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 5, int(sys.argv[3]) if len(sys.argv) > 3 else 10000)
