#!/usr/bin/python3
"""Times the contacts export beside the same export with vobject and csv
(contacts_export_vobject.py), on one generated address book of 10,000
contacts, alternating the programs, and prints the medians and ratios:

  export         the export alone, inside one process (contacts_export_bench
                 --export-once), and its peak memory beside the file's size;
  whole process  the delivered app (Zendry_Export beside the bench) from its
                 start to its exit on the book: launch, the permission answered,
                 the count and the list, the export, the share sheet's file saved;
                 beside the whole process of /usr/bin/python3 running the Python
                 export. Wall time, CPU time (user + system) and peak RSS of each,
                 and of the app on an empty address book: the cost of a run
                 that no contact adds to.

The app's CSV file must be the bench's byte for byte; its SHA-256 is printed.
With --baseline-lib DIR, the app also runs with the libraries of DIR (another
build of the same code base, e.g. before a change) in the same rounds, and its
CSV file must be the same too.

Usage: /usr/bin/python3 bench/compare_contacts_export.py build/bin/contacts_export_bench [RUNS] [--baseline-lib DIR]
"""
import hashlib
import os
import statistics
import subprocess
import tempfile
import time

from command_line import count, executable, parser

PYTHON = "/usr/bin/python3"


def timed(command):
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    return {out[i]: float(out[i + 1]) for i in range(0, len(out), 2)}


def process(command, env=None):
    """Runs `command` to its end: wall seconds, CPU seconds, peak RSS in bytes.
    What earlier runs wrote is flushed first: a run that syncs a file (the
    app syncs the file it saves) would otherwise wait for the writeback of
    the run before it (the CSV files of the Python export)."""
    os.sync()
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    errors = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if child.returncode != 0:
        raise SystemExit(f"{command[0]} failed ({child.returncode}): {errors}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def app_run(app, book, folder, name, libraries=None):
    """The delivered app on the book, as a user drives it, in a data folder of its own."""
    data = tempfile.mkdtemp(prefix="data-", dir=folder)
    out = os.path.join(folder, f"{name}.csv")
    script = os.path.join(folder, f"{name}.txt")
    with open(script, "w") as f:
        f.write(f"alert OK\ntap Export\nshare save {out}\nquit\n")
    env = None
    if libraries:
        env = dict(os.environ, LD_LIBRARY_PATH=libraries)
    result = process([app, "--virtual-clock", "--data-dir", data, "--contacts", book, "--script", script], env)
    return result, out


def median_of(rows, index):
    return statistics.median(row[index] for row in rows)


def main(bench, runs, baseline):
    here = os.path.dirname(os.path.abspath(__file__))
    app = os.path.join(os.path.dirname(os.path.abspath(bench)), "Zendry_Export")
    vobject_export = os.path.join(here, "contacts_export_vobject.py")
    with tempfile.TemporaryDirectory() as folder:
        book = os.path.join(folder, "book.vcf")
        subprocess.run([bench, "--write-vcf", book], check=True)
        empty_book = os.path.join(folder, "empty.vcf")
        open(empty_book, "w").close()
        ours, theirs, memory, app_rows, python_rows, baseline_rows, empty_rows = [], [], [], [], [], [], []
        app_csv = baseline_csv = None
        for run in range(runs):
            result = timed([bench, "--export-once", book, os.path.join(folder, "ours.csv")])
            ours.append(result["seconds"])
            memory.append(result["peak_extra_bytes"] / result["file_bytes"])
            theirs.append(timed([PYTHON, vobject_export, book, os.path.join(folder, "theirs.csv")])["seconds"])
            row, app_csv = app_run(app, book, folder, "app")
            app_rows.append(row)
            python_rows.append(process([PYTHON, vobject_export, book, os.path.join(folder, "theirs.csv")]))
            empty_rows.append(app_run(app, empty_book, folder, "empty")[0])
            if baseline:
                row, baseline_csv = app_run(app, book, folder, "baseline", baseline)
                baseline_rows.append(row)
        with open(app_csv, "rb") as a, open(os.path.join(folder, "ours.csv"), "rb") as b:
            app_bytes = a.read()
            if app_bytes != b.read():
                raise SystemExit("the app's CSV file differs from the bench's")
        if baseline:
            with open(baseline_csv, "rb") as b:
                if b.read() != app_bytes:
                    raise SystemExit("the baseline's CSV file differs from the app's")
        size = os.path.getsize(book)
        ours_median, theirs_median = statistics.median(ours), statistics.median(theirs)
        print(f"address book: 10000 contacts, {size / 2**20:.2f} MiB; {runs} rounds")
        print(f"export (C++):            median {ours_median * 1000:8.1f} ms  {10000 / ours_median:10.0f} contacts/s")
        print(f"vobject + csv (Python):  median {theirs_median * 1000:8.1f} ms  {10000 / theirs_median:10.0f} contacts/s")
        print(f"ratio: {theirs_median / ours_median:.1f} times as fast")
        print(f"peak memory of the export: {statistics.median(memory):.2f} times the file's size")
        print("whole process            wall ms    CPU ms   peak RSS MiB")
        whole = [("delivered app", app_rows), ("python3 vobject + csv", python_rows),
                 ("delivered app, no contacts", empty_rows)]
        if baseline:
            whole.insert(1, ("delivered app, baseline", baseline_rows))
        for name, rows in whole:
            print(f"  {name:22s} {median_of(rows, 0) * 1000:8.1f}  {median_of(rows, 1) * 1000:8.1f}  "
                  f"{median_of(rows, 2) / 2**20:8.1f}")
        print(f"whole process ratio: {median_of(python_rows, 0) / median_of(app_rows, 0):.1f} times as fast (wall), "
              f"{median_of(python_rows, 1) / median_of(app_rows, 1):.1f} (CPU)")
        if baseline:
            print(f"baseline ratio: {median_of(python_rows, 0) / median_of(baseline_rows, 0):.1f} (wall), "
                  f"{median_of(python_rows, 1) / median_of(baseline_rows, 1):.1f} (CPU)")
        print(f"CSV: {len(app_bytes)} bytes, sha256 {hashlib.sha256(app_bytes).hexdigest()}")


if __name__ == "__main__":
    options = parser()
    options.add_argument("bench", metavar="BENCH", type=executable)
    options.add_argument("runs", metavar="RUNS", nargs="?", type=count, default=7)
    options.add_argument("--baseline-lib", metavar="DIR")
    arguments = options.parse_args()
    beside = os.path.join(os.path.dirname(os.path.abspath(arguments.bench)), "Zendry_Export")
    if not os.access(beside, os.X_OK):
        options.error(f"no app beside the bench ({beside}): build Zendry_Export into the same folder")
    if arguments.baseline_lib and not os.path.isdir(arguments.baseline_lib):
        options.error(f"--baseline-lib {arguments.baseline_lib}: no such folder")
    main(arguments.bench, arguments.runs, arguments.baseline_lib)
