#!/usr/bin/python3
"""Draws the office check box's six 13 x 13 glyphs (24 bits per pixel) into this folder.

Unchecked and checked, each at rest, hot and pressed. The four corner pixels are magenta:
the box is drawn transparent with its bottom-left colour, which rounds the corners.
Run by hand when a glyph changes; the bitmaps are kept in the repository.
"""
import os
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
CORNER = (255, 0, 255)
BORDER = (28, 81, 128)
FACES = {  # top and bottom of the face's vertical gradient
    "": ((255, 255, 255), (220, 220, 215)),
    "H": ((255, 240, 207), (248, 179, 48)),
    "D": ((252, 212, 155), (238, 149, 21)),
}
MARK = (33, 161, 33)


def glyph(face, checked):
    img = Image.new("RGB", (13, 13), BORDER)
    draw = ImageDraw.Draw(img)
    top, bottom = face
    for y in range(1, 12):
        t = (y - 1) / 10
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(1, y), (11, y)], fill=colour)
    for corner in [(0, 0), (12, 0), (0, 12), (12, 12)]:
        img.putpixel(corner, CORNER)
    if checked:
        draw.line([(3, 6), (5, 8), (9, 4)], fill=MARK, width=2)
    return img


for look, face in FACES.items():
    for checked, letter in [(False, "U"), (True, "C")]:
        glyph(face, checked).save(os.path.join(HERE, f"KsqOFC{letter}{look}.bmp"))
