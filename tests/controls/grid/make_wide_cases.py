#!/usr/bin/env python3
"""Writes the wide-text cases of the grid's cell format: each text's UTF-16 code units and
the bytes Python's own UTF-16-BE codec makes of it, which the cell form must carry."""
import sys

TEXTS = {
    "ascii": "A=1",
    "cyrillic": "\u041f\u0440\u0438\u0432\u0435\u0442",
    "latin": "caf\u00e9 \u00fc\u00df",
    "cjk": "\u8868\u683c",
    "surrogates": "x\U0001F600y",
    "zero": "a\u0000b",
    "empty": "",
}


def c_bytes(data):
    return "".join("\\x%02X" % b for b in data)


def main(path):
    lines = ["// Made by make_wide_cases.py.", "#include <cstdint>", "#include <vector>",
             "struct WideCase { const char* Name; std::vector<uint16_t> Units; const char* Utf16Be; size_t Utf16BeSize; };",
             "inline const WideCase kWideCases[] = {"]
    for name, text in TEXTS.items():
        data = text.encode("utf-16-be")
        units = [int.from_bytes(data[i:i + 2], "big") for i in range(0, len(data), 2)]
        lines.append('  {"%s", {%s}, "%s", %d},' % (name, ", ".join(str(u) for u in units), c_bytes(data), len(data)))
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
