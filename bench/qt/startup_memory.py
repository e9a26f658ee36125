#!/usr/bin/env python3
"""Start-up time and memory of the windowed browser against the least
program that shows the same page in one web view (minimal_webview).

Builds nothing: give the build directory (default: build). Both programs
run alternately, each RUNS times, under one X server (the current DISPLAY,
or a new one through xvfb-run -a). For each run it reads the time from
process start to the loaded page (the browser's main view's page, which it
names with --verbose; the minimal program's one page), and the sum of Pss
over the process and all its descendants (the web engine's helper
processes) once that page has loaded. It prints the medians and the ratios
browser / minimal.

Both are set up alike: the same engine flags, pages composited in software
unless --gpu (given to both), a profile kept on disk under the program's
name, and a fresh home (profile, settings, caches) for every run.

With --packed-demo the browser is the packed demo (the end-to-end tests'
kibdemo in the build directory) and the minimal program shows the demo's
start page at the demo's window size; the browser's figure is its main
view's page, whatever its tool webs load.

    bench/qt/startup_memory.py [BUILD_DIR] [--runs N] [--settle SECONDS] [--packed-demo] [--gpu]
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from bench_project import engine_environment, project_config

# The browser's main view's page; the minimal program's only page.
LOADED = re.compile(r"(?:main page|minimal_webview: first page) loaded after (-?\d+) ms")

CONFIG = project_config("start-up benchmark", "<_currentdir_>/start.htm")

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Start</title>
<style>body { font-family: sans-serif; margin: 2em; }</style></head>
<body><h1>Start page</h1><p>A small local page with a <a href="#x">link</a>.</p></body></html>
"""


def children_of():
    """Map of parent pid to its child pids, for every process now."""
    tree = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                text = f.read()
        except OSError:
            continue
        ppid = int(text[text.rindex(")") + 2:].split()[1])
        tree.setdefault(ppid, []).append(int(entry))
    return tree


def descendants(pid):
    tree = children_of()
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(tree.get(p, []))
    return found


def start_time(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            text = f.read()
    except OSError:
        return None
    return text[text.rindex(")") + 2:].split()[19]


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def measure(command, env, settle, timeout=60):
    """Start the command, wait for its first-page line; returns (ms, PSS KiB)."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, start_new_session=True)
    deadline = time.monotonic() + timeout
    ms = None
    output = []
    pids = []
    try:
        for line in process.stdout:
            output.append(line)
            match = LOADED.search(line)
            if match:
                ms = int(match.group(1))
                break
            if time.monotonic() > deadline:
                break
        if ms is None:
            raise RuntimeError(f"{command[0]} showed no loaded page:\n" + "".join(output))
        time.sleep(settle)
        pids = [(p, start_time(p)) for p in descendants(process.pid)]
        memory = sum(pss_kib(p) for p, _ in pids)
        return ms, memory, len(pids)
    finally:
        # The program and its helpers are in their own session.
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        process.stdout.close()
        for pid, started in pids:  # helpers that left the session, if still the same
            if start_time(pid) == started:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--warmup", type=int, default=1,
                        help="uncounted runs of each first (the file cache)")
    parser.add_argument("--settle", type=float, default=1.0,
                        help="seconds between the loaded page and the memory reading")
    parser.add_argument("--packed-demo", action="store_true",
                        help="the packed demo against the least program showing its start page")
    parser.add_argument("--gpu", action="store_true",
                        help="both draw their pages on the GPU (the browser's --gpu)")
    args = parser.parse_args()

    browser = os.path.abspath(os.path.join(args.build, "app", "kibrowser"))
    packed = os.path.abspath(os.path.join(args.build, "tests", "e2e", "kibdemo"))
    demo_page = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                              "examples", "demo", "Additional", "start.htm"))
    if args.packed_demo and not os.access(packed, os.X_OK):
        sys.exit(f"not built: {packed}")
    minimal = os.path.abspath(os.path.join(args.build, "bench", "qt", "minimal_webview"))
    for program in (browser, minimal):
        if not os.access(program, os.X_OK):
            sys.exit(f"not built: {program}")

    if not os.environ.get("DISPLAY") and not os.environ.get("KIB_BENCH_UNDER_XVFB"):
        if not shutil.which("xvfb-run"):
            sys.exit("no DISPLAY and no xvfb-run")
        env = dict(os.environ, KIB_BENCH_UNDER_XVFB="1")
        sys.exit(subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
                                  sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
                                 env=env))

    env = dict(os.environ)
    # The same engine flags for both: the browser adds these itself.
    engine_environment(env)
    with tempfile.TemporaryDirectory(prefix="kib-startup-") as project:
        with open(os.path.join(project, "Config.KIB"), "w") as f:
            f.write(CONFIG)
        page = os.path.join(project, "start.htm")
        with open(page, "w") as f:
            f.write(PAGE)
        # A project the check finds errors in may show no window at all, and
        # its figures would measure nothing: refuse it.
        check = subprocess.run([browser, "--check", project],
                               capture_output=True, text=True)
        if check.returncode != 0:
            sys.exit("the benchmark's project does not pass the check:\n" + check.stdout + check.stderr)
        gpu = ["--gpu"] if args.gpu else []
        commands = {
            "kibrowser": [browser, "--verbose", "--exit-after", "120"] + gpu + [project],
            "minimal": [minimal] + gpu + [page, "800", "600"],
        }
        if args.packed_demo:
            commands = {
                "kibrowser": [packed, "--verbose", "--exit-after", "120"] + gpu,
                "minimal": [minimal] + gpu + [demo_page, "960", "640"],
            }
        env_for = {"kibrowser": env, "minimal": dict(env, MINIMAL_WEBVIEW_HOLD_MS="120000")}
        results = {name: [] for name in commands}
        homes = 0
        for run in range(-args.warmup, args.runs):
            for name, command in commands.items():
                # A fresh home for every run: profile, settings, caches and
                # (packed) the unpack directory start empty, as on a first start.
                homes += 1
                home = os.path.join(project, f"home{homes}")
                os.mkdir(home)
                run_env = dict(env_for[name], HOME=home, TMPDIR=home,
                               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                               XDG_CONFIG_HOME=os.path.join(home, ".config"),
                               XDG_CACHE_HOME=os.path.join(home, ".cache"))
                ms, memory, count = measure(command, run_env, args.settle)
                shutil.rmtree(home, ignore_errors=True)
                if run < 0:
                    print(f"warm-up  {name:10s} {ms:6d} ms", flush=True)
                    continue
                results[name].append((ms, memory))
                print(f"run {run + 1} {name:10s} {ms:6d} ms  {memory / 1024:8.1f} MiB PSS"
                      f"  ({count} processes)", flush=True)

    medians = {name: (statistics.median(r[0] for r in rows), statistics.median(r[1] for r in rows))
               for name, rows in results.items()}
    for name, (ms, memory) in medians.items():
        print(f"median {name:10s} {ms:8.0f} ms  {memory / 1024:8.1f} MiB PSS")
    browser_ms, browser_mem = medians["kibrowser"]
    minimal_ms, minimal_mem = medians["minimal"]
    print(f"ratio kibrowser/minimal: start-up {browser_ms / minimal_ms:.2f}x"
          f"  PSS {browser_mem / minimal_mem:.2f}x")
    with open("/proc/loadavg") as f:
        print("load average:", " ".join(f.read().split()[:3]))


if __name__ == "__main__":
    main()
