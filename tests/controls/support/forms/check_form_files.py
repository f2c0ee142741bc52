#!/usr/bin/python3
"""Reads what the form tests left beside the test program with configparser (raw values, "="
the only delimiter, names kept as written, code page 1252): the chip form's "MCU Settings.INI"
holding its form version only, and the placement keys of a form that was moved, resized and
closed."""
import configparser
import re
import sys
from pathlib import Path


def read(path):
    parser = configparser.RawConfigParser(interpolation=None, delimiters=("=",), strict=False)
    parser.optionxform = str
    with open(path, encoding="cp1252") as f:
        parser.read_file(f)
    return parser


folder = Path(sys.argv[1])
mcu = folder / "MCU Settings.INI"
assert mcu.read_bytes() == b"[Form_KV210]\r\nFormVersion=0\r\n\r\n", mcu.read_bytes()
chip = read(mcu)
assert chip.sections() == ["Form_KV210"], chip.sections()
assert dict(chip["Form_KV210"]) == {"FormVersion": "0"}, dict(chip["Form_KV210"])

placed = read(folder / "placement.ini")["Placed"]
keys = list(placed)
screens = [k for k in keys if re.fullmatch(r"NormPos\(\d+x\d+\)", k)]
assert len(screens) == 1, keys
suffix = screens[0][len("NormPos"):]
assert keys == ["FormVersion", "ShowCmd", "Flags", "PixelsPerInch", "MinMaxPos" + suffix, "MinMaxPos",
                "NormPos" + suffix, "NormPos"], keys
assert placed["NormPos"] == placed["NormPos" + suffix] == "150,120,570,380", dict(placed)
assert placed["MinMaxPos"] == placed["MinMaxPos" + suffix], dict(placed)
assert all(re.fullmatch(r"-?\d+", v) for v in placed["MinMaxPos"].split(",")) and placed["MinMaxPos"].count(",") == 3
assert (placed["FormVersion"], placed["ShowCmd"]) == ("0", "1"), dict(placed)
assert int(placed["PixelsPerInch"]) > 0 and int(placed["Flags"]) >= 0, dict(placed)
print("configparser read", mcu.name, "and placement.ini")
