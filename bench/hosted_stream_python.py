#!/usr/bin/python3
"""The Python side of the stream bench: starts `hosted_database_bench
serve-stream N` (the stream the hosted client reads in `stream` mode), reads
it with http.client, json.loads each event's data and applies each put to a
local copy of the location; done when the copy holds N children. Prints
"seconds" (request to the last event applied), "children" and "values" (the
events applied).

Usage: /usr/bin/python3 bench/hosted_stream_python.py BENCH N [DIR]
"""
import http.client
import json
import subprocess
import sys
import time

from command_line import count, executable, parser


def read_stream(port, count):
    copy = {}
    events = 0
    start = time.perf_counter()
    connection = http.client.HTTPConnection("127.0.0.1", port)
    connection.request("GET", "/bench.json", headers={"Accept": "text/event-stream"})
    response = connection.getresponse()
    if response.status != 200:
        sys.exit(f"the stream answered {response.status}")
    event = None
    for line in response:
        if line.startswith(b"event: "):
            event = line[7:].strip()
        elif line.startswith(b"data: ") and event == b"put":
            put = json.loads(line[6:])
            path, data = put["path"], put["data"]
            if path == "/":
                copy = dict(data) if data else {}
            elif data is None:
                copy.pop(path[1:], None)
            else:
                copy[path[1:]] = data
            events += 1
            if len(copy) == count:
                break
    seconds = time.perf_counter() - start
    connection.close()
    return seconds, len(copy), events


def main(bench, count):
    server = subprocess.Popen([bench, "serve-stream", str(count)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True)
    port = int(server.stdout.readline().split()[1])
    seconds, children, events = read_stream(port, count)
    server.stdin.close()
    server.wait()
    print(f"seconds {seconds:.6f}\nchildren {children}\nvalues {events}")


if __name__ == "__main__":
    arguments = parser()
    arguments.add_argument("bench", metavar="BENCH", type=executable)
    arguments.add_argument("count", metavar="N", type=count)
    arguments.add_argument("folder", metavar="DIR", nargs="?", help="not used: the folder every side is given")
    values = arguments.parse_args()
    main(values.bench, values.count)
