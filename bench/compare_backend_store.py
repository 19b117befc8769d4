#!/usr/bin/python3
"""Runs backend_store_bench beside backend_store_python.py (Python's sqlite3
with the same PRAGMAs and the same ten-field records), alternating the two
in one run, and prints the medians and how the embedded database compares:

- 2,000 sequential acknowledged writes (each awaited);
- 20,000 writes issued at once, then awaited (Python: one transaction);
- 10,000 awaited single reads (Python: SELECT + json.loads);
- orderByChild("createdAt") + limitToLast(20) on 100,000 records, warm
  (Python: ORDER BY an indexed column DESC LIMIT 20 + json.loads), with the
  first query (which builds the order index) beside a full scan in Python;
- fan-out: one write to the last of 200 listener callbacks, against the
  same write's completion without listeners (10,000 records).

Usage: /usr/bin/python3 bench/compare_backend_store.py build/bin/backend_store_bench [ROUNDS]
"""
import statistics

from alternating import alternate, median, python_side, run
from command_line import bench_arguments


def main(bench, rounds):
    cases = [("sequential", 2000, 0.7), ("batch", 20000, 0.25), ("reads", 10000, 0.5), ("query", 100000, None)]
    for mode, count, target in cases:
        ours, theirs = alternate([bench, mode, str(count)], python_side("backend_store_python.py", mode, str(count)),
                                 rounds, share_folder=False)
        o, t = median(ours, "seconds"), median(theirs, "seconds")
        if mode == "query":
            print(f"{mode:10} n={count:6}  ours {o * 1000:9.3f} ms  python {t * 1000:9.3f} ms  "
                  f"ours/python {o / t:5.2f}x (target <= 3)")
            print(f"{'':10} first query (index build) {median(ours, 'first') * 1000:9.1f} ms, "
                  f"python full scan + sort {median(theirs, 'scan') * 1000:9.1f} ms")
        else:
            print(f"{mode:10} n={count:6}  ours {o * 1000:9.1f} ms  python {t * 1000:9.1f} ms  "
                  f"speed python/ours {t / o:5.2f}x (target >= {target})")
    fan = [run([bench, "fanout", "10000"]) for _ in range(rounds)]
    plain = statistics.median(float(f["plain"]) for f in fan)
    fanned = statistics.median(float(f["seconds"]) for f in fan)
    print(f"fanout     200 listeners: write to last callback {fanned * 1000:.2f} ms, "
          f"completion alone {plain * 1000:.2f} ms, {fanned / plain:.2f}x (target <= 3)")


if __name__ == "__main__":
    main(*bench_arguments(rounds=3))
