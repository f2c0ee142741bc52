#!/usr/bin/python3
"""Draws the cell controls' bitmaps into this folder, 24 bits per pixel, on magenta.

Check boxes: KSGCHK01..04 (20 x 20, the grid's own look) and KSGCHK05..08 (16 x 16, the XP
look); radio buttons KSGRAD01..08 (16 x 16, the same two looks); leaves KSGLEAFOPEN and
KSGLEAFCLOSE (16 x 16) and the XP node boxes XPNODEO and XPNODEC (9 x 9). Within each group of
four: on and enabled, off and enabled, on and disabled, off and disabled. The magenta corners
are what the grid draws transparent. Run by hand when a glyph changes; the bitmaps are kept
in the repository and listed by ksgcells.rc.
"""
import os
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
MAGENTA = (255, 0, 255)
# (frame, face, mark) per look and enabled state.
LOOKS = {
    "ksq": {True: ((0, 60, 160), (235, 243, 255), (0, 40, 140)), False: ((150, 150, 150), (225, 225, 225), (130, 130, 130))},
    "xp": {True: ((28, 81, 128), (244, 244, 240), (33, 161, 33)), False: ((200, 200, 190), (240, 240, 234), (190, 190, 180))},
}


def check(size, look, on, enabled):
    frame, face, mark = LOOKS[look][enabled]
    img = Image.new("RGB", (size, size), MAGENTA)
    d = ImageDraw.Draw(img)
    inset = 1 if size == 16 else 2
    last = size - 1 - inset
    d.rectangle([inset, inset, last, last], fill=face, outline=frame)
    if on:
        s = (last - inset) / 12.0
        pts = [(inset + 3 * s, inset + 6 * s), (inset + 5 * s, inset + 9 * s), (inset + 9.5 * s, inset + 3 * s)]
        d.line(pts, fill=mark, width=2)
    return img


def radio(look, on, enabled):
    frame, face, mark = LOOKS[look][enabled]
    img = Image.new("RGB", (16, 16), MAGENTA)
    d = ImageDraw.Draw(img)
    d.ellipse([1, 1, 14, 14], fill=face, outline=frame)
    if on:
        d.ellipse([5, 5, 10, 10], fill=mark)
    return img


def leaf(closed):
    img = Image.new("RGB", (16, 16), MAGENTA)
    d = ImageDraw.Draw(img)
    d.polygon([(3, 2), (9, 2), (13, 6), (13, 14), (3, 14)], fill=(255, 255, 255), outline=(90, 90, 90))
    d.line([(9, 2), (9, 6), (13, 6)], fill=(90, 90, 90))
    if not closed:
        for y in (8, 10, 12):
            d.line([(5, y), (11, y)], fill=(0, 96, 192))
    return img


def xp_node(collapsed):
    img = Image.new("RGB", (9, 9), MAGENTA)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 8, 8], fill=(247, 247, 245), outline=(120, 152, 181))
    d.line([(2, 4), (6, 4)], fill=(0, 0, 0))
    if collapsed:
        d.line([(4, 2), (4, 6)], fill=(0, 0, 0))
    return img


def save(img, name):
    img.save(os.path.join(HERE, name + ".bmp"))


ORDER = [(True, True), (False, True), (True, False), (False, False)]  # (on, enabled)
for i, (on, enabled) in enumerate(ORDER):
    # Numbers 1, 2, 3, 4 are checked, unchecked, checked disabled, unchecked disabled.
    n = [1, 2, 3, 4][i]
    save(check(20, "ksq", on, enabled), "KSGCHK%02d" % n)
    save(check(16, "xp", on, enabled), "KSGCHK%02d" % (n + 4))
    save(radio("ksq", on, enabled), "KSGRAD%02d" % n)
    save(radio("xp", on, enabled), "KSGRAD%02d" % (n + 4))
save(leaf(False), "KSGLEAFOPEN")
save(leaf(True), "KSGLEAFCLOSE")
save(xp_node(False), "XPNODEO")
save(xp_node(True), "XPNODEC")
