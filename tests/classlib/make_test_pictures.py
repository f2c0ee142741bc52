#!/usr/bin/python3
"""Writes the pictures the graphics tests read, made by independent encoders: Pillow for
JPEG, icons and plain bitmaps, ImageMagick for run-length and 4-bit bitmaps."""
import subprocess
import sys
from pathlib import Path

from PIL import Image

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)

RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)


def quadrants(w=32, h=24):
    im = Image.new("RGB", (w, h))
    for y in range(h):
        for x in range(w):
            top, left = y < h // 2, x < w // 2
            im.putpixel((x, y), RED if top and left else GREEN if top else BLUE if left else WHITE)
    return im


def gradient(w=64, h=48):
    im = Image.new("RGB", (w, h))
    for y in range(h):
        for x in range(w):
            im.putpixel((x, y), (x * 4, y * 5, 128))
    return im


q = quadrants()
q.save(out / "rgb24.bmp")
q.save(out / "quadrants.jpg", quality=95, subsampling=0)
q.save(out / "progressive.jpg", quality=95, subsampling=0, progressive=True)
q.convert("CMYK").save(out / "cmyk.jpg", quality=95)
g = gradient()
g.save(out / "gradient.jpg", quality=90)
(out / "gradient.rgb").write_bytes(g.tobytes())
g.convert("L").save(out / "gray.jpg", quality=95)

pal = Image.new("P", (8, 4))
pal.putpalette([255, 0, 0, 0, 255, 0, 0, 0, 255] + [0] * 759)
for y in range(4):
    for x in range(8):
        pal.putpixel((x, y), (x + y) % 3)
pal.save(out / "pal8.bmp")
subprocess.run(["convert", str(out / "pal8.bmp"), "-compress", "RLE", "BMP3:" + str(out / "rle8.bmp")], check=True)
subprocess.run(["convert", str(out / "pal8.bmp"), "-colors", "4", "-compress", "none", "BMP3:" + str(out / "pal4.bmp")],
               check=True)

mono = Image.new("1", (16, 8))
for y in range(8):
    for x in range(16):
        mono.putpixel((x, y), 1 if (x // 4 + y // 4) % 2 else 0)
mono.save(out / "mono.bmp")

icon = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
for y in range(8, 24):
    for x in range(8, 24):
        icon.putpixel((x, y), (255, 0, 0, 255))
icon.save(out / "icon.ico", sizes=[(16, 16), (32, 32)])  # PNG-compressed images
icon.save(out / "icon.png")
subprocess.run(["convert", str(out / "icon.png"), str(out / "icon_dib.ico")], check=True)  # bitmap images
