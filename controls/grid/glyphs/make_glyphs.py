#!/usr/bin/python3
"""Draws the spin buttons' two arrow glyphs, 9 x 6 pixels at 24 bits per pixel, into this folder.

A black arrow on magenta: the buttons draw their glyph transparent with its bottom-left colour.
Run by hand when a glyph changes; the bitmaps are kept in the repository.
"""
import os
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
BACKGROUND = (255, 0, 255)
ARROW = (0, 0, 0)


def arrow(up):
    img = Image.new("RGB", (9, 6), BACKGROUND)
    for row in range(4):
        y = 1 + row if up else 4 - row
        for x in range(4 - row, 5 + row):
            img.putpixel((x, y), ARROW)
    return img


arrow(True).save(os.path.join(HERE, "KsgSpinUp.bmp"))
arrow(False).save(os.path.join(HERE, "KsgSpinDown.bmp"))
