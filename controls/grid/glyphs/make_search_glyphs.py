#!/usr/bin/python3
"""Draws the search footer's and the filter button's glyphs, 24 bits per pixel, into this folder.

Shapes on magenta: the buttons draw their glyphs transparent with the bottom-left colour. Each
button glyph comes in a normal and a disabled (grey) form; the close glyph also hot and down.
Run by hand when a glyph changes; the bitmaps are kept in the repository.
"""
import os
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
BACKGROUND = (255, 0, 255)
GREY = (160, 160, 160)


def save(img, name):
    img.save(os.path.join(HERE, name + ".bmp"))


def arrow(down, colour):
    img = Image.new("RGB", (16, 16), BACKGROUND)
    d = ImageDraw.Draw(img)
    if down:
        d.rectangle([6, 2, 9, 8], fill=colour)
        d.polygon([(2, 8), (13, 8), (8, 13), (7, 13)], fill=colour)
    else:
        d.rectangle([6, 7, 9, 13], fill=colour)
        d.polygon([(2, 7), (13, 7), (8, 2), (7, 2)], fill=colour)
    return img


def marker(colour, tip):
    img = Image.new("RGB", (16, 16), BACKGROUND)
    d = ImageDraw.Draw(img)
    d.polygon([(3, 12), (10, 3), (13, 6), (6, 15)], fill=colour, outline=(0, 0, 0))
    d.line([(2, 14), (4, 12)], fill=tip, width=2)
    return img


def cross(colour):
    img = Image.new("RGB", (14, 14), BACKGROUND)
    d = ImageDraw.Draw(img)
    d.line([(3, 3), (10, 10)], fill=colour, width=2)
    d.line([(10, 3), (3, 10)], fill=colour, width=2)
    return img


def funnel():
    img = Image.new("RGB", (16, 16), BACKGROUND)
    d = ImageDraw.Draw(img)
    d.polygon([(2, 3), (13, 3), (9, 8), (9, 13), (6, 11), (6, 8)], fill=(64, 64, 64))
    return img


save(arrow(True, (0, 90, 200)), "KSGARDOWN")
save(arrow(True, GREY), "KSGARDOWND")
save(arrow(False, (0, 90, 200)), "KSGARUP")
save(arrow(False, GREY), "KSGARUPD")
save(marker((255, 230, 0), (200, 120, 0)), "KSGHI")
save(marker(GREY, GREY), "KSGHID")
save(cross((96, 96, 96)), "KSGCLOSE")
save(cross((220, 0, 0)), "KSGCLOSEH")
save(cross((0, 0, 0)), "KSGCLOSED")
save(funnel(), "KSGFILT")
