#!/usr/bin/env python3
"""Seeds for the file reader targets from the test data: every "ParGen.xml"
(with its product type as the first byte), settings files and language
files."""
import pathlib
import re
import sys

data, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
for kind in ("pargen", "settings", "language"):
    (target / kind).mkdir(parents=True, exist_ok=True)

for xml in sorted(data.rglob("*.xml")):
    text = xml.read_bytes()
    name = "_".join(xml.relative_to(data).parts)
    if text.startswith(b"<Par_Gen"):
        # pargen_new_17.xml, or a folder named type17_...
        m = re.search(r"(?:pargen_new_|type)(\d+)", str(xml.relative_to(data)))
        type_byte = int(m.group(1)) if m else 12
        (target / "pargen" / name).write_bytes(bytes([type_byte % 256]) + text)
    elif text.startswith(b"<Conf_Settings"):
        (target / "settings" / name).write_bytes(text)
for lng in sorted(data.rglob("*.lng")):
    (target / "language" / "_".join(lng.relative_to(data).parts)).write_bytes(lng.read_bytes())
