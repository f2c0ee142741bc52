#!/usr/bin/python3
"""Checks what support_picture_test wrote with independent readers: Pillow and ImageMagick
open the GIF files with the frames, pixels, delays, loop, transparency and comment the test
put in (and the same as the fixture for each copy written back); Pillow reads the bitmap
files of each depth; the animated cursors are walked as strict RIFF files.

Usage: check_written_pictures.py WRITTEN_FOLDER FIXTURE_FOLDER"""
import io
import struct
import subprocess
import sys
from pathlib import Path

from PIL import Image

written, fixtures = Path(sys.argv[1]), Path(sys.argv[2])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def frames_of(path):
    im = Image.open(path)
    out = []
    for n in range(getattr(im, "n_frames", 1)):
        im.seek(n)
        out.append((im.convert("RGBA").tobytes(), im.info.get("duration"), im.info.get("transparency") is not None))
    return out, im.info.get("loop")


def magick(path, fmt):
    return subprocess.run(["identify", "-format", fmt, str(path)], check=True, capture_output=True,
                          text=True).stdout


def magick_pixels(path, frame):
    return subprocess.run(["convert", f"{path}[{frame}]", "rgba:-"], check=True, capture_output=True).stdout


# Every fixture written back: the same frames, delays, loop and transparency for both readers.
for original in sorted(fixtures.glob("*.gif")):
    copy = written / ("rt_" + original.name)
    if not copy.exists():
        continue
    ours, theirs = frames_of(copy), frames_of(original)
    check(ours == theirs, f"{copy.name}: Pillow sees other frames, delays, loop or transparency than in {original.name}")
    check(magick(copy, "%T %W %H %X %Y|") == magick(original, "%T %W %H %X %Y|"),
          f"{copy.name}: ImageMagick sees other delays or frame geometry")
    check(magick_pixels(copy, 0) == magick_pixels(original, 0), f"{copy.name}: ImageMagick decodes other pixels")

def gif_blocks(data):
    """A strict walk over a GIF's blocks: per frame its graphic control (packed byte, delay,
    transparent index) and comments, and the comment after the last frame."""
    pos = 13 + (3 << ((data[10] & 7) + 1) if data[10] & 0x80 else 0)
    frames, pending, control = [], [], None
    while data[pos] != 0x3B:
        if data[pos] == 0x21:
            label, pos = data[pos + 1], pos + 2
            blocks = []
            while data[pos]:
                blocks.append(data[pos + 1:pos + 1 + data[pos]])
                pos += data[pos] + 1
            pos += 1
            if label == 0xF9:
                control = struct.unpack("<BHB", blocks[0][:4])
            elif label == 0xFE:
                pending.append(b"".join(blocks))
        elif data[pos] == 0x2C:
            packed = data[pos + 9]
            pos += 10 + ((3 << ((packed & 7) + 1)) if packed & 0x80 else 0) + 1
            while data[pos]:
                pos += data[pos] + 1
            pos += 1
            frames.append((control, pending))
            control, pending = None, []
        else:
            raise ValueError(f"block {data[pos]:#x} at {pos}")
    check(pos == len(data) - 1, "the trailer ends the file")
    return frames, pending


# Two frames made from bitmaps: red and blue halves; green and a transparent white at (4, 2).
path = written / "from_bitmaps.gif"
im = Image.open(path)
check(im.n_frames == 2, "from_bitmaps.gif: two frames")
first = im.convert("RGB")
check(first.getpixel((2, 2)) == (255, 0, 0) and first.getpixel((17, 2)) == (0, 0, 255), "from_bitmaps.gif: frame 0")
check(im.info.get("loop") == 5, f"from_bitmaps.gif: loop {im.info.get('loop')}")
im.seek(1)
check(im.tile[0][1] == (4, 2, 12, 8), f"from_bitmaps.gif: frame 1 at {im.tile[0][1]}")
check(im.info.get("duration") == 1230, f"from_bitmaps.gif: delay {im.info.get('duration')}")
second = im.convert("RGBA")
check(second.getpixel((5, 3)) == (0, 255, 0, 255), f"from_bitmaps.gif: green at (5, 3): {second.getpixel((5, 3))}")
check(second.getpixel((10, 3))[:3] == (0, 0, 255), "from_bitmaps.gif: the white half lets frame 0 through")
check(magick(path, "%c|") == "first frame||", f"from_bitmaps.gif: ImageMagick's comments {magick(path, '%c|')!r}")
# Neither reader keeps a comment after the last frame: the picture's is walked to.
blocks, trailing = gif_blocks(path.read_bytes())
check(blocks[0][1] == [b"first frame"] and trailing == [b"written by the picture tests"], "from_bitmaps.gif: comments")
check(blocks[1][0] is not None and blocks[1][0][0] & 1, "from_bitmaps.gif: frame 1 has a transparent index")
check(magick(path, "%T|") == "0|123|", f"from_bitmaps.gif: ImageMagick delays {magick(path, '%T|')}")

# One frame per step of steps.ani: icons red green blue green red, rates 10 20 30 0 5.
im = Image.open(written / "from_ani.gif")
durations, colours = [], []
for n in range(im.n_frames):
    im.seek(n)
    durations.append(im.info.get("duration"))
    colours.append(im.convert("RGB").getpixel((10, 10)))
check(durations == [160, 330, 500, 100, 80], f"from_ani.gif: delays {durations}")
check(colours == [(255, 0, 0), (0, 160, 0), (0, 0, 255), (0, 160, 0), (255, 0, 0)], f"from_ani.gif: {colours}")

# Bitmap files of each depth from the 16 x 15 gradient (x * 16, y * 17, 77).
gradient = [(x * 16, y * 17, 77) for y in range(15) for x in range(16)]
for name in ("bts_24.bmp", "bts_pop.bmp"):
    im = Image.open(written / name)
    check(list(im.convert("RGB").getdata()) == gradient, f"{name}: not lossless")
im = Image.open(written / "bts_216.bmp")
check(im.mode == "P" and all(v in (0, 51, 102, 153, 204, 255) for p in im.convert("RGB").getdata() for v in p),
      "bts_216.bmp: colours off the 6 levels")
check(Image.open(written / "bts_4.bmp").mode == "P", "bts_4.bmp: a palette image")
check(Image.open(written / "bts_1.bmp").mode in ("1", "P"), "bts_1.bmp: one bit")
Image.open(written / "bts_median.bmp").load()
grey = Image.open(written / "bts_grey.bmp")
# Pillow reads an 8-bit file of the 256 grey levels as a grey image.
check(set(grey.convert("RGB").getdata()) == {(76, 76, 76)}, "bts_grey.bmp: red -> 76")
one = Image.open(written / "bts_one.bmp")
check(len(one.convert("RGB").getcolors()) == 1, "bts_one.bmp: one colour")


# The animated cursors as strict RIFF: sizes within their parents, odd sizes padded, the RIFF
# size the file less 8, and every icon a file Pillow reads.
def walk(data, start, end, where):
    chunks = []
    pos = start
    while pos < end:
        check(end - pos >= 8, f"{where}: a partial chunk tag at {pos}")
        tag, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        check(all(32 <= c < 127 for c in tag), f"{where}: tag {tag!r}")
        check(pos + 8 + size + (size & 1) <= end, f"{where}: {tag!r} passes its parent")
        chunks.append((tag, data[pos + 8:pos + 8 + size]))
        pos += 8 + size + (size & 1)
    check(pos == end, f"{where}: chunks end at {pos}, not {end}")
    return chunks


for path in sorted(written.glob("*.ani")):
    data = path.read_bytes()
    check(data[:4] == b"RIFF" and data[8:12] == b"ACON", f"{path.name}: not RIFF ACON")
    check(struct.unpack_from("<I", data, 4)[0] == len(data) - 8, f"{path.name}: RIFF size")
    chunks = dict()
    for tag, body in walk(data, 12, len(data), path.name):
        if tag == b"LIST":
            kind = body[:4]
            chunks[kind] = walk(body, 4, len(body), f"{path.name} {kind!r}")
        else:
            chunks[tag] = body
    header = struct.unpack("<9I", chunks[b"anih"])
    icons = [b for t, b in chunks[b"fram"] if t == b"icon"]
    check(header[1] == len(icons), f"{path.name}: frame count")
    steps = len(chunks[b"seq "]) // 4 if b"seq " in chunks else len(icons)
    if b"rate" in chunks:
        check(len(chunks[b"rate"]) == 4 * steps, f"{path.name}: rate table")
    for icon in icons:
        check(Image.open(io.BytesIO(icon)).format == "ICO", f"{path.name}: an icon Pillow cannot read")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("written pictures: all checks passed")
