#!/usr/bin/python3
"""Runs backend_get_multiple_bench beside backend_get_multiple_python.py on
the same records, alternating the two in one run, and prints the medians:
getMultipleRecords of 10,000 stored records with a device sort by a path
through a to-one relationship (from the call to the completion: the
database's read, the snapshots, the decoding and the sort), against
json.loads of the same location's JSON text and sorted() with the
equivalent key; target at most 5 times Python's time. Both sides must put
the same records first and last.

Usage: /usr/bin/python3 bench/compare_backend_get_multiple.py build/bin/backend_get_multiple_bench [ROUNDS] [N]
"""
from alternating import alternate, print_ratio, python_side, same
from command_line import bench_arguments


def main(bench, rounds, count):
    ours, theirs = alternate([bench, str(count)], python_side("backend_get_multiple_python.py"), rounds,
                             same("first", "last"))
    print_ratio("getmultiple", count, ours, theirs, target=5, width=16)
    print_ratio("getmultiple_cold", count, ours, theirs, width=16)


if __name__ == "__main__":
    main(*bench_arguments(rounds=5, n=10000))
