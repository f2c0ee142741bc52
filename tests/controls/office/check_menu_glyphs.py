#!/usr/bin/python3
"""Reads with Pillow the menu glyphs as the program loaded them from its resources (written
by office_menu_test into the folder given) and the bitmaps they were made from: one bit per
pixel at the source, and black exactly where the figure is drawn."""
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(HERE, "..", "..", "..", "controls", "office", "glyphs")

FIGURES = {
    "SubMenu": ["#...", "##..", "###.", "####", "###.", "##..", "#..."],
    "Check": ["." * 16] * 4 + [
        "...........#....",
        "..........##....",
        ".........###....",
        "....#...###.....",
        "....##.###......",
        "....#####.......",
        ".....###........",
        "......#.........",
    ] + ["." * 16] * 4,
    "Radio": ["." * 16] * 5 + [
        "......####......",
        ".....######.....",
        ".....######.....",
        ".....######.....",
        ".....######.....",
        "......####......",
    ] + ["." * 16] * 5,
}
SOURCE_NAMES = {"SubMenu": "KsqSubMenuItem", "Check": "KsqCheckItem", "Radio": "KsqRadioItem"}


def figure(path):
    image = Image.open(path).convert("RGB")
    width, height = image.size
    return ["".join("#" if image.getpixel((x, y)) == (0, 0, 0) else "." for x in range(width)) for y in range(height)]


def main(folder):
    failures = 0
    for name, want in FIGURES.items():
        source = os.path.join(SOURCES, SOURCE_NAMES[name] + ".bmp")
        if Image.open(source).mode != "1":
            print(f"{source}: not one bit per pixel")
            failures += 1
        for path in (source, os.path.join(folder, f"menu_glyph_{name}.bmp")):
            got = figure(path)
            if got != want:
                print(f"{path}: figure differs\n" + "\n".join(got))
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
