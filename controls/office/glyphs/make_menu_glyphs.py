#!/usr/bin/python3
"""Draws the styled menus' three glyphs into this folder: one bit per pixel, black figures
on white (white is drawn transparent, black in the text colour).

KSQSUBMENUITEM: the sub-menu arrow, 4 x 7, a solid triangle pointing right.
KSQCHECKITEM: the check mark, 16 x 16, a tick.
KSQRADIOITEM: the radio mark, 16 x 16, a dot 6 pixels across.
Run by hand when a glyph changes; the bitmaps are kept in the repository, and
check_menu_glyphs.py reads them back.
"""
import os
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))

# Black pixels of each glyph: row -> inclusive x ranges.
ARROW = {0: [(0, 0)], 1: [(0, 1)], 2: [(0, 2)], 3: [(0, 3)], 4: [(0, 2)], 5: [(0, 1)], 6: [(0, 0)]}
CHECK = {4: [(11, 11)], 5: [(10, 11)], 6: [(9, 11)], 7: [(4, 4), (8, 10)], 8: [(4, 5), (7, 9)],
         9: [(4, 8)], 10: [(5, 7)], 11: [(6, 6)]}
RADIO = {5: [(6, 9)], 6: [(5, 10)], 7: [(5, 10)], 8: [(5, 10)], 9: [(5, 10)], 10: [(6, 9)]}
GLYPHS = {"KsqSubMenuItem": ((4, 7), ARROW), "KsqCheckItem": ((16, 16), CHECK), "KsqRadioItem": ((16, 16), RADIO)}


def glyph(size, rows):
    img = Image.new("1", size, 1)
    for y, ranges in rows.items():
        for first, last in ranges:
            for x in range(first, last + 1):
                img.putpixel((x, y), 0)
    return img


if __name__ == "__main__":
    for name, (size, rows) in GLYPHS.items():
        glyph(size, rows).save(os.path.join(HERE, name + ".bmp"))
