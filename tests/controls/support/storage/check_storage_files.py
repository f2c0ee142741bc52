#!/usr/bin/python3
"""Reads the INI files the storage tests left beside the test program with configparser
(raw values, "=" the only delimiter, names kept as written, code page 1252) and checks
every value kind, decoding the 80-bit floats from their 10 bytes itself."""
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
print("configparser read", mcu.name, "and values.ini")
