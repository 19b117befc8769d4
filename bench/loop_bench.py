#!/usr/bin/env python3
"""A user function's for-each loop, run through the host, beside CPython and Lua.

The fixture app tests/fixtures/apps/loop sums, on its screen's load, a list
variable of numbers in a for-each loop of four statements a pass:

    total   = total + element
    square  = element * element
    squares = squares + square
    even    = element is even

and shows the two sums. This bench writes the app with the list grown to
--count numbers (1, 2, ...) and with an empty list, and runs each through
`Zendry_Export --script` (a `dump`, then `quit`); the loop's time is the
difference of the two processes' wall times, so the launch is left out. The
same loop over a list of the same numbers runs in `/usr/bin/python3` and in
`lua5.4`, each timed inside the interpreter around the loop alone.

Beside the wall times it prints CPU times (user and system; for the app the
difference of the two processes' CPU times, for CPython its process time
around the loop, for Lua os.clock, which is CPU time already): on a loaded
machine they vary far less than wall times, which take in the waits for a
core.

It also runs `interpreter_bench` (straight-line described-method statements
in a user function) of each build beside the same 100,000 statements as a
CPython function:

    counter = counter + step
    rounded = round(counter, 2)
    even    = counter % 2 == 0
    copy    = counter

Rounds alternate the programs, so that the machine's load falls on all of
them alike; the medians over the rounds are printed, as statements per
second and as a ratio to CPython. With --baseline, the app is also run by a
second build (another version of the code) in the same rounds.

  bench/loop_bench.py [--build build] [--baseline other-build] [--rounds 9] [--count 20000]
"""
import argparse
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from command_line import build_holding, count, program

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "tests", "fixtures", "apps", "loop", "VXApplication.bundle", "app.json")
STATEMENTS_A_PASS = 4

PYTHON_LOOP = """
import sys, time
numbers = list(range(1, int(sys.argv[1]) + 1))
start = time.perf_counter()
cpu_start = time.process_time()
total = 0
squares = 0
for index, element in enumerate(numbers):
    total = total + element
    square = element * element
    squares = squares + square
    even = element % 2 == 0
elapsed = time.perf_counter() - start
cpu = time.process_time() - cpu_start
print(elapsed, cpu, total, squares)
"""

LUA_LOOP = """
local count = tonumber(arg[1])
local numbers = {}
for i = 1, count do numbers[i] = i end
local start = os.clock()
local total, squares, square, even = 0, 0, 0, false
for index, element in ipairs(numbers) do
  total = total + element
  square = element * element
  squares = squares + square
  even = element % 2 == 0
end
local elapsed = os.clock() - start
print(elapsed, elapsed, total, squares)
"""


STRAIGHT_LINE_ROUNDS = 25000


def straight_line_python():
    """CPython running the statements of interpreter_bench: the function is
    compiled once, then called and timed."""
    body = "\n".join("    counter = counter + step\n    rounded = round(counter, 2)\n"
                     "    even = counter % 2 == 0\n    copy = counter" for _ in range(STRAIGHT_LINE_ROUNDS))
    return ("import time\n"
            "def count(step):\n    counter = 0.5\n" + body + "\n    return counter\n"
            "start = time.perf_counter()\nresult = count(1)\nelapsed = time.perf_counter() - start\n"
            "assert result == 0.5 + %d\nprint(elapsed)\n" % STRAIGHT_LINE_ROUNDS)


def write_app(folder, count):
    with open(FIXTURE) as f:
        app = json.load(f)
    screen = app["archivedViewControllersIndexer"]["VXViewController_LOOPHOME"]
    screen["variablesSet"][0]["initValue"] = list(range(1, count + 1))
    bundle = os.path.join(folder, "VXApplication.bundle")
    os.makedirs(bundle, exist_ok=True)
    with open(os.path.join(bundle, "app.json"), "w") as f:
        json.dump(app, f)


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command, env=None):
    """Wall time, CPU time (user and system) and output of one process."""
    cpu = children_cpu()
    start = time.perf_counter()
    process = subprocess.run(command, capture_output=True, text=True, env=env)
    elapsed = time.perf_counter() - start
    if process.returncode != 0:
        sys.exit("%s failed (%d):\n%s" % (" ".join(command), process.returncode, process.stderr[-2000:]))
    return elapsed, children_cpu() - cpu, process.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    build = build_holding("Zendry_Export", "interpreter_bench")
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"), type=build)
    parser.add_argument("--baseline", help="a second build whose runs alternate with these", type=build)
    parser.add_argument("--rounds", type=count, default=9)
    parser.add_argument("--count", type=count, default=20000)
    parser.add_argument("--python", type=program, default="/usr/bin/python3")
    parser.add_argument("--lua", default="lua5.4")
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "vx_loop_bench"))
    args = parser.parse_args()
    if not shutil.which(args.lua):
        sys.exit("%s is missing: install lua5.4 (scripts/install-deps.sh does)" % args.lua)

    write_app(os.path.join(args.work, "full"), args.count)
    write_app(os.path.join(args.work, "empty"), 0)
    # lua5.4 takes a program from a file.
    with open(os.path.join(args.work, "loop.lua"), "w") as f:
        f.write(LUA_LOOP)
    script = os.path.join(args.work, "script.txt")
    with open(script, "w") as f:
        f.write("dump --json\nquit\n")
    total = args.count * (args.count + 1) // 2
    squares = args.count * (args.count + 1) * (2 * args.count + 1) // 6

    def launch(build, name):
        exe = os.path.join(build, "bin", "Zendry_Export")
        data = os.path.join(args.work, "data-%s-%d" % (name, abs(hash(build))))
        # A copied build finds its own libraries first.
        env = dict(os.environ, LD_LIBRARY_PATH=os.path.join(build, "lib"))
        return timed([exe, "--bundle", os.path.join(args.work, name), "--virtual-clock", "--data-dir", data,
                      "--script", script], env)

    builds = [("ours", args.build)] + ([("baseline", args.baseline)] if args.baseline else [])
    # The loop must have run, or the figures mean nothing.
    for label, build in builds:
        out = launch(build, "full")[2]
        if '"%d"' % total not in out or '"%d"' % squares not in out:
            sys.exit("%s: the loop's sums (%d, %d) are not on show:\n%s" % (label, total, squares, out[-3000:]))

    straight_line = os.path.join(args.work, "straight_line.py")
    with open(straight_line, "w") as f:
        f.write(straight_line_python())

    def interpreter_bench(build):
        exe = os.path.join(build, "bin", "interpreter_bench")
        env = dict(os.environ, LD_LIBRARY_PATH=os.path.join(build, "lib"))
        out = timed([exe, "--benchmark_format=json", "--benchmark_min_time=0.3"], env)[2]
        return json.loads(out)["benchmarks"][0]["statements/s"]

    figures = {key: [] for key in ["python", "lua"] + [label for label, _ in builds]}
    cpu_figures = {key: [] for key in figures}
    straight = {key: [] for key in ["python"] + [label for label, _ in builds]}
    for _ in range(args.rounds):
        for label, build in builds:
            full = launch(build, "full")
            empty = launch(build, "empty")
            figures[label].append(max(full[0] - empty[0], 1e-6))
            cpu_figures[label].append(max(full[1] - empty[1], 1e-6))
        for label in ("python", "lua"):
            seconds, cpu, got_total, got_squares = run_interpreter(label, args).split()
            if int(float(got_total)) != total or int(float(got_squares)) != squares:
                sys.exit("%s computed %s, %s" % (label, got_total, got_squares))
            figures[label].append(float(seconds))
            cpu_figures[label].append(float(cpu))
        for label, build in builds:
            straight[label].append(interpreter_bench(build))
        seconds = float(timed([args.python, straight_line])[2])
        straight["python"].append(STRAIGHT_LINE_ROUNDS * 4 / seconds)

    statements = args.count * STATEMENTS_A_PASS
    python_rate = statements / statistics.median(figures["python"])
    print("for-each over %d numbers, %d statements a pass, medians of %d alternating rounds" %
          (args.count, STATEMENTS_A_PASS, args.rounds))
    python_cpu_rate = statements / statistics.median(cpu_figures["python"])
    for label in figures:
        seconds = statistics.median(figures[label])
        rate = statements / seconds
        cpu_seconds = statistics.median(cpu_figures[label])
        cpu_rate = statements / cpu_seconds
        print("  %-9s %9.2f ms  %8.3f M statements/s  %7.3fx CPython   CPU %7.2f ms  %7.3fx CPython" %
              (label, seconds * 1e3, rate / 1e6, rate / python_rate, cpu_seconds * 1e3, cpu_rate / python_cpu_rate))
    print("interpreter_bench, %d straight-line statements, medians of the same rounds" % (STRAIGHT_LINE_ROUNDS * 4))
    python_rate = statistics.median(straight["python"])
    for label in straight:
        rate = statistics.median(straight[label])
        print("  %-9s %8.3f M statements/s  %7.3fx CPython" % (label, rate / 1e6, rate / python_rate))


def run_interpreter(label, args):
    if label == "python":
        return timed([args.python, "-c", PYTHON_LOOP, str(args.count)])[2]
    return timed([args.lua, os.path.join(args.work, "loop.lua"), str(args.count)])[2]


if __name__ == "__main__":
    main()
