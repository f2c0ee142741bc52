#!/usr/bin/env python3
"""Checks the grid sample's bitmap with Pillow: the primitives and the grid's own cells
are where the sample put them, in their colours."""
import sys

from PIL import Image


def near(actual, expected, tolerance=8):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def main(path):
    image = Image.open(path).convert("RGB")
    checks = [
        ((12, 20), (0xF1, 0xF8, 0xFD), "gradient start"),
        ((20, 105), (0x00, 0x00, 0x80), "complete part of the cell progress"),
        ((130, 105), (0xE0, 0xE0, 0xE0), "rest of the cell progress"),
        ((110, 135), (0x00, 0xFF, 0x00), "positive centred bar"),
        ((90, 160), (0xFF, 0x00, 0x00), "negative centred bar"),
    ]
    failed = [f"{name} at {xy}: {image.getpixel(xy)} not {rgb}"
              for xy, rgb, name in checks if not near(image.getpixel(xy), rgb)]
    # The grid's selected cells carry the third selection look's yellow face.
    yellow = sum(1 for x in range(400, 600) for y in range(80, 110) if near(image.getpixel((x, y)), (0xFC, 0xD4, 0x58), 40))
    if yellow < 50:
        failed.append(f"selection frame: {yellow} yellow pixels")
    for line in failed:
        print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
