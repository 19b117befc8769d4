#!/usr/bin/python3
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
from alternating import alternate, print_ratio, python_side, same
from command_line import bench_arguments


def main(bench, rounds, count):
    ours, theirs = alternate([bench, str(count)], python_side("backend_request_python.py"), rounds,
                             same("count", "first", "last"))
    print_ratio("request", count, ours, theirs, target=5)
    print_ratio("request_cold", count, ours, theirs)


if __name__ == "__main__":
    main(*bench_arguments(rounds=5, n=10000))
