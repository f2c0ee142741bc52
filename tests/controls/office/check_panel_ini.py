#!/usr/bin/python3
"""Reads the INI file office_panel_test saved two panel positions into with Python's
configparser: the six keys in their order, with the values of an expanded panel and of a
collapsed one (its collapsed height, its expanded extent).

Usage: check_panel_ini.py INI_FILE"""
import configparser
import sys

parser = configparser.ConfigParser()
parser.optionxform = str  # the keys as written
with open(sys.argv[1], encoding="latin-1") as f:
    parser.read_file(f)

want = {
    "Expanded": [("Top", "34"), ("Left", "12"), ("Height", "90"), ("FullHeight", "90"), ("Width", "150"),
                 ("Collaps", "0")],
    "Collapsed": [("Top", "34"), ("Left", "12"), ("Height", "18"), ("FullHeight", "90"), ("Width", "150"),
                  ("Collaps", "1")],
}
failures = []
for section, values in want.items():
    got = list(parser.items(section)) if parser.has_section(section) else None
    if got != values:
        failures.append(f"[{section}]: {got} instead of {values}")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
