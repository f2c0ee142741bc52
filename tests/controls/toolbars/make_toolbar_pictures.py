#!/usr/bin/python3
"""Writes the pictures the toolbar painting tests draw, made by Pillow: a BMP framed in its
top-left colour (the key of a transparent picture) around a red middle, and a PNG of the same
shape whose top-left corner is see-through (a PNG keeps its own alpha and takes no key)."""
import sys
from pathlib import Path

from PIL import Image

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)

RED, MAGENTA = (255, 0, 0), (255, 0, 255)

framed = Image.new("RGB", (20, 10), MAGENTA)
framed.paste(RED, (4, 2, 16, 8))
framed.save(out / "framed.bmp")

png = Image.new("RGBA", (20, 10), MAGENTA + (255,))
png.paste(RED + (255,), (4, 2, 16, 8))
png.paste((0, 0, 0, 0), (0, 0, 2, 2))
png.save(out / "framed.png")
