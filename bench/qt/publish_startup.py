#!/usr/bin/env python3
"""Start-up time and size of the published forms of the demo browser: the
portable folder (kibpack --portable, which carries Qt) against the one-file
browser that uses the system's Qt (kibpack -o), the baseline, measured in
the same run under one X server.

Time is from process start to the first page loaded in the main view, as the
browser reports it with --verbose. The portable build's first start is its
very first run after kibpack wrote it; its second start is the median of the
runs after that. The one-file browser's figure is the median of RUNS runs
after a warm-up run. Sizes: on disk (du) and to download (the folder as
tar.gz, the one-file browser as it is, the Debian package).

    bench/qt/publish_startup.py [BUILD_DIR] [--runs N]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_project import engine_environment  # noqa: E402
from startup_memory import measure  # noqa: E402


def disk_bytes(path):
    return int(subprocess.run(["du", "-sb", path], capture_output=True, text=True).stdout.split()[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    kibpack = os.path.join(build, "tools", "kibpack", "kibpack")
    engine = os.path.join(build, "app", "kibrowser")
    demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "demo")

    if not os.environ.get("DISPLAY") and not os.environ.get("KIB_BENCH_UNDER_XVFB"):
        if not shutil.which("xvfb-run"):
            sys.exit("no DISPLAY and no xvfb-run")
        env = dict(os.environ, KIB_BENCH_UNDER_XVFB="1")
        sys.exit(subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24",
                                  sys.executable, os.path.abspath(__file__)] + sys.argv[1:], env=env))

    env = dict(os.environ)
    engine_environment(env)

    with tempfile.TemporaryDirectory(prefix="kib-publish-bench-") as work:
        one_file = os.path.join(work, "kibdemo")
        portable = os.path.join(work, "portable")
        deb = os.path.join(work, "kibdemo.deb")
        subprocess.run([kibpack, demo, "-o", one_file, "--engine", engine, "--quiet"], check=True)
        subprocess.run([kibpack, demo, "--portable", portable, "--name", "kibdemo", "--engine", engine, "--quiet"],
                       check=True)
        subprocess.run([kibpack, demo, "--deb", deb, "--engine", engine, "--quiet"], check=True)
        env["HOME"] = os.path.join(work, "home")
        os.mkdir(env["HOME"])

        def once(command):
            ms, _, _ = measure(command + ["--verbose", "--exit-after", "120"], env, 0.2)
            return ms

        portable_start = [os.path.join(portable, "kibdemo")]
        first = once(portable_start)
        print(f"portable first start {first:6d} ms", flush=True)
        once([one_file])  # warm-up of the baseline
        baseline, second = [], []
        for run in range(args.runs):
            baseline.append(once([one_file]))
            second.append(once(portable_start))
            print(f"run {run + 1}: one-file {baseline[-1]:6d} ms  portable {second[-1]:6d} ms", flush=True)
        base = statistics.median(baseline)
        again = statistics.median(second)
        print(f"median one-file (system Qt) {base:8.0f} ms")
        print(f"portable first start        {first:8.0f} ms  ratio {first / base:.2f}x")
        print(f"median portable second      {again:8.0f} ms  ratio {again / base:.2f}x")
        archive = os.path.join(work, "portable.tar.gz")
        subprocess.run(["tar", "-C", work, "-czf", archive, "portable"], check=True)
        mib = 1024 * 1024
        print(f"size one-file   {os.path.getsize(one_file) / mib:8.1f} MiB (download the same)")
        print(f"size .deb       {os.path.getsize(deb) / mib:8.1f} MiB (its Depends come from the archive)")
        print(f"size portable   {disk_bytes(portable) / mib:8.1f} MiB on disk, "
              f"{os.path.getsize(archive) / mib:.1f} MiB as tar.gz")
    with open("/proc/loadavg") as f:
        print("load average:", " ".join(f.read().split()[:3]))


if __name__ == "__main__":
    main()
