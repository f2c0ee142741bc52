#!/usr/bin/python3
"""Writes the pictures the rendering tests read, made by Pillow: one picture in every format
GDI+ and the OLE loader are asked to read, an animated GIF whose later frames sit at offsets,
and a file of garbage. Beside them: the animation ImageMagick wrote (magick_anim.gif, kept
in the repository), and for each GIF the frames Pillow reads in it (NAME.frames)."""
import shutil
import sys
from pathlib import Path

from PIL import Image

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)

RED, GREEN, BLUE, WHITE, MAGENTA = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (255, 0, 255)


def quadrants(w, h):
    im = Image.new("RGB", (w, h))
    im.paste(RED, (0, 0, w // 2, h // 2))
    im.paste(GREEN, (w // 2, 0, w, h // 2))
    im.paste(BLUE, (0, h // 2, w // 2, h))
    im.paste(WHITE, (w // 2, h // 2, w, h))
    return im


q = quadrants(40, 30)
q.save(out / "quad.png")
q.save(out / "quad.jpg", quality=95, subsampling=0)
q.save(out / "quad.gif")
q.save(out / "quad.tif")
q.save(out / "quad.bmp")

# A BMP framed in its transparent colour (the bottom-left pixel's) around a red middle.
framed = Image.new("RGB", (20, 10), MAGENTA)
framed.paste(RED, (4, 2, 16, 8))
framed.save(out / "framed.bmp")

icon = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
icon.paste((255, 0, 0, 255), (0, 0, 32, 32))
icon.save(out / "red.ico", sizes=[(32, 32)])

# Three frames: white, then a red square at (10, 5), then a blue one at (25, 10). Pillow
# writes the later frames as the changed rectangles only, at their offsets.
f1 = Image.new("RGB", (40, 30), WHITE)
f2 = f1.copy()
f2.paste(RED, (10, 5, 20, 15))
f3 = f2.copy()
f3.paste(BLUE, (25, 10, 35, 20))
f1.save(out / "anim.gif", save_all=True, append_images=[f2, f3], duration=100, loop=0)

# A checker of two blues, 16 pixels square: the sample tiles it under text.
checker = Image.new("RGB", (16, 16), (200, 220, 255))
checker.paste((160, 190, 240), (0, 0, 8, 8))
checker.paste((160, 190, 240), (8, 8, 16, 16))
checker.save(out / "checker.gif")

# One orange pixel: tiled over a free-running rectangle.
Image.new("RGB", (1, 1), (255, 128, 0)).save(out / "dot.bmp")

(out / "garbage.bin").write_bytes(bytes(range(7, 250)) * 3)

# ImageMagick puts its loop block between the first frame's control block and its image.
# Made by: convert -delay 10 -loop 0 -dispose none -size 40x30 xc:white -size 10x10
#          -page +10+5 xc:red -page +25+10 xc:blue -set page 40x30 magick_anim.gif
shutil.copyfile(Path(__file__).with_name("magick_anim.gif"), out / "magick_anim.gif")

# A .frames file: Pillow's frame count, then a line per frame: where it lies (left, top)
# and its colour two pixels right of and below that corner.
for name in ("anim.gif", "quad.gif", "magick_anim.gif"):
    with Image.open(out / name) as gif:
        lines = [str(gif.n_frames)]
        for i in range(gif.n_frames):
            gif.seek(i)
            left, top = gif.tile[0][1][:2]
            colour = gif.convert("RGB").getpixel((left + 2, top + 2))
            lines.append(" ".join(str(v) for v in (left, top, *colour)))
    (out / (Path(name).stem + ".frames")).write_text("\n".join(lines) + "\n")
