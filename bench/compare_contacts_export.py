"""Times the contacts export of contacts_export_bench against the same
export with vobject and csv (contacts_export_vobject.py), on one generated
address book of 10,000 contacts, alternating the two, and prints the
medians, the ratio and the export's peak memory beside the file's size.

Usage: /usr/bin/python3 bench/compare_contacts_export.py build/bin/contacts_export_bench [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile


def timed(command):
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    return {out[i]: float(out[i + 1]) for i in range(0, len(out), 2)}


def main(bench, runs):
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as folder:
        book = os.path.join(folder, "book.vcf")
        subprocess.run([bench, "--write-vcf", book], check=True)
        ours, theirs, memory = [], [], []
        for _ in range(runs):
            result = timed([bench, "--export-once", book, os.path.join(folder, "ours.csv")])
            ours.append(result["seconds"])
            memory.append(result["peak_extra_bytes"] / result["file_bytes"])
            theirs.append(timed(["/usr/bin/python3", os.path.join(here, "contacts_export_vobject.py"), book,
                                 os.path.join(folder, "theirs.csv")])["seconds"])
        size = os.path.getsize(book)
        ours_median, theirs_median = statistics.median(ours), statistics.median(theirs)
        print(f"address book: 10000 contacts, {size / 2**20:.2f} MiB")
        print(f"export (C++):            median {ours_median * 1000:8.1f} ms  {10000 / ours_median:10.0f} contacts/s")
        print(f"vobject + csv (Python):  median {theirs_median * 1000:8.1f} ms  {10000 / theirs_median:10.0f} contacts/s")
        print(f"ratio: {theirs_median / ours_median:.1f} times as fast")
        print(f"peak memory of the export: {statistics.median(memory):.2f} times the file's size")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 7)
