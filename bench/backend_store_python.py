#!/usr/bin/python3
"""The work of backend_store_bench done with Python's sqlite3 and json: the
same ten-field records, one JSON row each, the same PRAGMAs (WAL,
synchronous=FULL). Prints "name seconds" lines.

Usage: /usr/bin/python3 bench/backend_store_python.py sequential|batch|reads|query N DIR
"""
import json
import os
import sqlite3
import statistics
import time

from command_line import count, parser


def record(n):
    return {
        "createdAt": 1700000000000 + n,
        "name": f"name {n}",
        "email": f"user{n}@example.com",
        "age": n % 90,
        "score": n * 0.5,
        "active": n % 2 == 0,
        "city": f"city {n % 100}",
        "country": f"country {n % 10}",
        "tag": f"tag{n % 7}",
        "notes": f"some notes about record {n}",
    }


def connect(folder):
    os.makedirs(folder, exist_ok=True)
    db = sqlite3.connect(os.path.join(folder, "python.sqlite"), isolation_level=None)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA synchronous=FULL")
    db.execute("PRAGMA busy_timeout=10000")
    db.execute("CREATE TABLE IF NOT EXISTS records(id TEXT PRIMARY KEY, createdAt INTEGER, json TEXT)")
    db.execute("CREATE INDEX IF NOT EXISTS records_created ON records(createdAt)")
    return db


def fill(db, count):
    db.execute("BEGIN")
    db.executemany("INSERT OR REPLACE INTO records VALUES(?, ?, ?)",
                   ((f"r{n:07d}", 1700000000000 + n, json.dumps(record(n))) for n in range(count)))
    db.execute("COMMIT")


def main(mode, count, folder):
    db = connect(folder)
    if mode == "sequential":
        start = time.perf_counter()
        for n in range(count):
            db.execute("BEGIN")
            db.execute("INSERT OR REPLACE INTO records VALUES(?, ?, ?)",
                       (f"r{n:07d}", 1700000000000 + n, json.dumps(record(n))))
            db.execute("COMMIT")
        print(f"seconds {time.perf_counter() - start:.6f}")
    elif mode == "batch":
        start = time.perf_counter()
        db.execute("BEGIN")
        for n in range(count):
            db.execute("INSERT OR REPLACE INTO records VALUES(?, ?, ?)",
                       (f"r{n:07d}", 1700000000000 + n, json.dumps(record(n))))
        db.execute("COMMIT")
        print(f"seconds {time.perf_counter() - start:.6f}")
    elif mode == "reads":
        fill(db, count)
        start = time.perf_counter()
        for n in range(count):
            row = db.execute("SELECT json FROM records WHERE id = ?", (f"r{n:07d}",)).fetchone()
            json.loads(row[0])
        print(f"seconds {time.perf_counter() - start:.6f}")
    elif mode == "query":
        fill(db, count)
        start = time.perf_counter()
        rows = [json.loads(r[0]) for r in db.execute("SELECT json FROM records")]
        rows.sort(key=lambda r: r["createdAt"])
        print(f"scan {time.perf_counter() - start:.6f}")
        times = []
        for _ in range(30):
            start = time.perf_counter()
            rows = [json.loads(r[0]) for r in
                    db.execute("SELECT json FROM records ORDER BY createdAt DESC LIMIT 20")]
            times.append(time.perf_counter() - start)
            assert len(rows) == 20
        print(f"seconds {statistics.median(times):.6f}")


if __name__ == "__main__":
    arguments = parser()
    arguments.add_argument("mode", metavar="MODE", choices=("sequential", "batch", "reads", "query"))
    arguments.add_argument("count", metavar="N", type=count)
    arguments.add_argument("folder", metavar="DIR")
    values = arguments.parse_args()
    main(values.mode, values.count, values.folder)
