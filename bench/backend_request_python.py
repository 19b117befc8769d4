#!/usr/bin/python3
"""The Python side of compare_backend_request.py: json.loads of the
location's JSON text (DIR/records.json), the same two-by-two condition tree
([name starts with "al", any case, OR score > 90] AND [score >= 30 OR done])
as four filters over the records, united and intersected by record id, and
sorted() by score then id; twice, the first printed as "request_cold".

Usage: /usr/bin/python3 bench/backend_request_python.py DIR
"""
import json
import time

from command_line import folder_holding, parser


def main(folder):
    with open(f"{folder}/records.json", encoding="utf-8") as f:
        text = f.read()
    with open(f"{folder}/keys.txt", encoding="utf-8") as f:
        score, done = f.read().split()

    def query(records, test):
        return {r["id"]: r for r in records if test(r)}

    times = []
    ordered = None
    for _ in range(2):
        ordered = None
        start = time.perf_counter()
        records = list(json.loads(text).values())
        first = query(records, lambda r: r["name"].lower().startswith("al"))
        first.update(query(records, lambda r: r.get(score, 0) > 90))
        second = query(records, lambda r: r.get(score, 0) >= 30)
        second.update(query(records, lambda r: r.get(done) is True))
        kept = [r for key, r in first.items() if key in second]
        ordered = sorted(kept, key=lambda r: (r.get(score, 0), r["id"]))
        times.append(time.perf_counter() - start)
    print(f"request_cold {times[0]:.6f}\nrequest {times[1]:.6f}\ncount {len(ordered)}\n"
          f"first {ordered[0]['id']}\nlast {ordered[-1]['id']}")


if __name__ == "__main__":
    arguments = parser()
    arguments.add_argument("folder", metavar="DIR", type=folder_holding("records.json", "keys.txt"))
    main(arguments.parse_args().folder)
