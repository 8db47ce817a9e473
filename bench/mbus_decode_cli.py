#!/usr/bin/env python3
"""`weldar-cli mbus-decode --file` as a whole process, two measures:

speed: the real telegrams of tests/data/third_party/mbus-frames, repeated to
  100,000 and 1,000,000 telegrams (one a line), decoded by weldar-cli (its
  JSON) and by the command-line decoder of an established M-Bus library
  (BUILD_DIR/bin/libmbus_decode, its normalised XML), side by side in each
  round and in turn first, output to /dev/null. Printed: the median over the
  rounds of the library's time over weldar-cli's, in CPU time (user + system,
  what the machine's other load sways least) and in wall time, and the peak
  memory of weldar-cli. Goal: 2 or more in CPU time.
memory: files of hexadecimal telegrams from 1 MB to 32 MB, each decoded once;
  the decoder reads one telegram at a time, so the peak for 32 MB stays within
  2 MB of the peak for 1 MB.

Exit 1 when a goal is missed.

usage: bench/mbus_decode_cli.py [BUILD_DIR] [--rounds N] [--sizes 100000,1000000] [--only speed|memory]"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FRAMES = os.path.join(HERE, "..", "tests", "data", "third_party", "mbus-frames")
SPEED_GOAL = 2.0


# A child's peak memory as the kernel counts it for this script's own child
# includes this script (the child starts as a copy of it); GNU time, small
# itself, reports the peak of the program alone.
GNU_TIME = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def run(cmd, work):
    """CPU seconds (user + system), wall seconds and peak KiB of one run, output to /dev/null."""
    peak_file = os.path.join(work, "peak")
    wrapped = [GNU_TIME, "-f", "%M", "-o", peak_file] + cmd if GNU_TIME else cmd
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        p = subprocess.Popen(wrapped, stdout=null, stderr=null)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{' '.join(cmd)} exited with {code}")
    peak = usage.ru_maxrss
    if GNU_TIME:
        with open(peak_file) as f:
            peak = int(f.read().split()[-1])
    return usage.ru_utime + usage.ru_stime, wall, peak


def real_telegrams():
    out = []
    for path in sorted(glob.glob(os.path.join(FRAMES, "*.hex"))):
        with open(path) as f:
            out.append(bytes.fromhex("".join(f.read().split())).hex(" ").upper())
    if not out:
        sys.exit(f"no telegrams in {FRAMES}")
    return out


def speed(build, work, rounds, sizes):
    cli = os.path.join(build, "bin", "weldar-cli")
    lib = os.path.join(build, "bin", "libmbus_decode")
    if not os.path.exists(lib):
        sys.exit(f"{lib} is missing: build the target libmbus_decode")
    telegrams = real_telegrams()
    ok = True
    for n in sizes:
        path = os.path.join(work, f"{n}.hex")
        with open(path, "w") as f:
            for start in range(0, n, 10000):
                f.write("".join(telegrams[i % len(telegrams)] + "\n" for i in range(start, min(n, start + 10000))))
        sides = {
            "weldar-cli": [cli, "--app-folder", work, "mbus-decode", "--file", path],
            "library": [lib, path],
        }
        cpu_ratios, wall_ratios, times, peak = [], [], {k: [] for k in sides}, 0
        for r in range(rounds):
            got = {}
            for name in (list(sides) if r % 2 == 0 else list(reversed(sides))):
                got[name] = run(sides[name], work)
                times[name].append(got[name][0])
            peak = max(peak, got["weldar-cli"][2])
            cpu_ratios.append(got["library"][0] / got["weldar-cli"][0])
            wall_ratios.append(got["library"][1] / got["weldar-cli"][1])
        cpu = statistics.median(cpu_ratios)
        print(f"{n} telegrams ({os.path.getsize(path) / 1e6:.0f} MB), median of {rounds} rounds: "
              f"weldar-cli {statistics.median(times['weldar-cli']):.2f} s CPU, "
              f"library {statistics.median(times['library']):.2f} s CPU; "
              f"library / weldar-cli {cpu:.2f} in CPU time (goal: {SPEED_GOAL} or more), "
              f"{statistics.median(wall_ratios):.2f} in wall time; weldar-cli peak {peak / 1024:.1f} MiB")
        ok = ok and cpu >= SPEED_GOAL
        os.remove(path)
    return ok


def frame(records):
    """A long frame RSP_UD (CI 72) of meter 12345678 holding the records."""
    body = bytes.fromhex("08 01 72 78 56 34 12 43 04 01 07 2A 00 00 00" + records)
    return bytes([0x68, len(body), len(body), 0x68]) + body + bytes([sum(body) & 0xFF, 0x16])


def memory(build, work):
    cli = os.path.join(build, "bin", "weldar-cli")
    # A few telegrams of different shapes, one a line, as a meter's log would hold them.
    text = "\n".join(
        frame(r).hex(" ").upper()
        for r in ("04 13 10 27 00 00", "02 FD 17 00 00 0C 78 78 56 34 12", "04 6D 2A 15 C1 1C 01 FD 1B 00 1F")
    ) + "\n"
    peaks = {}
    for mb in (1, 4, 16, 32):
        path = os.path.join(work, f"{mb}.hex")
        with open(path, "w") as f:
            for _ in range(mb * 1024 * 1024 // len(text) + 1):
                f.write(text)
        size = os.path.getsize(path)
        peaks[mb] = run([cli, "--app-folder", work, "mbus-decode", "--file", path], work)[2]
        print(f"{size / 1e6:6.1f} MB of telegrams: peak {peaks[mb] / 1024:6.1f} MiB")
        os.remove(path)
    if not GNU_TIME:
        print("(without /usr/bin/time these peaks include this script's own memory)")
    growth = peaks[32] - peaks[1]
    print(f"growth from 1 MB to 32 MB: {growth / 1024:.1f} MiB (goal: under 2 MiB)")
    return growth < 2048


def main():
    a = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    a.add_argument("build", nargs="?", default="build")
    a.add_argument("--rounds", type=int, default=5)
    a.add_argument("--sizes", default="100000,1000000")
    a.add_argument("--only", choices=("speed", "memory"))
    o = a.parse_args()
    # A RAM disk where there is one: the files are large, and the host's disk is not what is measured.
    work = tempfile.mkdtemp(prefix="weldar_decode_", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    try:
        ok = True
        if o.only != "memory":
            ok = speed(o.build, work, o.rounds, [int(s) for s in o.sizes.split(",")]) and ok
        if o.only != "speed":
            ok = memory(o.build, work) and ok
        sys.exit(0 if ok else 1)
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
