#!/usr/bin/python3
"""Pillow on the picture gif_bench encodes and decodes (2048 x 2048, 256 greys), for the
side by side figure: GIF encoding of the frame and decoding it back to pixels."""
import io
import time

from PIL import Image

SIDE = 2048
im = Image.new("P", (SIDE, SIDE))
im.putdata([(x // 8 + y // 8 + (x * y % 7 == 0)) & 255 for y in range(SIDE) for x in range(SIDE)])
im.putpalette([v for i in range(256) for v in (i, i, i)])


def best(work, runs=5):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times) * 1000


out = io.BytesIO()
encode = best(lambda: (out.seek(0), out.truncate(), im.save(out, "GIF", optimize=False)))
data = out.getvalue()
decode = best(lambda: Image.open(io.BytesIO(data)).load())
print(f"Pillow encode 2048x2048: {encode:.1f} ms ({len(data)} bytes), decode: {decode:.1f} ms")
