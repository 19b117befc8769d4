#!/usr/bin/python3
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
import statistics

from alternating import alternate, print_ratio, python_side, same
from command_line import bench_arguments


def main(bench, rounds, count):
    ours, theirs = alternate([bench, str(count)], python_side("backend_records_python.py"), rounds,
                             same("first", "last"))
    for name, target in (("decode", 5), ("sort", 2), ("decode_cold", None), ("sort_cold", None)):
        print_ratio(name, count, ours, theirs, target=target, width=11)
    if all("decode_heap_bytes" in out for out in ours):  # (an older bench does not print them)
        def memory(name):
            return statistics.median(int(out[name]) for out in ours)
        print(f"decoding: page faults first pass {memory('decode_cold_faults'):.0f}, "
              f"second pass {memory('decode_faults'):.0f}; heap kept after the first "
              f"{memory('decode_heap_bytes') / count:.0f} bytes a record")


if __name__ == "__main__":
    main(*bench_arguments(rounds=5, n=10000))
