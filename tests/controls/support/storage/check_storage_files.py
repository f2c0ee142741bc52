#!/usr/bin/python3
"""Reads the INI files the storage tests left beside the test program with configparser
(raw values, "=" the only delimiter, names kept as written, code page 1252) and checks
every value kind, decoding the 80-bit floats from their 10 bytes itself, and the layout of
a component's structured values."""
import configparser
import sys
from fractions import Fraction
from pathlib import Path


def read(path):
    parser = configparser.RawConfigParser(interpolation=None, delimiters=("=",), strict=False)
    parser.optionxform = str
    with open(path, encoding="cp1252") as f:
        parser.read_file(f)
    return parser


def extended(text):
    """The value of an 80-bit extended number written as its 10 bytes in memory order."""
    assert len(text) == 20, text
    raw = bytes.fromhex(text)
    mantissa = int.from_bytes(raw[:8], "little")
    sign_exponent = int.from_bytes(raw[8:], "little")
    sign = -1 if sign_exponent & 0x8000 else 1
    exponent = sign_exponent & 0x7FFF
    scale = 1 - 16383 if exponent == 0 else exponent - 16383
    return sign * Fraction(mantissa, 1 << 63) * Fraction(2) ** scale


def near(value, target):
    return abs(value - target) <= abs(target) * Fraction(1, 1 << 63)


folder = Path(sys.argv[1])
mcu = folder / "MCU Settings.INI"
assert mcu.read_bytes() == b"[Form_KV210]\r\nFormVersion=0\r\n\r\n", mcu.read_bytes()
chip = read(mcu)
assert chip.sections() == ["Form_KV210"], chip.sections()
assert dict(chip["Form_KV210"]) == {"FormVersion": "0"}, dict(chip["Form_KV210"])

values = read(folder / "values.ini")
v = values["Values"]
assert v["Integer"] == "-12345", v["Integer"]
assert (v["True"], v["False"]) == ("TRUE", "FALSE")
assert v["String"] == "Caf\u00e9 = 1;2", v["String"]
assert v["Wide"].encode("cp1252").decode("utf-8") == "Gr\u00fc\u00dfe \u03a9 \u0436", v["Wide"]
assert v["Binary"] == "00109AFF", v["Binary"]
assert v["DateTime"] == values["Expected"]["DateTime"] and "2026" in v["DateTime"], v["DateTime"]
f = values["Floats"]
assert near(extended(f["MinusTenth"]), Fraction(-1, 10)), f["MinusTenth"]
assert near(extended(f["Tiny"]), Fraction(1, 10**310)), f["Tiny"]
assert extended(f["Subnormal"]) == Fraction(1, 2**16400), f["Subnormal"]
assert f["Subnormal"][16:] == "0000", "a subnormal has exponent field 0"
structured = read(folder / "structured.ini")
probe = structured["Probe"]
expected = {"Name": "Probe", "Color": "clRed", "Count": "7", "Letter": "81", "Kind": "pkGamma",
            "Title": "Caf\u00e9 [main]", "Big": "123456789012345", "ReadOnlyCount": "42"}
for key, value in expected.items():
    assert probe[key] == value, (key, probe[key])
assert probe["WideTitle"].encode("cp1252").decode("utf-8") == "\u03a9 \u0436", probe["WideTitle"]
assert abs(extended(probe["Ratio"]) + Fraction(25, 10**8)) <= Fraction(25, 10**8) / (1 << 52), probe["Ratio"]
assert probe["When"] == structured["Expected"]["When"], probe["When"]
assert dict(structured["Probe\\Kinds"]) == {"pkAlpha": "FALSE", "pkBeta": "TRUE", "pkGamma": "TRUE"}
chars = structured["Probe\\Chars"]
# One key per code: the character itself for 33 to 122, by number for the others and for "="
# and "\\". INI keys ignore case: a letter's two codes share one key, named as first written,
# as a write onto the file as it stands changes a key's value, not its name.
names = {"Char#%d" % c for c in range(256) if not 33 <= c <= 122 or chr(c) in "=\\"}
names |= {"Char_" + chr(c) for c in range(33, 123) if chr(c) not in "=\\" and not chr(c).islower()}
assert set(chars) == names, sorted(set(chars) ^ names)
assert {k for k, v in chars.items() if v == "TRUE"} == {"Char#9", "Char#13"}
assert all(v in ("TRUE", "FALSE") for v in chars.values())
assert dict(structured["Probe\\Lines"]) == {"Count": "3", "Item0": "first", "Item1": "second", "Item2": "third"}
assert dict(structured["Probe\\Items"]) == {"Count": "2"}
assert dict(structured["Probe\\Items\\Item0"]) == {"Caption": "one", "Weight": "1"}
assert dict(structured["Probe\\Items\\Item1"]) == {"Caption": "two", "Weight": "2"}
assert dict(structured["Probe\\Nested"]) == {"Depth": "3", "Enabled": "FALSE"}
assert dict(structured["Probe\\SelfStored"]) == {"Secret": "hidden"}
plain = structured["Plain"]
assert (plain["Color"], plain["Kind"]) == ("255", "2"), dict(plain)
assert (plain["Kinds"], plain["Chars"]) == ("[pkBeta, pkGamma]", "[9, 13]"), dict(plain)
for left_out in ("Name", "Tag", "Count", "ReadOnlyCount"):
    assert left_out not in plain, left_out
assert "Plain\\Kinds" not in structured.sections()
print("configparser read", mcu.name, "values.ini and structured.ini")
