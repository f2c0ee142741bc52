#!/usr/bin/python3
"""Writes the Base64 cases that the tests check our coder against, computed by Python's
base64 module: one case per line, "<kind> <input hex> <expected hex>".

E  bytes -> b64encode cut in CR LF lines of 76 characters
D  text with broken lines, blanks and tabs, or without padding -> the bytes Python decodes
   from the clean, padded text
R  text that b64decode(validate=True) rejects (the expected field is empty)
"""
import base64
import binascii
import random
import sys


def lines_of_76(text):
    return b"\r\n".join(text[i:i + 76] for i in range(0, len(text), 76)) if text else b""


def scatter_blanks(rnd, text):
    out = bytearray()
    for i, c in enumerate(text):
        if i and rnd.random() < 0.15:
            out += rnd.choice([b"\r\n", b" ", b"\t", b"\n", b"\r", b"  \r\n"])
        out.append(c)
    return bytes(out)


rnd = random.Random(30)
cases = []
lengths = [0, 1, 2, 3, 56, 57, 58, 113, 114, 115] + [rnd.randrange(1, 600) for _ in range(40)]
for n in lengths:
    data = bytes(rnd.randrange(256) for _ in range(n))
    encoded = base64.b64encode(data)
    cases.append(("E", data, lines_of_76(encoded)))
    assert base64.b64decode(encoded, validate=True) == data
    cases.append(("D", scatter_blanks(rnd, lines_of_76(encoded)), data))
    cases.append(("D", encoded.rstrip(b"="), data))

rejects = [b"YW*j", b"YW-j", b"YW_j", b"YWJj\x00", b"YWJj\xff", b"YW\x0bj", b"YW\x80j", b"YQ==YQ==", b"YQ==a",
           b"YQ===", b"YWJjZ", b"Y", b"YWJjZA==\x80", b"YWJj.", b"YWJ=j"]
for text in rejects:
    try:
        base64.b64decode(text, validate=True)
    except binascii.Error:
        cases.append(("R", text, b""))
    else:
        sys.exit(f"Python accepts {text!r}, which the tests expect to be rejected")

with open(sys.argv[1], "w") as out:
    for kind, given, expected in cases:
        out.write(f"{kind} {given.hex()} {expected.hex()}\n")
