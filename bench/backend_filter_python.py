#!/usr/bin/python3
"""The Python side of compare_backend_filter.py: the same four conditions
as backend_filter_bench, applied by one list comprehension to the records
of the same location's JSON text (parsed outside the timing):

  age >= 18, rank < 900, "mail" in email.lower(), born > 1,700,000,003,000

Each pass filters the same list; the median of PASSES passes is printed as
"filter", the first pass as "filter_cold".

Usage: /usr/bin/python3 bench/backend_filter_python.py DIR [PASSES]
"""
import json
import statistics
import time

from command_line import count, folder_holding, parser


def main(folder, passes):
    with open(f"{folder}/records.json", encoding="utf-8") as f:
        records = list(json.load(f).values())
    with open(f"{folder}/keys.txt", encoding="utf-8") as f:
        age, rank, email, born = f.read().split()
    needle = "MAIL".lower()
    after = 1700000003000
    times = []
    kept = []
    for _ in range(passes):
        start = time.perf_counter()
        kept = [r for r in records
                if r[age] >= 18 and r[rank] < 900 and needle in r[email].lower() and r[born] > after]
        times.append(time.perf_counter() - start)
    print(f"filter_cold {times[0]:.6f}\nfilter {statistics.median(times):.6f}\nkept {len(kept)}\n"
          f"first {kept[0]['id'] if kept else '-'}\nlast {kept[-1]['id'] if kept else '-'}")


if __name__ == "__main__":
    arguments = parser()
    arguments.add_argument("folder", metavar="DIR", type=folder_holding("records.json", "keys.txt"))
    arguments.add_argument("passes", metavar="PASSES", nargs="?", type=count, default=7)
    values = arguments.parse_args()
    main(values.folder, values.passes)
