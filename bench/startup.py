#!/usr/bin/env python3
"""Start-up of the configurator with all its windows created, until its main
window has been painted once, against a bare Qt Widgets program that shows and
paints one window, side by side (offscreen platform).
Goal: the configurator starts within 1.5 times the bare program.

usage: bench/startup.py [BUILD_DIR] [RUNS]"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
app_folder = tempfile.mkdtemp(prefix="weldar_bench_")

programs = {
    "bare": [os.path.join(build, "bin", "bare-window")],
    "weldar": [os.path.join(build, "bin", "weldar"), "--quit-after-start", "--app-folder", app_folder],
}


def once(cmd):
    t = time.perf_counter()
    subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - t


for cmd in programs.values():  # warm the page cache
    once(cmd)
times = {name: [] for name in programs}
for _ in range(runs):  # interleaved, so both see the same machine
    for name, cmd in programs.items():
        times[name].append(once(cmd))
med = {name: statistics.median(v) for name, v in times.items()}
for name in programs:
    print(f"{name:8s} median {med[name] * 1000:7.1f} ms  min {min(times[name]) * 1000:7.1f} ms")
ratio = med["weldar"] / med["bare"]
print(f"ratio    {ratio:.2f} (goal: at most 1.50)")
sys.exit(0 if ratio <= 1.5 else 1)
