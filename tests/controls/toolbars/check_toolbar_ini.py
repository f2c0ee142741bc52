#!/usr/bin/python3
"""Reads the INI file toolbar_dock_test saved a dock panel's layout into with Python's
configparser (raw, names kept): rows [A, B], [C] and [an unnamed bar] with D hidden give the
counts, then each bar's name and its six keys in their order; D's ".Visible" is 0 and its
".Row" the third row, where it was last.

Usage: check_toolbar_ini.py INI_FILE"""
import configparser
import sys

parser = configparser.RawConfigParser()
parser.optionxform = str  # the keys as written
with open(sys.argv[1], encoding="latin-1") as f:
    parser.read_file(f)

failures = []
items = parser.items("Dock") if parser.has_section("Dock") else []
want_keys = ["ToolBarCount", "RowCount"]
for i, name in enumerate(["A", "B", "C", "", "D"], 1):
    want_keys += [f"Name{i}"] + [f"{name}.{key}" for key in ("Row", "Left", "Top", "Width", "Height", "Visible")]
got_keys = [key for key, _ in items]
if got_keys != want_keys:
    failures.append(f"keys {got_keys} instead of {want_keys}")
values = dict(items)
want = {"ToolBarCount": "5", "RowCount": "3", "Name1": "A", "Name2": "B", "Name3": "C", "Name4": "", "Name5": "D",
        "A.Row": "0", "B.Row": "0", "C.Row": "1", ".Row": "2", "D.Row": "2",
        "A.Visible": "1", "C.Visible": "1", ".Visible": "1", "D.Visible": "0"}
for key, value in want.items():
    if values.get(key) != value:
        failures.append(f"{key} = {values.get(key)!r} instead of {value!r}")
for key in want_keys:
    if key in values and not values[key].lstrip("-").isdigit() and not key.startswith("Name"):
        failures.append(f"{key} = {values[key]!r} is not an integer")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
