#!/usr/bin/env python3
"""Peak memory of `weldar-cli mbus-decode --file` against the size of the file:
files of hexadecimal telegrams from 1 MB to 32 MB, each decoded once with its
output thrown away; the peak resident size of each run is printed.
Goal: the decoder reads one telegram at a time, so the peak for 32 MB stays
within 2 MB of the peak for 1 MB (exit 1 when it does not).

usage: bench/mbus_decode_memory.py [BUILD_DIR]"""
import os
import shutil
import subprocess
import sys
import tempfile


def frame(records):
    """A long frame RSP_UD (CI 72) of meter 12345678 holding the records."""
    body = bytes.fromhex("08 01 72 78 56 34 12 43 04 01 07 2A 00 00 00" + records)
    return bytes([0x68, len(body), len(body), 0x68]) + body + bytes([sum(body) & 0xFF, 0x16])


# A few telegrams of different shapes, one a line, as a meter's log would hold them.
TELEGRAMS = "\n".join(
    frame(r).hex(" ").upper()
    for r in ("04 13 10 27 00 00", "02 FD 17 00 00 0C 78 78 56 34 12", "04 6D 2A 15 C1 1C 01 FD 1B 00 1F")
) + "\n"


def peak_kib(cmd):
    with open(os.devnull, "wb") as null:
        p = subprocess.Popen(cmd, stdout=null, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode not in (0, 1):
        sys.exit(f"{cmd} failed: {p.stderr.read().decode()}")
    return usage.ru_maxrss


build = sys.argv[1] if len(sys.argv) > 1 else "build"
cli = os.path.join(build, "bin", "weldar-cli")
work = tempfile.mkdtemp(prefix="weldar_decode_memory_")
try:
    peaks = {}
    for mb in (1, 4, 16, 32):
        path = os.path.join(work, f"{mb}.hex")
        with open(path, "w") as f:
            for _ in range(mb * 1024 * 1024 // len(TELEGRAMS) + 1):
                f.write(TELEGRAMS)
        size = os.path.getsize(path)
        peaks[mb] = peak_kib([cli, "--app-folder", work, "mbus-decode", "--file", path])
        print(f"{size / 1e6:6.1f} MB of telegrams: peak {peaks[mb] / 1024:6.1f} MiB")
        os.remove(path)
    growth = peaks[32] - peaks[1]
    print(f"growth from 1 MB to 32 MB: {growth / 1024:.1f} MiB (goal: under 2 MiB)")
    sys.exit(0 if growth < 2048 else 1)
finally:
    shutil.rmtree(work, ignore_errors=True)
