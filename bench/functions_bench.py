#!/usr/bin/python3
"""Runs functions_bench beside Python's subprocess.run of the same echo
function with the same standard input, alternating the two in one run, and
prints the medians: N awaited calls of the executable through the client
(started by its keeper in its own process group, input, output read and
parsed, reaping) against N subprocess.run calls (same executable, same
folder, same reduced environment) each followed by json.loads of its
output; target at most 1.5 times Python's time.

Usage: /usr/bin/python3 bench/functions_bench.py build/bin/functions_bench [ROUNDS] [N]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

from command_line import bench_arguments


def python_calls(folder, count, stdin):
    functions = os.path.join(folder, "bench", "functions")
    echo = os.path.join(functions, "echo")
    env = {k: v for k, v in os.environ.items() if k in ("PATH", "LANG") or k.startswith("ZENDRY_")}
    data = stdin.encode()
    start = time.perf_counter()
    for _ in range(count):
        answer = subprocess.run([echo], input=data, capture_output=True, cwd=functions, env=env, check=True)
        if "result" not in json.loads(answer.stdout):
            sys.exit("the echo function answered no result")
    return time.perf_counter() - start


def main(bench, rounds, count):
    ours, theirs = [], []
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(rounds):
            out = subprocess.run([bench, str(count), folder], check=True, capture_output=True, text=True).stdout
            lines = dict(line.split(" ", 1) for line in out.splitlines())
            ours.append(float(lines["calls"]))
            theirs.append(python_calls(folder, count, lines["input"]))
    o, t = statistics.median(ours), statistics.median(theirs)
    print(f"function calls n={count}  rounds={rounds}  ours {o * 1000:8.1f} ms ({o / count * 1e6:6.0f} us/call)  "
          f"python {t * 1000:8.1f} ms ({t / count * 1e6:6.0f} us/call)  ours/python {o / t:5.2f}x (target <= 1.5)")


if __name__ == "__main__":
    main(*bench_arguments(rounds=7, n=200))
