#!/usr/bin/env python3
"""Draws the grid's mouse-mode cursors and writes them as .cur files with the resource script
that names them 8010 (a row's header selects the row), 8011 (a column's header selects the
column), 8012 (select all, and the selection's resize handle) and 8014 (the click-hook mode).
Panning adds 8000 (the pointer rests near the press point) and 8001 to 8008 (it lies below,
left, right, above, above right, above left, below right, below left), and the markers drawn
at the press point: INTLI1 (both ways), INTLI2 (across) and INTLI3 (up and down), 26 x 26
bitmaps of 16 colours whose top-left colour is the see-through one.

Each cursor shape is polygons filled black with a white rim, on a transparent 32 x 32 field."""
import math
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


def pointer(dx, dy, centre=16, reach=13, base=5, half=6):
    """A triangle pointing from the centre towards (dx, dy)."""
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    tip = (centre + reach * ux, centre + reach * uy)
    foot = (centre + base * ux, centre + base * uy)
    return [tip, (foot[0] - half * uy, foot[1] + half * ux), (foot[0] + half * uy, foot[1] - half * ux)]


DOT = [(14, 14), (18, 14), (18, 18), (14, 18)]
# (dx, dy) of each pan direction, in the order of the resource numbers 8001 to 8008.
PAN_DIRECTIONS = [(0, 1), (-1, 0), (1, 0), (0, -1), (1, -1), (-1, -1), (1, 1), (-1, 1)]
PAN_NEUTRAL = [DOT] + [pointer(dx, dy, reach=12, base=6, half=4) for dx, dy in PAN_DIRECTIONS[:4]]

CURSORS = {
    "row_select.cur": (8010, [ARROW_RIGHT], (27, 16)),
    "column_select.cur": (8011, [ARROW_DOWN], (16, 27)),
    "select_all.cur": (8012, [ARROW_DIAGONAL], (23, 23)),
    "click_hook.cur": (8014, [CROSS], (16, 16)),
    "pan.cur": (8000, PAN_NEUTRAL, (16, 16)),
}
for number, (dx, dy) in enumerate(PAN_DIRECTIONS, start=1):
    CURSORS[f"pan_{number}.cur"] = (8000 + number, [DOT, pointer(dx, dy)], (16, 16))

# The pan markers: the arrows each shows, on a grey disc with a black rim.
MARKER_SIZE = 26
MARKERS = {
    "INTLI1": PAN_DIRECTIONS[:4],
    "INTLI2": [(-1, 0), (1, 0)],
    "INTLI3": [(0, -1), (0, 1)],
}
# The standard 16 colours (blue, green, red); index 13, magenta, is the see-through one.
PALETTE16 = [(0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128), (128, 128, 0),
             (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
             (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREY, SEE_THROUGH = 0, 7, 13


def inside(polygon, x, y):
    """Even-odd test of the pixel's centre."""
    px, py = x + 0.5, y + 0.5
    hit = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def draw(polygons):
    """Pixel rows, top first: 'b' black, 'w' white rim, ' ' transparent."""
    fill = {(x, y) for y in range(SIZE) for x in range(SIZE) if any(inside(p, x, y) for p in polygons)}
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


def marker_pixels(directions):
    """Palette indexes, top row first."""
    arrows = [pointer(dx, dy, centre=13, reach=10, base=4, half=4) for dx, dy in directions]
    rows = []
    for y in range(MARKER_SIZE):
        row = []
        for x in range(MARKER_SIZE):
            r = math.hypot(x + 0.5 - 13, y + 0.5 - 13)
            if any(inside(a, x, y) for a in arrows) or (r <= 11.5 and r > 10.5) or r <= 1.5:
                row.append(BLACK)
            elif r <= 10.5:
                row.append(GREY)
            else:
                row.append(SEE_THROUGH)
        rows.append(row)
    return rows


def bitmap_file(rows):
    """A 4-bit bottom-up bitmap file."""
    stride = (len(rows[0]) * 4 + 31) // 32 * 4
    data = b""
    for row in reversed(rows):
        packed = bytes((row[i] << 4) | (row[i + 1] if i + 1 < len(row) else 0) for i in range(0, len(row), 2))
        data += packed.ljust(stride, b"\0")
    palette = b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in PALETTE16)
    info = struct.pack("<IiiHHIIiiII", 40, len(rows[0]), len(rows), 1, 4, 0, len(data), 0, 0, 16, 0)
    offset = 14 + len(info) + len(palette)
    return struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset) + info + palette + data


def main(folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    script = []
    for name, (resource, polygons, hotspot) in CURSORS.items():
        (out / name).write_bytes(cursor_file(draw(polygons), hotspot))
        script.append(f'{resource} CURSOR "{(out / name).as_posix()}"')
    for name, directions in MARKERS.items():
        path = out / f"{name.lower()}.bmp"
        path.write_bytes(bitmap_file(marker_pixels(directions)))
        script.append(f'{name} BITMAP "{path.as_posix()}"')
    (out / "KsqGridCursors.rc").write_text("\n".join(script) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
