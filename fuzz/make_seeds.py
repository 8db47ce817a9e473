#!/usr/bin/env python3
"""Writes every hexadecimal telegram file under a folder as a file of bytes."""
import pathlib
import sys

source, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
target.mkdir(parents=True, exist_ok=True)
for hex_file in sorted(source.rglob("*.hex")):
    try:
        data = bytes.fromhex("".join(hex_file.read_text().split()))
    except ValueError:
        continue
    name = "_".join(hex_file.relative_to(source).with_suffix(".bin").parts)
    (target / name).write_bytes(data)
