#!/usr/bin/env python3
"""Launch of a large app beside a one-screen app, and JSON reading beside CPython.

Writes two app descriptions under a work folder (default /tmp/vx_launch_bench):
  large/  about 1.1 MB: 26 screens of 25 views each (labels, buttons, tappable
          views and containers, every view pinned by constraints), 52 user
          functions and 26 segues, stored pretty-printed as apps are;
  small/  one screen with one label.

Then, in rounds that alternate the programs so that the machine's load falls
on all of them alike, it measures:
  launch   the whole process of `Zendry_Export --script` with `dump` on each
           app (wall time, processor time and peak RSS), and the whole process
           of `/usr/bin/python3 -c 'json.load(...)'` of the large description;
  start    the processor time (user + system) of the one-screen app to its
           first `dump` and out, beside `/usr/bin/python3 -c pass` and
           `/bin/true`: the fixed cost every run pays, against the start of
           an interpreter and of a program that does nothing;
  reading  text -> objects of the large description in memory: the median of
           many reads within one process, by `json_bench` (ReadFile), by
           RapidJSON's own document parse in the same process (the anchor)
           and by `/usr/bin/python3` (json.loads), all leaving the freeing
           of the result out of the clock.
It prints the median of each over the rounds. With --baseline, the launches
of a second build (another version of the code) alternate with these in the
same rounds and its medians are printed beside them.

  bench/launch_bench.py [--build build] [--baseline other-build] [--rounds 15] [--python /usr/bin/python3]
"""
import argparse
import copy
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

from command_line import build_holding, count, program

HERE = os.path.dirname(os.path.abspath(__file__))
FUNCTIONS_FIXTURE = os.path.join(HERE, "..", "tests", "fixtures", "control_flow_functions.json")

# Layout attributes that pins take: left 1, right 2, top 3, height 8.
LEFT, RIGHT, TOP, HEIGHT = 1, 2, 3, 8


class AppMaker:
    def __init__(self, seed=20261213):
        self.random = random.Random(seed)
        self.count = 0

    def uid(self, prefix):
        self.count += 1
        return "%s_%s%05d" % (prefix, "".join(self.random.choice("0123456789ABCDEF") for _ in range(24)), self.count)

    def colour(self):
        return {"class": "UIColor", "HEXA": "#%08X" % self.random.getrandbits(32)}

    def base(self, cls, name, y, height):
        return {
            "class": cls,
            "uniqueId": self.uid(cls),
            "displayName": name,
            "frame": "{{16, %d}, {358, %d}}" % (y, height),
            "alpha": 1,
            "contentMode": 0,
            "hidden": False,
            "tag": 0,
            "userInteractionEnabled": cls != "VXLabel",
            "masksToBounds": False,
            "backgroundColor": self.colour(),
            "cornerRadius": self.random.randrange(0, 12),
            "borderWidth": 0,
            "pinConstraintsDict": {
                "Raw-%d" % TOP: y,
                "Raw-%d" % LEFT: 16,
                "Raw-%d" % RIGHT: 16,
                "Raw-%d" % HEIGHT: height,
            },
            "constraintsMode": 0,
        }

    def font(self):
        return {"class": "UIFont", "fontName": "DejaVuSans", "fontSize": self.random.choice([13, 15, 17, 20])}

    def label(self, screen, index, y):
        view = self.base("VXLabel", "Label %d.%d" % (screen, index), y, 24)
        view.update({
            "text": "Item %d of screen %d, a line of text as an app shows it" % (index, screen),
            "textColor": self.colour(),
            "font": self.font(),
            "numberOfLines": 1,
            "textAlingment": 0,
            "verticalTextAlignment": 1,
        })
        return view

    def button(self, screen, index, y, function):
        view = self.base("VXButton", "Button %d.%d" % (screen, index), y, 44)
        view.update({
            "titleFont": self.font(),
            "isSelected": False,
            "showsTouchWhenHighlighted": False,
            "adjustsImageWhenDisabled": True,
            "adjustsImageWhenHighlighted": True,
            "isEnabled": True,
            "normalState": {"title": "Action %d" % index, "titleColor": self.colour()},
            "highlightedState": {},
            "disabledState": {},
            "selectedState": {},
            "eventActions": {"Raw-64": [{
                "class": "EventActionFunctionInvocation",
                "uniqueId": self.uid("EventActionFunctionInvocation"),
                "displayName": "Run %s" % function,
                "functionUniqueId": function,
            }]},
        })
        return view

    def tappable(self, screen, index, y, segue):
        view = self.base("VXTappableView", "Open %d.%d" % (screen, index), y, 44)
        view["eventActions"] = {"Raw-64": [{
            "class": "EventActionSeguePerform",
            "uniqueId": self.uid("EventActionSeguePerform"),
            "displayName": "Open",
            "segueUniqueId": segue,
        }]}
        return view

    def screen(self, index, views, functions, segue):
        """A screen: a root view holding containers of `views` views in all."""
        root = self.base("VXView", "Root %d" % index, 0, 844)
        root["frame"] = "{{0, 0}, {390, 844}}"
        del root["pinConstraintsDict"], root["constraintsMode"]
        root["subviews"] = []
        made = 0
        while made < views:
            container = self.base("VXView", "Group %d.%d" % (index, made), 60 + made * 30, 140)
            container["subviews"] = []
            made += 1
            for slot in range(min(4, views - made)):
                y = 8 + slot * 32
                kind = (made + slot) % 4
                if kind == 0 and functions:
                    child = self.button(index, made, y, functions[(index + made) % len(functions)])
                elif kind == 1 and segue:
                    child = self.tappable(index, made, y, segue)
                else:
                    child = self.label(index, made, y)
                container["subviews"].append(child)
                made += 1
            root["subviews"].append(container)
        return {
            "class": "VXViewController",
            "uniqueId": "VXViewController_S%03d" % index,
            "displayName": "Screen %d" % index,
            "functionUniqueIds": [],
            "protocolUniqueIds": [],
            "variablesSet": [],
            "rootVXView": root,
        }

    def functions(self, count):
        with open(FUNCTIONS_FIXTURE) as f:
            templates = json.load(f)
        made = {}
        names = sorted(templates)
        for i in range(count):
            name = names[i % len(names)]
            text = json.dumps(templates[name])
            # Copies call themselves under their own id.
            for other in names:
                text = text.replace('"%s"' % other, '"%s_%d"' % (other, i))
            function = json.loads(text)
            made[function["uniqueId"]] = function
        return made

    def app(self, screens, views_per_screen, function_count):
        functions = self.functions(function_count)
        function_ids = list(functions)
        controllers, segues = {}, {}
        for index in range(screens):
            segue = None
            if screens > 1:
                segue = "VXSegue_S%03d" % index
                segues[segue] = {
                    "class": "VXSegue",
                    "uniqueId": segue,
                    "displayName": "To screen %d" % ((index + 1) % screens),
                    "presentationStyle": 2,
                    "animated": False,
                    "isTransparent": False,
                    "initNavigationController": False,
                    "destinationViewControllerUniqueId": "VXViewController_S%03d" % ((index + 1) % screens),
                }
            controller = self.screen(index, views_per_screen, function_ids, segue)
            controllers[controller["uniqueId"]] = controller
        return {
            "class": "VXApplication",
            "uniqueId": "VXApplication_LAUNCHBENCH",
            "displayName": "Launch",
            "archivedViewControllersIndexer": controllers,
            "archivedFunctionsIndexer": functions,
            "archivedSeguesIndexer": segues,
            "applicationInfoHelper": {
                "CFBundleName": "Launch",
                "CFBundleIdentifier": "app.example.launch",
                "CFBundleShortVersionString": "1.0",
                "CFBundleVersion": "1",
                "LaunchSegueVcUniqueId": "VXViewController_S000",
                "LaunchSegueInitNavController": True,
            },
        }


def write_app(folder, app):
    bundle = os.path.join(folder, "VXApplication.bundle")
    os.makedirs(bundle, exist_ok=True)
    path = os.path.join(bundle, "app.json")
    with open(path, "w") as f:
        json.dump(app, f, indent=2)
    return path


def run(command, starter, **kwargs):
    """Wall seconds, peak RSS (bytes), standard output and processor seconds
    of one process; fails loudly.

    The process is started by `starter` (bench/tools/peak_rss.c), which
    reports the process's own peak: one started from this script directly
    would be charged this script's resident pages (the app description's
    objects among them)."""
    start = time.perf_counter()
    process = subprocess.run([starter] + command, capture_output=True, **kwargs)
    elapsed = time.perf_counter() - start
    err = process.stderr.decode(errors="replace").rstrip("\n").rsplit("\n", 1)
    if process.returncode != 0 or not err[-1].startswith("peak_rss_kb "):
        sys.exit("%s failed (%d):\n%s" % (" ".join(command), process.returncode, "\n".join(err)))
    words = err[-1].split()
    return elapsed, int(words[1]) * 1024, process.stdout, int(words[3]) / 1e6


PY_READ = """
import gc, json, statistics, sys, time
text = open(sys.argv[1], encoding="utf-8").read()
times = []
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    value = json.loads(text)
    times.append(time.perf_counter() - start)
    del value
print(statistics.median(times) * 1e3)
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"),
                        type=build_holding("Zendry_Export", "json_bench", "peak_rss"))
    parser.add_argument("--baseline", help="a second build whose launches alternate with these",
                        type=build_holding("Zendry_Export"))
    parser.add_argument("--rounds", type=count, default=15)
    parser.add_argument("--reads", type=count, default=30, help="reads per process for the reading figures")
    parser.add_argument("--python", type=program, default="/usr/bin/python3")
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "vx_launch_bench"))
    args = parser.parse_args()

    app_exe = os.path.join(args.build, "bin", "Zendry_Export")
    json_bench = os.path.join(args.build, "bin", "json_bench")
    starter = os.path.join(args.build, "bin", "peak_rss")
    large = write_app(os.path.join(args.work, "large"), AppMaker().app(26, 25, 52))
    # One container holding one label: text on show, as on the large app's
    # screens, so that the fonts are looked up in both.
    write_app(os.path.join(args.work, "small"), AppMaker().app(1, 2, 0))
    script = os.path.join(args.work, "first-screen.txt")
    with open(script, "w") as f:
        f.write("dump\nquit\n")
    print("large app: %d bytes; small app: %d bytes" % (
        os.path.getsize(large), os.path.getsize(os.path.join(args.work, "small", "VXApplication.bundle", "app.json"))))

    def launch(name, exe=app_exe, tag=""):
        data = os.path.join(args.work, "data-" + name + tag)
        command = [exe, "--bundle", os.path.join(args.work, name), "--virtual-clock",
                   "--data-dir", data, "--script", script]
        return run(command, starter)[:3]

    def cpu(name, exe=app_exe, tag=""):
        data = os.path.join(args.work, "data-" + name + tag)
        command = [exe, "--bundle", os.path.join(args.work, name), "--virtual-clock", "--data-dir", data,
                   "--script", script]
        return run(command, starter)[3]

    baseline_exe = os.path.join(args.baseline, "bin", "Zendry_Export") if args.baseline else None

    # The first screen must be on show, or the figures mean nothing.
    out = launch("large")[2].decode()
    if "Screen 0" not in out and "Label 0." not in out:
        sys.exit("the large app did not show its first screen:\n" + out[:2000])

    figures = {key: [] for key in ("large", "small", "diff", "rss", "rss_small", "py_process", "read_ours", "read_python",
                                   "base_large", "base_small", "base_diff", "base_rss", "base_rss_small",
                                   "cpu_small", "cpu_python", "cpu_true", "read_dom", "base_cpu_small")}
    env = dict(os.environ, VX_JSON_BENCH_FILE=large)
    for _ in range(args.rounds):
        t_large, rss, _ = launch("large")
        t_small, rss_small, _ = launch("small")
        if baseline_exe:
            b_large, b_rss, _ = launch("large", baseline_exe, "-baseline")
            b_small, b_rss_small, _ = launch("small", baseline_exe, "-baseline")
            figures["base_large"].append(b_large * 1e3)
            figures["base_small"].append(b_small * 1e3)
            figures["base_diff"].append((b_large - b_small) * 1e3)
            figures["base_rss"].append(b_rss / 1e6)
            figures["base_rss_small"].append(b_rss_small / 1e6)
        figures["cpu_small"].append(cpu("small") * 1e3)
        if baseline_exe:
            figures["base_cpu_small"].append(cpu("small", baseline_exe, "-baseline") * 1e3)
        figures["cpu_python"].append(run([args.python, "-c", "pass"], starter)[3] * 1e3)
        figures["cpu_true"].append(run(["/bin/true"], starter)[3] * 1e3)
        t_py = run([args.python, "-c", "import json,sys; json.load(open(sys.argv[1]))", large], starter)[0]
        ours = run([json_bench, "--benchmark_filter=ReadFileWithoutFreeing/|ReadFileDOMWithoutFreeing/",
                    "--benchmark_format=json", "--benchmark_repetitions=%d" % args.reads,
                    "--benchmark_report_aggregates_only=true"], starter, env=env)[2]
        theirs = run([args.python, "-c", PY_READ, large, str(args.reads)], starter)[2]
        medians = {b["run_name"].split("/")[0]: b for b in json.loads(ours)["benchmarks"]
                   if b.get("aggregate_name") == "median"}

        def milliseconds(result):
            return result["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[result["time_unit"]]
        figures["large"].append(t_large * 1e3)
        figures["small"].append(t_small * 1e3)
        figures["diff"].append((t_large - t_small) * 1e3)
        figures["rss"].append(rss / 1e6)
        figures["rss_small"].append(rss_small / 1e6)
        figures["py_process"].append(t_py * 1e3)
        figures["read_ours"].append(milliseconds(medians["BM_ReadFileWithoutFreeing"]))
        figures["read_dom"].append(milliseconds(medians["BM_ReadFileDOMWithoutFreeing"]))
        figures["read_python"].append(float(theirs))

    m = {key: statistics.median(values) for key, values in figures.items() if values}
    print("medians of %d alternating rounds" % args.rounds)
    for prefix, label in (("", ""), ("base_", " [baseline]")):
        if prefix + "large" not in m:
            continue
        print("  launch to first dump, large app     %8.2f ms  (peak RSS %.1f MB)%s" % (
            m[prefix + "large"], m[prefix + "rss"], label))
        print("  launch to first dump, one screen    %8.2f ms  (peak RSS %.1f MB)%s" % (
            m[prefix + "small"], m[prefix + "rss_small"], label))
        print("  large minus one screen              %8.2f ms  (median of the differences)%s" % (m[prefix + "diff"], label))
    print("  %s json.load, whole process %8.2f ms" % (args.python, m["py_process"]))
    print("  start to first dump, one screen     %8.2f ms processor time  (%.2fx python3 -c pass; goal <= 15 ms)" % (
        m["cpu_small"], m["cpu_small"] / m["cpu_python"]))
    if "base_cpu_small" in m:
        print("  start to first dump, one screen     %8.2f ms processor time  (%.2fx python3 -c pass) [baseline]" % (
            m["base_cpu_small"], m["base_cpu_small"] / m["cpu_python"]))
    print("  %s -c pass                %8.2f ms processor time" % (args.python, m["cpu_python"]))
    print("  /bin/true                           %8.2f ms processor time" % m["cpu_true"])
    print("  text -> objects, ours               %8.3f ms" % m["read_ours"])
    print("  text -> objects, RapidJSON document %8.3f ms  (ours %.2fx its time)" % (
        m["read_dom"], m["read_ours"] / m["read_dom"]))
    print("  text -> objects, json.loads         %8.3f ms  (ours %.2fx as fast)" % (
        m["read_python"], m["read_python"] / m["read_ours"]))


if __name__ == "__main__":
    main()
