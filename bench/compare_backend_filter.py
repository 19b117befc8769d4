#!/usr/bin/python3
"""Runs backend_filter_bench beside backend_filter_python.py on the same
records, alternating the two in one run, and prints the medians: four
resolved search conditions (one a case-insensitive contains) tested on
10,000 decoded records with the record filter, against a Python list
comprehension applying the same predicates to the same records' JSON
dictionaries; target at least as fast as Python (ours/python <= 1). Both
sides must keep the same records.

Usage: /usr/bin/python3 bench/compare_backend_filter.py build/bin/backend_filter_bench [ROUNDS] [N]
"""
from alternating import alternate, print_ratio, python_side, same
from command_line import bench_arguments


def main(bench, rounds, count):
    ours, theirs = alternate([bench, str(count)], python_side("backend_filter_python.py"), rounds,
                             same("kept", "first", "last"))
    print(f"kept {ours[-1]['kept']} of {count}")
    print_ratio("filter", count, ours, theirs, target=1, decimals=3)
    print_ratio("filter_cold", count, ours, theirs, decimals=3)


if __name__ == "__main__":
    main(*bench_arguments(rounds=9, n=10000))
