#!/usr/bin/env python3
"""Checks the grid editors sample's bitmap with Pillow: the captionless grid button at
(8, 8) shows its red 16 x 16 glyph at its own top-left corner, the glyph's bottom-left
pixel transparent."""
import sys

from PIL import Image


def main(path):
    image = Image.open(path).convert("RGB")
    red = [(x, y) for x in range(0, 60) for y in range(0, 40) if image.getpixel((x, y)) == (255, 0, 0)]
    failed = []
    if not red:
        failed.append("no red glyph")
    else:
        box = (min(x for x, _ in red), min(y for _, y in red), max(x for x, _ in red) + 1, max(y for _, y in red) + 1)
        if box != (8, 8, 24, 24):
            failed.append(f"glyph box {box}, not (8, 8, 24, 24)")
        if len(red) != 16 * 16 - 1:
            failed.append(f"{len(red)} red pixels, not 255")
        if image.getpixel((8, 23)) in [(255, 0, 0), (255, 255, 255)]:
            failed.append(f"transparent corner shows {image.getpixel((8, 23))}")
    for line in failed:
        print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
