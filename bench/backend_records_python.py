#!/usr/bin/python3
"""The Python side of compare_backend_records.py: the same work as
backend_records_bench on the JSON text of the same location.

  decode  json.loads of the location's JSON text (DIR/records.json)
  sort    sorted() of the records by the related city's population, with
          the same order: no value first, then by value, then by id

each twice, the first printed as "..._cold".

Usage: /usr/bin/python3 bench/backend_records_python.py DIR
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

    # Two passes, as the C++ side: the second is the figure compared.
    decode, sort = [], []
    records = ordered = None
    for _ in range(2):
        records = ordered = None
        start = time.perf_counter()
        records = json.loads(text)
        decode.append(time.perf_counter() - start)
        values = list(records.values())
        start = time.perf_counter()
        ordered = sorted(values, key=key)
        sort.append(time.perf_counter() - start)
    print(f"decode_cold {decode[0]:.6f}\ndecode {decode[1]:.6f}\nsort_cold {sort[0]:.6f}\nsort {sort[1]:.6f}\n"
          f"first {ordered[0]['id']}\nlast {ordered[-1]['id']}")


if __name__ == "__main__":
    arguments = parser()
    arguments.add_argument("folder", metavar="DIR", type=folder_holding("records.json", "keys.txt"))
    main(arguments.parse_args().folder)
