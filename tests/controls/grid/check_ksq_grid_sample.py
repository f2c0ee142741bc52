#!/usr/bin/env python3
"""Checks what the grid component's sample left behind: with Pillow, each grid's selected
row in its selection look's face colour; with configparser, the column widths every grid
saved on exit, one value per column and nothing else."""
import configparser
import sys

from PIL import Image

# The face at the top of each look's focused selection frame, as RGB.
LOOK_FACES = {1: (0xF1, 0xF8, 0xFD), 2: (0xDC, 0xEB, 0xFC), 3: (0xFD, 0xFF, 0xD7)}
GRID_TOP, GRID_STEP, ROW_HEIGHT = 10, 170, 22
WIDTHS = [60, 105, 105, 105, 105, 105]


def near(actual, expected, tolerance=10):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def check_bitmap(path):
    image = Image.open(path).convert("RGB")
    failed = []
    for look, face in LOOK_FACES.items():
        top = GRID_TOP + (look - 1) * GRID_STEP + ROW_HEIGHT
        # The first row of the face, under the frame's border and its light upper line.
        hits = sum(1 for x in range(75, 380) if near(image.getpixel((x, top + 2)), face))
        if hits < 250:
            failed.append(f"look {look}: {hits} pixels of the selection face {face}")
    return failed


def check_widths(path):
    ini = configparser.ConfigParser()
    if not ini.read(path):
        return [f"{path} cannot be read"]
    failed = []
    if sorted(ini.sections()) != ["Look1", "Look2", "Look3"]:
        failed.append(f"sections {ini.sections()}")
    for section in ini.sections():
        stored = dict(ini[section])
        expected = {f"col{n}": str(width) for n, width in enumerate(WIDTHS)}
        if stored != expected:
            failed.append(f"[{section}] {stored} not {expected}")
    return failed


def main(bitmap, widths):
    failed = check_bitmap(bitmap) + check_widths(widths)
    for line in failed:
        print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
