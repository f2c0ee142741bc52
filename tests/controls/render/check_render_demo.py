#!/usr/bin/python3
"""Reads the bitmap render_demo wrote and checks its colours with Pillow: the PNG's four
quadrants stretched, frame 2's red square, the JPEG's quadrants and the navy disc; the
image list's squares at the pictures pane's corner and the checker tiled from the tile
pane's corner."""
import sys

from PIL import Image

im = Image.open(sys.argv[1]).convert("RGB")
assert im.size == (600, 340), im.size

RED, GREEN, BLUE, WHITE, NAVY = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 128)
checks = [
    ((12, 12), RED), ((87, 12), GREEN), ((12, 67), BLUE), ((87, 67), WHITE),  # PNG, stretched
    ((105, 15), RED), ((115, 35), WHITE),  # frame 2: red square drawn first, the rest of the frame
    ((165, 15), RED), ((235, 15), GREEN), ((165, 65), BLUE), ((235, 65), WHITE),  # JPEG
    ((290, 40), NAVY), ((262, 12), WHITE), ((95, 75), WHITE),
    ((352, 11), RED), ((357, 16), WHITE), ((368, 11), (0, 128, 0)), ((384, 11), BLUE),  # the image list
    ((350, 100), (160, 190, 240)), ((358, 100), (200, 220, 255)), ((374, 108), (160, 190, 240)),  # tiles
]
failures = []
for (x, y), want in checks:
    got = im.getpixel((x, y))
    if any(abs(a - b) > 24 for a, b in zip(got, want)):
        failures.append(f"({x}, {y}): {got}, expected {want}")
# The disc's edge is smooth under GDI+ where it blends; either way it is round and in place.
xs = [x for x in range(250, 330) if im.getpixel((x, 40)) != WHITE]
if not xs or abs(xs[0] - 260) > 1 or abs(xs[-1] - 319) > 1:
    failures.append(f"disc row 40 spans {xs[:1]}..{xs[-1:]}")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("render_demo: colours as drawn")
