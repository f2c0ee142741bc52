#!/usr/bin/python3
"""Draws the 16 x 16 programmer glyph of the FLASH status bar's USB panel (24 bits per pixel)
into this folder: the programmer's blue case with its green socket lever, and the USB plug
on its cable. Magenta is transparent. Run by hand when the glyph changes; the bitmap is
kept in the repository.
"""
import os
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
TRANSPARENT = (255, 0, 255)
CASE, CASE_EDGE = (66, 120, 200), (24, 52, 110)
SOCKET, LEVER = (235, 235, 235), (40, 160, 60)
PLUG, METAL = (60, 60, 60), (200, 200, 205)

img = Image.new("RGB", (16, 16), TRANSPARENT)
draw = ImageDraw.Draw(img)
# The case, with the chip socket on top and its lever.
draw.rectangle([1, 6, 10, 14], fill=CASE, outline=CASE_EDGE)
draw.rectangle([3, 8, 8, 11], fill=SOCKET, outline=CASE_EDGE)
draw.line([(9, 7), (9, 4)], fill=LEVER)
draw.point((9, 3), fill=LEVER)
# The cable leaving the case's right side, up to the plug.
draw.line([(11, 10), (12, 10), (12, 5)], fill=PLUG)
draw.rectangle([11, 1, 14, 4], fill=PLUG)
draw.rectangle([12, 0, 13, 1], fill=METAL)
img.save(os.path.join(HERE, "UsbProgrammer.bmp"))
