#!/usr/bin/python3
"""Launches the app on the fixture "backend" LAUNCHES times on one backend
folder, each launch writing VALUE_KB of text to the same location, and prints
the sizes of the store's file and of its write-ahead log after the last
launch (and the largest log seen after a launch). Each launch ends with
its script (a clean quit), or with KILL after its write was acknowledged
("kill"), as a process that is killed does.

Usage: /usr/bin/python3 bench/backend_log_growth.py build/bin/Zendry_Export [LAUNCHES] [VALUE_KB] [quit|kill]
"""
import os
import shutil
import signal
import subprocess
import tempfile

from command_line import count, executable, parser

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "tests", "fixtures", "apps", "backend")


def size(path):
    return os.path.getsize(path) if os.path.exists(path) else None


def shown(count):
    return "missing" if count is None else f"{count / 1024:,.0f} KB"


def main(app, launches, value_kb, ending):
    folder = tempfile.mkdtemp(prefix="backend-log-growth-")
    try:
        backend = os.path.join(folder, "Backend")
        store = os.path.join(backend, "backend-demo", "backend.sqlite")
        script = os.path.join(folder, "script.txt")
        largest = 0
        for launch in range(launches):
            with open(script, "w") as out:
                out.write(f'backend set /blob {{"launch": {launch}, "v": "{"x" * (value_kb * 1024)}"}}\n')
            arguments = [app, "--virtual-clock", "--bundle", FIXTURE, "--data-dir", os.path.join(folder, "data"),
                         "--backend-dir", backend, "--script", script]
            if ending == "kill":
                # Killed once its write is acknowledged.
                process = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
                for line in process.stdout:
                    if line.strip() == "ok":
                        break
                process.send_signal(signal.SIGKILL)
                process.wait()
            else:
                subprocess.run(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            largest = max(largest, size(store + "-wal") or 0)
        print(f"{launches} launches of {value_kb} KB each, ended by {ending}:")
        print(f"  backend.sqlite      {shown(size(store))}")
        print(f"  backend.sqlite-wal  {shown(size(store + '-wal'))} (largest after a launch: {shown(largest)})")
        print(f"  backend.sqlite-shm  {shown(size(store + '-shm'))}")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    arguments = parser()
    arguments.add_argument("app", metavar="APP", type=executable)
    arguments.add_argument("launches", nargs="?", type=count, default=80)
    arguments.add_argument("value_kb", nargs="?", type=count, default=200)
    arguments.add_argument("ending", metavar="quit|kill", nargs="?", choices=("quit", "kill"), default="quit")
    values = arguments.parse_args()
    main(values.app, values.launches, values.value_kb, values.ending)
