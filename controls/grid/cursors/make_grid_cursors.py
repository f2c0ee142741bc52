#!/usr/bin/env python3
"""Draws the grid's mouse-mode cursors and writes them as .cur files with the resource script
that names them 8010 (a row's header selects the row), 8011 (a column's header selects the
column), 8012 (select all, and the selection's resize handle) and 8014 (the click-hook mode).

Each shape is a polygon filled black with a white rim, on a transparent 32 x 32 field."""
import struct
import sys
from pathlib import Path

SIZE = 32

# name: (resource id, polygon points (x, y), hotspot)
ARROW_RIGHT = [(4, 12), (18, 12), (18, 6), (28, 16), (18, 26), (18, 20), (4, 20)]
ARROW_DOWN = [(y, x) for x, y in ARROW_RIGHT]
ARROW_DIAGONAL = [(4, 8), (8, 4), (20, 16), (24, 12), (24, 24), (12, 24), (16, 20)]
CROSS = [(14, 4), (18, 4), (18, 14), (28, 14), (28, 18), (18, 18), (18, 28), (14, 28),
         (14, 18), (4, 18), (4, 14), (14, 14)]
CURSORS = {
    "row_select.cur": (8010, ARROW_RIGHT, (27, 16)),
    "column_select.cur": (8011, ARROW_DOWN, (16, 27)),
    "select_all.cur": (8012, ARROW_DIAGONAL, (23, 23)),
    "click_hook.cur": (8014, CROSS, (16, 16)),
}


def inside(polygon, x, y):
    """Even-odd test of the pixel's centre."""
    px, py = x + 0.5, y + 0.5
    hit = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def draw(polygon):
    """Pixel rows, top first: 'b' black, 'w' white rim, ' ' transparent."""
    fill = {(x, y) for y in range(SIZE) for x in range(SIZE) if inside(polygon, x, y)}
    rows = []
    for y in range(SIZE):
        row = ""
        for x in range(SIZE):
            if (x, y) in fill:
                row += "b"
            elif any((x + dx, y + dy) in fill for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                row += "w"
            else:
                row += " "
        rows.append(row)
    return rows


def mask_rows(rows, bit):
    """Bottom-up 1-bit rows, a bit set where bit(pixel) holds."""
    data = b""
    for row in reversed(rows):
        value = 0
        for x, pixel in enumerate(row):
            if bit(pixel):
                value |= 1 << (31 - x)
        data += struct.pack(">I", value)
    return data


def cursor_file(rows, hotspot):
    xor = mask_rows(rows, lambda p: p == "w")
    and_mask = mask_rows(rows, lambda p: p == " ")
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, len(xor) + len(and_mask), 0, 0, 2, 0)
    palette = struct.pack("<4B4B", 0, 0, 0, 0, 255, 255, 255, 0)
    image = header + palette + xor + and_mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


def main(folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    script = []
    for name, (resource, polygon, hotspot) in CURSORS.items():
        (out / name).write_bytes(cursor_file(draw(polygon), hotspot))
        script.append(f'{resource} CURSOR "{(out / name).as_posix()}"')
    (out / "KsqGridCursors.rc").write_text("\n".join(script) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
