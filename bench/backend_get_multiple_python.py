#!/usr/bin/python3
"""The Python side of compare_backend_get_multiple.py: json.loads of the
location's JSON text (DIR/records.json) and sorted() of its records by the
related city's population, with the same order (no value first, then by
value, then by id); twice, the first printed as "getmultiple_cold".

Usage: /usr/bin/python3 bench/backend_get_multiple_python.py DIR
"""
import json
import time

from command_line import folder_holding, parser


def main(folder):
    with open(f"{folder}/records.json", encoding="utf-8") as f:
        text = f.read()
    with open(f"{folder}/keys.txt", encoding="utf-8") as f:
        home, population = f.read().split()

    def key(record):
        related = record.get(home)
        value = related.get(population) if isinstance(related, dict) else None
        return (value is not None, value if value is not None else 0, record["id"])

    times = []
    ordered = None
    for _ in range(2):
        ordered = None
        start = time.perf_counter()
        ordered = sorted(json.loads(text).values(), key=key)
        times.append(time.perf_counter() - start)
    print(f"getmultiple_cold {times[0]:.6f}\ngetmultiple {times[1]:.6f}\n"
          f"first {ordered[0]['id']}\nlast {ordered[-1]['id']}")


if __name__ == "__main__":
    arguments = parser()
    arguments.add_argument("folder", metavar="DIR", type=folder_holding("records.json", "keys.txt"))
    main(arguments.parse_args().folder)
