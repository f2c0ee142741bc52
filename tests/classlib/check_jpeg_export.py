#!/usr/bin/python3
"""Decodes the JPEG file our encoder wrote with Pillow and compares it with the pixels it
was made from: within a tolerance, as lossy compression allows."""
import sys
from pathlib import Path

from PIL import Image

folder = Path(sys.argv[1])
image = Image.open(folder / "exported.jpg")
assert image.format == "JPEG", image.format
assert image.size == (48, 32), image.size
decoded = image.convert("RGB").tobytes()
source = (folder / "exported.rgb").read_bytes()
assert len(source) == len(decoded), (len(source), len(decoded))
diffs = [abs(a - b) for a, b in zip(decoded, source)]
worst, mean = max(diffs), sum(diffs) / len(diffs)
print(f"worst {worst}, mean {mean:.2f}")
sys.exit(0 if worst <= 24 and mean <= 2.5 else 1)
