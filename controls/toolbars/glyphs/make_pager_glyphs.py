#!/usr/bin/python3
"""Draws the pager's two option indicators into this folder, 24-bit, on white. The pictures are
drawn with the colour of their top-left pixel transparent, so the ink keeps clear of the
corners:

OPTIONIND_PIC: enabled, in dark slate; OPTIONIND_PICD: disabled, in grey.
Each is 8 x 8: the top and left edges of a box and an arrow from its corner to the lower
right, one pixel in from the top and left. Run by hand when a glyph changes; the bitmaps are
kept in the repository.
"""
import os
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))

# Inked pixels: the box's top edge and left edge (clear of the bottom-left corner), the
# arrow's shaft and its head.
INK = [(1 + x, 1) for x in range(0, 5)] + [(1, 1 + y) for y in range(1, 5)] + \
      [(3 + i, 3 + i) for i in range(0, 5)] + [(7, 5), (7, 6), (5, 7), (6, 7)]
GLYPHS = {"OptionInd": (0x4C, 0x53, 0x5C), "OptionIndDisabled": (0xA0, 0xA0, 0xA0)}


def glyph(colour):
    img = Image.new("RGB", (8, 8), (255, 255, 255))
    for point in INK:
        img.putpixel(point, colour)
    return img


if __name__ == "__main__":
    for name, colour in GLYPHS.items():
        glyph(colour).save(os.path.join(HERE, name + ".bmp"))
