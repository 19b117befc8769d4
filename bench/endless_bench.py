#!/usr/bin/env python3
"""What one command costs beside work that never ends.

Usage: bench/endless_bench.py [--build build] [--rounds 7] [--commands 6]

The fixture app tests/fixtures/apps/endless has loops whose work always
makes more: "Ticking" calls itself through a timer of no time (main-queue
turns), "Counting" counts the contacts and "Fetching" fetches them on a
worker, each link's success block starting the next (outcomes of another
thread); the REST fixture's "Poll" sends a request whose answer sends it
again (network answers), here to a server on loopback that answers at
once. Each command then runs until the host's budget is spent.

For each loop the app runs twice a round, on the virtual clock: once with
the loop started and --commands `dump` commands after it, once with one
`dump`; the difference of the two processes' wall and CPU times, divided by
the commands between them, is the cost of one command (one budget). Rounds
alternate the two runs, so the machine's load falls on both alike; the
medians are printed. The steps the loop made in each command (its "Steps"
label, the server's count of polls) are printed too: they are the same in
every round and on any machine, as the budget counts work, not time.
"""
import http.server
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from command_line import parser as command_parser  # noqa: E402

ROOT = os.path.join(HERE, "..")
ENDLESS = os.path.join(ROOT, "tests", "fixtures", "apps", "endless")
REST_APP = os.path.join(ROOT, "tests", "fixtures", "rest", "calls_app.json")
DOT = os.path.join(ROOT, "tests", "fixtures", "apps", "views", "VXApplication.bundle", "VXImageAssets",
                   "VXImageAsset_DOT.png")
CONTACTS = os.path.join(ROOT, "Zendry_Export", "VXApplication.bundle", "contacts.vcf")


class PollServer(http.server.ThreadingHTTPServer):
    polls = 0


class PollHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.server.polls += 1
        body = b'{"state": "waiting"}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run(app, bundle, data, script):
    """Wall time, CPU time and the dumps of one run."""
    with open(os.path.join(data, "script"), "w") as f:
        f.write(script)
    command = [app, "--bundle", bundle, "--virtual-clock", "--data-dir", os.path.join(data, "data"), "--contacts",
               CONTACTS, "--script", os.path.join(data, "script")]
    cpu = children_cpu()
    start = time.perf_counter()
    process = subprocess.run(command, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if process.returncode != 0:
        sys.exit("%s failed (%d):\n%s" % (" ".join(command), process.returncode, process.stderr[-2000:]))
    return elapsed, children_cpu() - cpu, [json.loads(line) for line in process.stdout.splitlines() if line]


def label(dump, name):
    found = []

    def walk(node):
        if isinstance(node, dict):
            if node.get("displayName") == name and "text" in node:
                found.append(node["text"])
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    walk(dump)
    return found[0] if found else None


def waits(app, work, rounds):
    """What a virtual `wait` beside work that never ends costs: "Ticking"
    (a 0 s chain) beside a timer that restarts itself, the wait over its due
    times against the same run without the wait, in alternating rounds. The
    timer's "Ticks" are exact: it fires at each of its times."""
    print()
    print("%-34s %12s %12s   %s" % ("wait beside Ticking", "wall", "CPU", "ticks"))
    for timer, seconds in (("Every second", "3600"), ("Every millisecond", "1")):
        walls, cpus, ticks = [], [], set()
        for _ in range(rounds):
            results = []
            for wait in ("wait %s\n" % seconds, ""):
                with tempfile.TemporaryDirectory(dir=work) as data:
                    script = 'tap Ticking\ntap "%s"\n%sdump --json\nquit\n' % (timer, wait)
                    results.append(run(app, ENDLESS, data, script))
            (wall, cpu, dumps), (wall0, cpu0, _) = results
            walls.append(wall - wall0)
            cpus.append(cpu - cpu0)
            ticks.add(label(dumps[0], "Ticks"))
        print("%-34s %10.3f s %10.3f s   %s" % ('"%s", wait %s' % (timer, seconds), statistics.median(walls),
                                              statistics.median(cpus), " ".join(sorted(ticks))))


def main():
    parser = command_parser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--commands", type=int, default=6)
    args = parser.parse_args()
    app = os.path.join(args.build, "bin", "Zendry_Export")
    if not os.access(app, os.X_OK):
        parser.error(f"{app} is no executable file (the app builds into BUILD/bin)")
    if args.rounds < 1 or args.commands < 2:
        parser.error("--rounds takes 1 or more, --commands 2 or more")

    server = PollServer(("127.0.0.1", 0), PollHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    work = tempfile.mkdtemp(prefix="endless-bench.")
    try:
        rest = os.path.join(work, "rest", "VXApplication.bundle")
        os.makedirs(os.path.join(rest, "VXImageAssets"))
        shutil.copy(DOT, os.path.join(rest, "VXImageAssets"))
        with open(REST_APP) as f:
            text = f.read().replace("http://127.0.0.1:PORT", "http://127.0.0.1:%d" % server.server_address[1])
        with open(os.path.join(rest, "app.json"), "w") as f:
            f.write(text)
        loops = [("Ticking", ENDLESS, ""), ("Counting", ENDLESS, "alert OK\n"), ("Fetching", ENDLESS, "alert OK\n"),
                 ("Poll", os.path.join(work, "rest"), "")]
        print("%-9s %12s %12s   %s" % ("loop", "wall/command", "CPU/command", "steps in each command"))
        for loop, bundle, answer in loops:
            walls, cpus, steps = [], [], None
            for _ in range(args.rounds):
                results = []
                for commands in (args.commands, 1):
                    with tempfile.TemporaryDirectory(dir=work) as data:
                        server.polls = 0
                        script = "tap %s\n%s%squit\n" % (loop, answer, "dump --json\n" * commands)
                        results.append(run(app, bundle, data, script) + (server.polls,))
                (wall, cpu, dumps, polls), (wall1, cpu1, _, _) = results
                walls.append((wall - wall1) / (commands_between := args.commands - 1))
                cpus.append((cpu - cpu1) / commands_between)
                counts = [label(d, "Steps") for d in dumps] if loop != "Poll" else [str(polls)]
                if steps is not None and counts != steps:
                    print("  %s: the steps differ between rounds: %s against %s" % (loop, counts, steps))
                steps = counts
            print("%-9s %10.3f s %10.3f s   %s" % (loop, statistics.median(walls), statistics.median(cpus),
                                                  " ".join(steps)))
        waits(app, work, args.rounds)
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
