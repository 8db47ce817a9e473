#!/usr/bin/env python3
"""Writes the M-Bus golden projects' M_Bus.xml from the real telegrams in
tests/data/third_party/mbus-frames, as the scan window would map them: one
node per meter, one variable per data record.

    python3 tests/data/tables/mbus_networks/make_networks.py BUILD_DIR

Needs BUILD_DIR/bin/weldar-cli (mbus-decode). The files are committed; the
tests read only them.
"""
import glob
import json
import os
import subprocess
import sys
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
FRAMES = os.path.join(HERE, "..", "..", "third_party", "mbus-frames")

DIMENSIONS = {"8 Bit Integer": 0, "16 Bit Integer": 1, "32 Bit Integer": 2, "64 Bit Integer": 3,
              "24 Bit Integer": 4, "48 Bit Integer": 5, "32 Bit Real": 6,
              "2 Digit BCD": 0, "4 Digit BCD": 1, "8 Digit BCD": 2, "6 Digit BCD": 4, "12 Digit BCD": 5}


def meters(cli):
    out = []
    for path in sorted(glob.glob(os.path.join(FRAMES, "*.hex"))):
        text = subprocess.run([cli, "mbus-decode", "--file", path], capture_output=True, text=True).stdout
        for line in text.splitlines():
            meter = json.loads(line)
            if meter.get("records"):
                out.append((os.path.basename(path)[:-4], meter))
                break
    return out


def dimension(record):
    field = record["data_field"]
    if field.startswith("Variable Length"):
        return 7, max(len(record.get("value_text") or ""), 1)
    return DIMENSIONS.get(field, 1), 0


def variable(record, j, snmp, node_no):
    dim, length = dimension(record)
    function = {1: 2, 2: 1}.get(record["function"], record["function"])
    typ = record["type"]
    a = [("Enable", "0" if j % 9 == 8 else "1"), ("Desc", record["description"][:30]), ("Type", typ),
         ("Fun_Field", function), ("Dim", dim), ("Unit", record["subunit"]),
         ("Scale", "1" if typ in (0, 2) and j % 2 == 0 else "0"), ("StoNumber", record["storage"]),
         ("Tariff", record["tariff"]), ("VIFE", record["vife_index"]),
         ("BCDtoINT", "1" if "BCD" in record["data_field"] else "0"), ("SWAP", "1" if j % 5 == 3 else "0"),
         ("VIF_ASCII", record.get("vif_ascii") or ("kWh" if typ == 21 else "")), ("Length", length),
         ("TP_Mod_Regs", "1" if typ == 20 else "0"), ("ForceInteger32", "1" if dim == 1 and j % 4 == 1 else "0"),
         ("Position", j + 1), ("Post_Operation", j % 13)]
    if snmp:
        a += [("Conv_Float", "1" if dim == 6 else "0"),
              ("Var_Community_Name", ["public", "private", ""][j % 3]), ("Var_OnChange", "1" if j % 2 else "0"),
              ("Var_OnTimer", "1" if j % 3 == 0 else "0"), ("Var_Timer", 60000 if j % 3 == 0 else 0),
              ("Var_Desc", f"n{node_no}v{j}"), ("Var_IP_Add", f"127.0.0.{node_no % 250 + 1}"),
              ("Var_Mnemonic", f"m{node_no}.{j}")]
    return a


def attributes(pairs):
    return " ".join(f"{k}={quoteattr(str(v))}" for k, v in pairs)


def node(k, name, meter, snmp, max_vars):
    secondary = int(meter["secondary_address"]) if meter["secondary_address"].isdigit() else k
    a = [("Enable_Node", "1"), ("ID_Primary", k % 250 + 1), ("ID_Secondary", secondary),
         ("Descrizione", f"{name} {k}"), ("Send_SND_NKE", k % 2), ("Reset_App", (k // 2) % 2),
         ("Node_State", 1 if snmp or k % 3 == 0 else 0), ("Ident_Num", 1 if snmp or k % 4 == 0 else 0),
         ("BCDtoINT_IN", k % 2), ("Swap_IN", (k // 3) % 2), ("Node_ID_Type", 1 if k % 5 == 2 else 0),
         ("Var_List_Type", 1 if k % 7 == 6 else 0)]
    if k % 11 != 10:  # a few nodes from before the frame count existed
        a.append(("Cut_After", k % 4))
    if snmp:
        a += [("NS_Community_Name", "public"), ("NS_OnChange", "1"), ("NS_OnTimer", "1" if k % 2 else "0"),
              ("NS_Timer", 30000 if k % 2 else 0), ("NS_Desc", f"n{k}ns"), ("NS_IP_Add", "127.0.0.2"),
              ("NS_Mnemonic", f"ns{k}"), ("IN_Community_Name", "private"), ("IN_OnChange", "0"),
              ("IN_OnTimer", "0"), ("IN_Timer", 0), ("IN_Desc", f"n{k}in"), ("IN_IP_Add", "127.0.0.3"),
              ("IN_Mnemonic", f"in{k}")]
    records = meter["records"][:max_vars]
    body = "".join(f"<Variabile {attributes(variable(r, j, snmp, k))}/>" for j, r in enumerate(records))
    return f"<Nodo {attributes(a)}>{body}</Nodo>"


def write(path, nodes):
    with open(path, "w", encoding="utf-8") as f:
        f.write("<M-Bus_Network>" + "".join(nodes) + "</M-Bus_Network><!--SW_VERSION = 1.310-->")


def main():
    cli = os.path.join(sys.argv[1], "bin", "weldar-cli")
    found = meters(cli)
    # PROFINET / M-Bus: every meter once, its first twelve records.
    nodes = [node(k, name, m, False, 12) for k, (name, m) in enumerate(found)]
    nodes.append('<Nodo Enable_Node="0" ID_Primary="200" Descrizione="spare"><Variabile Enable="1" Desc="x" '
                 'Type="0" Fun_Field="0" Dim="2"/></Nodo>')
    nodes.append('<Nodo Enable_Node="1" ID="201" Node_State="1" Descrizione="no variables"/>')
    write(os.path.join(HERE, "type10", "M_Bus.xml"), nodes)
    # M-Bus / SNMP agent: 250 meters, each with its state, its identification
    # number and up to seven records: close to the 2,048 SNMP objects the
    # converter holds.
    nodes = [node(k, found[k % len(found)][0], found[k % len(found)][1], True, 7) for k in range(250)]
    write(os.path.join(HERE, "type21", "M_Bus.xml"), nodes)


if __name__ == "__main__":
    main()
