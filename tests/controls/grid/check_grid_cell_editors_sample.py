"""Reads back what the cell-editors sample typed into its EDIT tag: the tag's VALUE, as
Python's html.unescape decodes it, must be the typed text; the painted form must exist."""
import html
import re
import sys

from PIL import Image

bitmap, text_file = sys.argv[1], sys.argv[1] + ".txt"
cell = open(text_file, "rb").read().decode("latin-1")
tag = re.search(r'<CONTROL[^>]*ID="name"[^>]*>', cell)
assert tag, cell
value = re.search(r'VALUE="([^"]*)"', tag.group(0))
assert value, tag.group(0)
assert html.unescape(value.group(1)) == "a<b&c", value.group(1)
width, height = Image.open(bitmap).size
assert width > 600 and height > 80, (width, height)
print("tag value", repr(html.unescape(value.group(1))))
