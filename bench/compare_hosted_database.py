#!/usr/bin/python3
"""Runs hosted_database_bench beside its anchors, alternating the two sides
round by round in one run, and prints the medians:

- writes: N sequential awaited setValue: of a hosted app against the curl
  tool making the same N PUTs one after another in one process, to the same
  kind of server: "echo" (a minimal server answering each PUT with its
  body: the clients alone) and "loopback" (the tests' server of the hosted
  interfaces over an embedded project: the store's work included). Target:
  at most 2x curl's time.
- stream: N streamed puts applied to a hosted Database and delivered as
  value events to one value listener, against Python reading the same
  stream with http.client and json.loads per event. Target: at most
  Python's time.

Usage: /usr/bin/python3 bench/compare_hosted_database.py build/bin/hosted_database_bench [ROUNDS] [WRITES] [EVENTS]
"""
from alternating import alternate, median, python_side, same
from command_line import bench_arguments


def main(bench, rounds, writes, events):
    for server in ("echo", "loopback"):
        ours, curl = alternate([bench, "writes", server, str(writes)], [bench, "curl", server, str(writes)], rounds,
                               check=same("stored"))
        o, c = median(ours, "seconds"), median(curl, "seconds")
        connections = f"  requests ours {ours[0]['requests']} curl {curl[0]['requests']}"
        if "connections" in ours[0]:
            connections += f"  connections ours {ours[0]['connections']} curl {curl[0]['connections']}"
        print(f"writes {server:8} n={writes}  ours {o * 1000:8.1f} ms ({o / writes * 1e6:5.0f} us/write)  "
              f"curl {c * 1000:8.1f} ms ({c / writes * 1e6:5.0f} us/PUT)  ours/curl {o / c:5.2f}x (target <= 2)"
              f"{connections}")
    ours, theirs = alternate([bench, "stream", str(events)], python_side("hosted_stream_python.py", bench, str(events)),
                             rounds, check=same("children"))
    o, t = median(ours, "seconds"), median(theirs, "seconds")
    print(f"stream          n={events}  ours {o * 1000:8.1f} ms ({median(ours, 'values'):.0f} value events)  "
          f"python {t * 1000:8.1f} ms  python/ours {t / o:5.2f}x (target >= 1)")


if __name__ == "__main__":
    main(*bench_arguments(rounds=7, writes=1000, events=10000))
