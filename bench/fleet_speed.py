#!/usr/bin/env python3
"""One project to a line of 50 simulated converters: `weldar-cli fleet --jobs 8`
against one converter after another (`--jobs 1`), on loopback addresses of
this run's own.
Goals: the parallel run is at least 5 times faster, and no converter takes
more than 2 times its time in the sequential run.

usage: bench/fleet_speed.py [BUILD_DIR] [CONVERTERS] [JOBS]"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
count = int(sys.argv[2]) if len(sys.argv) > 2 else 50
jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 8
cli = os.path.join(build, "bin", "weldar-cli")
sim = os.path.join(build, "bin", "weldar-sim")
# The run (the simulators' state, the temporary projects) lies on a RAM disk
# where there is one: a simulated converter keeps its banks in files it
# flushes, which real converters do in their own flash, so on a disk the
# figures would measure the host's disk queue rather than the tool.
# FLEET_BENCH_DIR puts it elsewhere.
default_dir = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
root = tempfile.mkdtemp(prefix="weldar_fleet_bench_", dir=os.environ.get("FLEET_BENCH_DIR", default_dir))
env = dict(os.environ, WELDAR_APP_FOLDER=os.path.join(root, "app"), TMPDIR=root)
os.makedirs(env["WELDAR_APP_FOLDER"])
pid = os.getpid()
# 127.200.0.0/13 and up: far from the addresses the tests use.
prefix = f"127.{200 + pid // 254 % 50}.{pid % 254 + 1}."
addresses = [prefix + str(n) for n in range(1, count + 1)]

sims = []
try:
    for a in addresses:
        # Each converter takes 100 ms to program a received file into its
        # flash, as a real one does; without it a converter answers at once
        # and the run measures only the host's two cores.
        sims.append(subprocess.Popen([sim, "--address", a, "--state", os.path.join(root, "sim-" + a), "--quiet",
                                      "--write-time", "100"]))
    time.sleep(1.0)
    project = os.path.join(root, "Plant")
    os.makedirs(project)
    subprocess.run([cli, "pargen-new", project], env=env, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(root, "line.csv"), "w") as f:
        f.write("address,PROFINET_IP4,PROFINET_NAME_STA\n")
        for n, a in enumerate(addresses, 1):
            f.write(f"{a},{n},press-{n}\n")

    def run(j):
        report = os.path.join(root, f"report-{j}.json")
        t = time.perf_counter()
        r = subprocess.run([cli, "fleet", project, "--devices", os.path.join(root, "line.csv"), "--jobs", str(j),
                            "--report", report], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        wall = time.perf_counter() - t
        if r.returncode != 0:
            sys.exit(f"fleet --jobs {j} failed: {r.stderr}")
        with open(report) as f:
            devices = {d["address"]: d["seconds"] for d in json.load(f)["devices"]}
        return wall, devices

    run(jobs)  # warm the page cache and the simulators
    runs = int(os.environ.get("FLEET_BENCH_RUNS", "3"))
    seq_runs, par_runs = [], []
    for _ in range(runs):  # interleaved, so both see the same machine
        seq_runs.append(run(1))
        par_runs.append(run(jobs))

    def median(v):
        v = sorted(v)
        return v[len(v) // 2]

    # Per run the wall time; per converter the median of its times.
    seq_wall = median([w for w, _ in seq_runs])
    par_wall = median([w for w, _ in par_runs])
    seq = {a: median([d[a] for _, d in seq_runs]) for a in addresses}
    par = {a: median([d[a] for _, d in par_runs]) for a in addresses}
    speedup = seq_wall / par_wall
    ratios = sorted(par[a] / max(seq[a], 1e-3) for a in addresses)
    worst = max(addresses, key=lambda a: par[a] / max(seq[a], 1e-3))
    print(f"{count} converters: --jobs 1 {seq_wall:6.2f} s, --jobs {jobs} {par_wall:6.2f} s, "
          f"{speedup:.1f} times faster (goal >= 5; medians of {runs} runs)")
    print(f"per converter: sequential median {sorted(seq.values())[count // 2] * 1000:.0f} ms, "
          f"parallel median {sorted(par.values())[count // 2] * 1000:.0f} ms; "
          f"parallel/sequential median {ratios[count // 2]:.2f}, worst {ratios[-1]:.2f} ({worst}: "
          f"{seq[worst] * 1000:.0f} ms -> {par[worst] * 1000:.0f} ms) (goal <= 2)")
    ok = speedup >= 5 and ratios[-1] <= 2
    print("goals met" if ok else "goals NOT met")
finally:
    for p in sims:
        p.terminate()
    for p in sims:
        p.wait()
    shutil.rmtree(root, ignore_errors=True)
