#!/usr/bin/python3
"""Writes the picture tests' fixtures: GIF files made by Pillow and ImageMagick (palettes of
1, 2, 4 and 8 bits, interlaced, transparent, animated with local colour tables, offsets,
delays, disposals and loop counts, 87a, comments), for each GIF a file of the pixels Pillow
decodes on every frame's rectangle, patched copies of broken GIFs, animated cursors built
here byte by byte (icons and cursors with hot spots, rate, seq, INFO, broken ones) and an
icon of several images by ImageMagick.

A .pixels file: frame count (16-bit), then per frame left, top, width, height (16-bit each)
and width * height RGB triples of Pillow's decoded frame."""
import struct
import subprocess
import sys
from pathlib import Path

from PIL import Image, ImageDraw

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)


def pattern(w, h, colours):
    """Stripes and a diagonal in the given colours, so rows and columns differ."""
    im = Image.new("RGB", (w, h))
    px = im.load()
    n = len(colours)
    for y in range(h):
        for x in range(w):
            px[x, y] = colours[(x // 3 + y * 2 + (x == y)) % n]
    return im


def palette_of(n):
    return [((i * 53) % 256, (i * 97 + 40) % 256, (i * 151 + 90) % 256) for i in range(n)]


def save_paletted(name, w, h, n, **kw):
    """A palette image of exactly n entries, so the file's table has n entries."""
    im = Image.new("P", (w, h))
    im.putdata([(x // 3 + y * 2 + (x == y)) % n for y in range(h) for x in range(w)])
    im.putpalette([v for c in palette_of(n) for v in c])
    im.save(out / name, optimize=False, **kw)


# Pillow writes tables of at least 4 entries: ImageMagick writes the 1-bit one.
pattern(13, 7, palette_of(2)).save(out / "pal1.png")
subprocess.run(["convert", str(out / "pal1.png"), "+dither", "-colors", "2", str(out / "pal1.gif")], check=True)
save_paletted("pal2.gif", 17, 9, 4)
save_paletted("pal4.gif", 23, 11, 16)
save_paletted("pal8.gif", 61, 37, 256)
save_paletted("interlaced.gif", 19, 21, 16, interlace=True)
save_paletted("interlaced3.gif", 5, 3, 4, interlace=True)

# A transparent index whose colour also stands elsewhere in the table.
t = Image.new("P", (10, 6), 0)
t.putpalette([255, 0, 255, 255, 0, 255, 0, 128, 0, 10, 20, 30])
d = ImageDraw.Draw(t)
d.rectangle((2, 1, 7, 4), fill=2)
d.point((0, 5), fill=1)
d.point((9, 0), fill=3)
t.save(out / "transparent.gif", transparency=0)

# Frames of their own palettes at offsets, with delays, disposals and a loop count.
frames = []
for i, (colour, box) in enumerate([((255, 0, 0), (0, 0, 40, 30)), ((0, 0, 255), (5, 4, 25, 14)),
                                   ((0, 200, 0), (20, 10, 38, 28))]):
    f = Image.new("RGB", (40, 30), (255, 255, 255))
    f.paste(colour, box)
    f.paste((i * 80, 255 - i * 60, 30), (box[0], box[1], box[0] + 3, box[1] + 3))
    frames.append(f)
frames[0].save(out / "animated.gif", save_all=True, append_images=frames[1:], duration=[100, 250, 7000],
               loop=7, disposal=[0, 1, 2], optimize=False)
frames[0].save(out / "forever.gif", save_all=True, append_images=frames[1:], duration=80, loop=0)

# ImageMagick: an animation of its own making, a picture comment and a 87a file.
subprocess.run(["convert", "-size", "12x8", "xc:red", "-size", "12x8", "xc:blue", "-size", "12x8",
                "gradient:yellow-green", "-set", "delay", "20", "-loop", "3", str(out / "local_tables.gif")],
               check=True)
subprocess.run(["convert", "-size", "9x5", "xc:orange", "-comment", "made for the picture tests",
                str(out / "commented.gif")], check=True)
im87 = pattern(8, 6, palette_of(4)).quantize(colors=4, dither=Image.Dither.NONE)
im87.save(out / "v87a.gif")
raw = bytearray((out / "v87a.gif").read_bytes())
raw[3:6] = b"87a"
(out / "v87a.gif").write_bytes(bytes(raw))


def write_pixels(gif):
    im = Image.open(out / gif)
    records = []
    for n in range(getattr(im, "n_frames", 1)):
        im.seek(n)
        x0, y0, x1, y1 = im.tile[0][1] if im.tile else (0, 0) + im.size
        rgb = im.convert("RGB").crop((x0, y0, x1, y1))
        records.append(struct.pack("<4H", x0, y0, x1 - x0, y1 - y0) + rgb.tobytes())
    (out / (gif[:-4] + ".pixels")).write_bytes(struct.pack("<H", len(records)) + b"".join(records))


GIFS = ["pal1.gif", "pal2.gif", "pal4.gif", "pal8.gif", "interlaced.gif", "interlaced3.gif", "transparent.gif",
        "animated.gif", "forever.gif", "local_tables.gif", "commented.gif", "v87a.gif"]
for g in GIFS:
    write_pixels(g)

# ---- Broken copies --------------------------------------------------------------------------
def descriptor_at(data):
    """Offset of the first image descriptor (after the global table and extensions)."""
    pos = 13 + (3 << ((data[10] & 7) + 1) if data[10] & 0x80 else 0)
    while data[pos] == 0x21:
        pos += 2
        while data[pos]:
            pos += data[pos] + 1
        pos += 1
    return pos


# Two comment blocks before the trailer, and one before the frame (which the frame keeps).
base = (out / "pal1.gif").read_bytes()
body, trailer = base[:-1], base[-1:]
first_frame = descriptor_at(base)
with_comments = (body[:first_frame] + b"\x21\xfe\x05frame\x00" + body[first_frame:] +
                 b"\x21\xfe\x03one\x03two\x00\x21\xfe\x05three\x00" + trailer)
(out / "comments.gif").write_bytes(with_comments)


pal4 = bytearray((out / "pal4.gif").read_bytes())
at = descriptor_at(pal4)
w0 = bytearray(pal4)
w0[at + 5:at + 7] = b"\x00\x00"
(out / "width0.gif").write_bytes(bytes(w0))
code12 = bytearray(pal4)
code12[at + 10] = 12
(out / "codesize12.gif").write_bytes(bytes(code12))
# Codes past the table: the first data bytes all ones (codes far above the next free one).
past = bytearray(pal4)
past[at + 12:at + 20] = b"\xff" * 8
(out / "codes_past.gif").write_bytes(bytes(past))
huge = bytearray(pal4)
huge[at + 5:at + 9] = b"\xff\xff\xff\xff"
huge[6:10] = b"\xff\xff\xff\xff"
(out / "huge.gif").write_bytes(bytes(huge))


# ---- Animated cursors -----------------------------------------------------------------------
def icon_image(size, colour, bits=32):
    """A BMP icon image: info header of double height, colour bits and the AND mask."""
    w = h = size
    if bits == 32:
        pixels = bytes([colour[2], colour[1], colour[0], 255]) * (w * h)
        palette = b""
    else:
        palette = bytes([0, 0, 0, 0, colour[2], colour[1], colour[0], 0]) + b"\0" * (4 * ((1 << bits) - 2))
        stride = ((w * bits + 31) // 32) * 4
        row = bytearray(stride)
        for x in range(w):  # index 1 everywhere but a black first column
            if x == 0:
                continue
            if bits == 4:
                row[x // 2] |= 1 << (0 if x % 2 else 4)
            else:
                row[x] = 1
        pixels = bytes(row) * h
    mask = b"\0" * (((w + 31) // 32) * 4 * h)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, bits, 0, len(pixels) + len(mask), 0, 0,
                         (1 << bits) if bits <= 8 else 0, 0)
    return header + palette + pixels + mask


def icon_file(images, cursor=False, hot=(0, 0)):
    """An icon (type 1) or cursor (type 2) file of (size, image bytes) pairs."""
    head = struct.pack("<HHH", 0, 2 if cursor else 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, img in images:
        colours = 16 if struct.unpack_from("<H", img, 14)[0] == 4 else 0
        planes_or_hot = hot if cursor else (1, struct.unpack_from("<H", img, 14)[0])
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, *planes_or_hot, len(img), offset)
        offset += len(img)
        data += img
    return head + entries + data


def chunk(tag, data):
    return tag + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def ani(icons, rate=None, seq=None, title=None, author=None, flags=1, default_rate=10, riff_size=None):
    parts = b""
    if title or author:
        info = b"INFO" + (chunk(b"INAM", title + b"\0") if title else b"") + (
            chunk(b"IART", author + b"\0") if author else b"")
        parts += chunk(b"LIST", info)
    steps = len(seq) if seq else len(icons)
    parts += chunk(b"anih", struct.pack("<9I", 36, len(icons), steps, 0, 0, 0, 0, default_rate,
                                        flags | (2 if seq else 0)))
    if rate is not None:
        parts += chunk(b"rate", struct.pack("<%dI" % len(rate), *rate))
    if seq is not None:
        parts += chunk(b"seq ", struct.pack("<%dI" % len(seq), *seq))
    parts += chunk(b"LIST", b"fram" + b"".join(chunk(b"icon", i) for i in icons))
    body = b"ACON" + parts
    return b"RIFF" + struct.pack("<I", len(body) if riff_size is None else riff_size) + body


RED, GREEN, BLUE = (255, 0, 0), (0, 160, 0), (0, 0, 255)
icons = [icon_file([(32, icon_image(32, c))]) for c in (RED, GREEN, BLUE)]
cursors = [icon_file([(32, icon_image(32, c, 4))], cursor=True, hot=(5, 7)) for c in (RED, GREEN)]
(out / "steps.ani").write_bytes(ani(icons, rate=[10, 20, 30, 0, 5], seq=[0, 1, 2, 1, 0], title=b"Steps",
                                    author=b"Quillon tests"))
(out / "plain.ani").write_bytes(ani(icons, default_rate=6))
(out / "cursors.ani").write_bytes(ani(cursors, rate=[4, 8]))
(out / "short_rate.ani").write_bytes(ani(icons, rate=[12], default_rate=3))
(out / "seq_past.ani").write_bytes(ani(icons[:2], seq=[0, 5, 1]))
(out / "riff_full_size.ani").write_bytes(ani(icons[:1], riff_size=len(ani(icons[:1]))))
(out / "raw_frames.ani").write_bytes(ani(icons[:1], flags=0))
short_header = ani(icons[:1]).replace(b"anih\x24\x00\x00\x00", b"anih\x20\x00\x00\x00", 1)
short_header = short_header.replace(struct.pack("<9I", 36, 1, 1, 0, 0, 0, 0, 10, 1), struct.pack("<8I", 36, 1, 1, 0, 0, 0, 0, 10))
(out / "short_header.ani").write_bytes(short_header)
(out / "not_acon.ani").write_bytes(b"RIFF\x04\x00\x00\x00WAVE")
good = ani(icons[:2])
(out / "truncated.ani").write_bytes(good[:len(good) - 700])
bad_dir = bytearray(icons[0])
bad_dir[18:22] = struct.pack("<I", 0xFFFFFFF0)  # the image's offset far past the data
(out / "bad_offset.ani").write_bytes(ani([bytes(bad_dir), icons[1]]))
huge_chunk = bytearray(ani(icons[:1]))
huge_chunk[16:20] = struct.pack("<I", 0xFFFFFFF8)  # a LIST/anih size near 4 GiB
(out / "huge_chunk.ani").write_bytes(bytes(huge_chunk))

# Two images for the screen's choice: a 32-bit one first (no colour count), then a 16-colour
# one of another size, which a 32-bit screen takes instead.
(out / "mixed.ico").write_bytes(icon_file([(16, icon_image(16, (32, 64, 192))), (24, icon_image(24, (32, 64, 192), 4))]))

# An icon of several images by ImageMagick (BMP images below 256 pixels).
subprocess.run(["convert", "-size", "48x48", "xc:#2040C0", "-define", "icon:auto-resize=48,32,16",
                str(out / "several.ico")], check=True)
