#!/usr/bin/env python3
"""Start-up of a packed browser against the same project run unpacked, with
0, 50 and 200 MB of extra files (incompressible and text), in one run.

For each size and kind one project is generated (a main window, a start page
in Additional/, the extra files in Additional/extra/), packed with kibpack,
and both forms run alternately under one X server (the current DISPLAY, or
an Xvfb of its own): the unpacked one as
`kibrowser PROJECT_DIR`, the packed one as the executable kibpack wrote.
Time is from process start to the first page loaded in the main view, as
the browser reports it with --verbose; the figure is the median of RUNS runs
after one warm-up run of each. Disk use is the largest size of the unpack
directory seen while the packed browser runs (polled until it stops growing
after the first page), against the project folder's size.

With --compare OTHER_BUILD_DIR the packed browser of that build (packed by
its own kibpack) runs as a third form, so that a change to the packed start
shows before and after in one run.

    bench/qt/packed_startup.py [BUILD_DIR] [--runs N] [--sizes 0,50,200] [--compare OTHER_BUILD_DIR]
"""

import argparse
import glob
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

LOADED = re.compile(r"first page loaded after (-?\d+) ms")

CONFIG = project_config("packed start-up benchmark", "<_currentdir_>\\Additional\\start.htm")

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Start</title>
<link rel="stylesheet" href="look.css"></head>
<body><h1>Start page</h1><p>A small local page with a <a href="#x">link</a>.</p></body></html>
"""

STYLE = "body { font-family: sans-serif; margin: 2em; }\n"

MIB = 1024 * 1024
FILE_SIZE = 4 * MIB  # each extra file

WORDS = ("the browser shows a page of text with words that repeat often enough "
         "for a compressor to find them again and again across the file").split()


def write_extra(directory, megabytes, kind):
    os.makedirs(directory)
    left = megabytes * MIB
    index = 0
    rng = __import__("random").Random(megabytes)
    while left > 0:
        size = min(FILE_SIZE, left)
        path = os.path.join(directory, f"file{index:04d}." + ("bin" if kind == "random" else "txt"))
        with open(path, "wb") as f:
            if kind == "random":
                f.write(os.urandom(size))
            else:
                text = []
                length = 0
                while length < size:
                    line = " ".join(rng.choice(WORDS) for _ in range(12)) + "\n"
                    text.append(line)
                    length += len(line)
                f.write("".join(text).encode()[:size])
        left -= size
        index += 1


def make_project(root, megabytes, kind):
    os.makedirs(os.path.join(root, "Additional"))
    os.makedirs(os.path.join(root, "Graphics"))
    with open(os.path.join(root, "Config.KIB"), "w") as f:
        f.write(CONFIG)
    with open(os.path.join(root, "Additional", "start.htm"), "w") as f:
        f.write(PAGE)
    with open(os.path.join(root, "Additional", "look.css"), "w") as f:
        f.write(STYLE)
    if megabytes > 0:
        write_extra(os.path.join(root, "Additional", "extra"), megabytes, kind)


def disk_bytes(path):
    return int(subprocess.run(["du", "-sb", path], capture_output=True, text=True).stdout.split()[0])


def unpack_bytes(tmpdir):
    return sum(disk_bytes(d) for d in glob.glob(os.path.join(tmpdir, "kibrowser-*", "SKTemp*"))
               if os.path.isdir(d))


def run_once(command, env, tmpdir=None, timeout=120):
    """Starts the command and waits for its first page; returns (ms, peak unpack bytes)."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True, start_new_session=True)
    deadline = time.monotonic() + timeout
    ms = None
    output = []
    peak = 0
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
        if tmpdir:
            # Whatever is still unpacked after the page: poll until the size settles.
            last = -1
            stable = 0
            while stable < 3 and time.monotonic() < deadline:
                size = unpack_bytes(tmpdir)
                peak = max(peak, size)
                stable = stable + 1 if size == last else 0
                last = size
                time.sleep(0.3)
        return ms, peak
    finally:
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sizes", default="0,50,200", help="extra megabytes, comma-separated")
    parser.add_argument("--kinds", default="random,text")
    parser.add_argument("--compare", metavar="BUILD_DIR",
                        help="another build whose packed browser runs as a third form (before/after)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    engine = os.path.join(build, "app", "kibrowser")
    kibpack = os.path.join(build, "tools", "kibpack", "kibpack")
    for program in (engine, kibpack):
        if not os.access(program, os.X_OK):
            sys.exit(f"not built: {program}")

    env = dict(os.environ)
    server = None
    if not env.get("DISPLAY"):
        # A server of its own, on a number nobody else is likely to pick: a
        # long run must not lose its display to another program's clean-up,
        # nor to the reset that follows each last client (-noreset).
        if not shutil.which("Xvfb"):
            sys.exit("no DISPLAY and no Xvfb")
        number = 300 + os.getpid() % 600
        while server is None:
            number += 1
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                       "-noreset"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Up once its socket is there; a server that ends meanwhile found
            # the number taken (by one listening elsewhere): try the next.
            while server.poll() is None and not os.path.exists(f"/tmp/.X11-unix/X{number}"):
                time.sleep(0.05)
            if server.poll() is not None:
                server = None
        env["DISPLAY"] = f":{number}"
    try:
        run_cases(args, env, engine, kibpack)
    except RuntimeError:
        if server and server.poll() is not None:
            print(f"the X server ended with {server.returncode}", file=sys.stderr)
        raise
    finally:
        if server:
            server.terminate()
            server.wait()


def run_cases(args, env, engine, kibpack):
    engine_environment(env)

    cases = []
    for size in (int(s) for s in args.sizes.split(",")):
        for kind in (["none"] if size == 0 else args.kinds.split(",")):
            cases.append((size, kind))
    # The packed forms: this build's, and with --compare another build's
    # (made by its own kibpack from its own engine), both against the same
    # unpacked run.
    packers = {"packed": (kibpack, engine)}
    if args.compare:
        other = os.path.abspath(args.compare)
        packers["compared"] = (os.path.join(other, "tools", "kibpack", "kibpack"),
                               os.path.join(other, "app", "kibrowser"))
    summary = []
    with tempfile.TemporaryDirectory(prefix="kib-packed-bench-") as work:
        home = os.path.join(work, "home")
        tmpdir = os.path.join(work, "tmp")
        os.mkdir(home)
        os.mkdir(tmpdir)
        env["HOME"] = home
        env["TMPDIR"] = tmpdir  # the packed browser unpacks here, away from other runs
        for size, kind in cases:
            project = os.path.join(work, f"project-{size}-{kind}")
            make_project(project, size, kind)
            commands = {"unpacked": ([engine, "--verbose", "--exit-after", "120", project], None)}
            for name, (packer, packer_engine) in packers.items():
                packed = os.path.join(work, f"{name}-{size}-{kind}")
                subprocess.run([packer, project, "-o", packed, "--engine", packer_engine, "--quiet"], check=True)
                commands[name] = ([packed, "--verbose", "--exit-after", "120"], tmpdir)
            times = {name: [] for name in commands}
            peaks = {name: 0 for name in commands}
            for run in range(-1, args.runs):
                for name, (command, probe) in commands.items():
                    ms, peak = run_once(command, env, probe)
                    if run < 0:
                        continue
                    times[name].append(ms)
                    peaks[name] = max(peaks[name], peak)
            project_bytes = disk_bytes(project)
            unpacked_ms = statistics.median(times["unpacked"])
            line = f"{size:4d} MB {kind:6s}  unpacked {unpacked_ms:6.0f} ms"
            for name in packers:
                ms = statistics.median(times[name])
                line += (f"  {name} {ms:6.0f} ms = {ms / unpacked_ms:.2f}x,"
                         f" disk {peaks[name] / MIB:.1f}/{project_bytes / MIB:.1f} MiB = {peaks[name] / project_bytes:.2f}x")
            print(line, flush=True)
            print("    runs (ms): " + "; ".join(f"{name} {times[name]}" for name in commands), flush=True)
            summary.append(line)
            shutil.rmtree(project)
            for name in packers:
                os.unlink(commands[name][0][0])
    print("\n".join(summary))
    with open("/proc/loadavg") as f:
        print("load average:", " ".join(f.read().split()[:3]))


if __name__ == "__main__":
    main()
