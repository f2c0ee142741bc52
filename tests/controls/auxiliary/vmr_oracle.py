#!/usr/bin/python3
"""An independent reading of the auxiliary library's formats, for its tests.

  vmr_oracle.py make DIR    writes what the tests read: list files (string and wave items,
                            compressed or not) by this script's own writer, WAV files by
                            Python's wave module, and the cases of the two text encodings
  vmr_oracle.py check DIR   reads what the tests wrote there: compressed blocks and
                            container streams, each beside the bytes it must restore
  vmr_oracle.py restore BLOCK FILE
                            restores a file packed as one block and compares it
  vmr_oracle.py bitmaps DIR reads with Pillow the BMP images the tests wrote there
"""
import io
import os
import random
import struct
import sys
import wave

CHUNK = 32781


# ---- compressed blocks -------------------------------------------------------------------
def decompress_chunk(chunk):
    if chunk[0] == 0x80:
        return bytes(chunk[1:])
    out = bytearray()
    pos, bits, word = 3, 16, chunk[1] << 8 | chunk[2]
    while pos < len(chunk):
        if bits == 0:
            word, pos, bits = chunk[pos] << 8 | chunk[pos + 1], pos + 2, 16
        if word & 0x8000:
            distance = chunk[pos] << 4 | chunk[pos + 1] >> 4
            if distance == 0:
                count = 16 + (chunk[pos + 1] << 8 | chunk[pos + 2])
                out += bytes([chunk[pos + 3]]) * count
                pos += 4
            else:
                for _ in range(3 + (chunk[pos + 1] & 15)):
                    out.append(out[-distance])
                pos += 2
        else:
            out.append(chunk[pos])
            pos += 1
        word = word << 1 & 0xFFFF
        bits -= 1
    return bytes(out)


def decompress_block(stream):
    (total,) = struct.unpack("<i", stream.read(4))
    out = bytearray()
    while total > 0:
        (length,) = struct.unpack("<i", stream.read(4))
        out += decompress_chunk(stream.read(length))
        total -= 4 + length
    return bytes(out)


class Chunk:
    """Items under command words, as the format has them."""

    def __init__(self):
        self.out = bytearray([0x40])
        self.word_at, self.word, self.count = None, 0, 16

    def item(self, copy, data):
        if self.count == 16:
            if self.word_at is not None:
                self.out[self.word_at:self.word_at + 2] = struct.pack(">H", self.word)
            self.word_at, self.word, self.count = len(self.out), 0, 0
            self.out += b"\0\0"
        self.word = self.word << 1 | copy
        self.count += 1
        self.out += data

    def bytes(self):
        if self.word_at is not None:
            self.out[self.word_at:self.word_at + 2] = struct.pack(">H", self.word << (16 - self.count) & 0xFFFF)
        return bytes(self.out)


def compress_chunk(data):
    """A greedy coder of this script's own: longest match among the last positions of each
    three bytes, runs of 16 or more."""
    chunk, seen, pos = Chunk(), {}, 0
    while pos < len(data):
        run = 1
        while run < 4095 and pos + run < len(data) and data[pos + run] == data[pos]:
            run += 1
        if run >= 16:
            chunk.item(1, struct.pack(">BHB", 0, run - 16, data[pos]))
            pos += run
            continue
        best, where = 0, 0
        for start in seen.get(data[pos:pos + 3], [])[-8:]:
            if pos - start > 4095:
                continue
            length = 0
            while length < 18 and pos + length < len(data) and data[start + length] == data[pos + length]:
                length += 1
            if length > best:
                best, where = length, start
        seen.setdefault(data[pos:pos + 3], []).append(pos)
        if best >= 3:
            chunk.item(1, struct.pack(">H", (pos - where) << 4 | (best - 3)))
            pos += best
        else:
            chunk.item(0, data[pos:pos + 1])
            pos += 1
    packed = chunk.bytes()
    return packed if len(packed) <= len(data) else b"\x80" + data


def compress_block(data):
    body = bytearray()
    for start in range(0, len(data), CHUNK):
        chunk = compress_chunk(data[start:start + CHUNK])
        body += struct.pack("<i", len(chunk)) + chunk
    return struct.pack("<i", len(body)) + bytes(body)


# ---- items and list files ----------------------------------------------------------------
def block(data, compressed):
    return compress_block(data) if compressed else struct.pack("<i", len(data)) + data


def item_head(flags, description, ident):
    head = bytes([flags])
    if description:
        head += bytes([len(description)]) + description
    if ident:
        head += struct.pack("<i", ident)
    return head


def head_flags(compressed, description, ident, data):
    return (1 if compressed else 0) | (2 if description else 0) | (4 if ident else 0) | (8 if data else 0)


def string_item(lines, description, ident, compressed):
    text = b"".join(line + b"\r\n" for line in lines)
    record = item_head(head_flags(compressed, description, ident, lines), description, ident)
    return record + (block(text, compressed) if lines else b"")


def wave_item(riff, description, ident, compressed):
    record = item_head(head_flags(compressed, description, ident, riff), description, ident)
    return record + block(riff, compressed)


def list_file(signature, records):
    head = bytes([len(signature)]) + signature + struct.pack("<i", len(records))
    position = len(head) + 4 * len(records)
    offsets = []
    for record in records:
        offsets.append(position)
        position += len(record)
    return head + b"".join(struct.pack("<i", o) for o in offsets) + b"".join(records)


def wav_bytes(channels, width, rate, frames):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(bytes((i * 7) & 0xFF for i in range(frames * channels * width)))
    return out.getvalue()


# ---- bitmaps -------------------------------------------------------------------------------
# Pixels of the test pictures, by ident: each picture is 3 x 2, its colours as (r, g, b).
PICTURES = {
    0: [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 0, 0), (255, 255, 255)],
    1: [(0, 0, 255), (0, 0, 255), (255, 255, 255), (0, 0, 0), (0, 255, 0), (255, 0, 0)],
    2: [(128, 0, 0), (0, 128, 0), (0, 0, 128), (192, 192, 192), (128, 128, 128), (0, 255, 255)],
    3: [(10, 20, 30), (40, 50, 60), (70, 80, 90), (100, 110, 120), (130, 140, 150), (160, 170, 180)],
}


def bmp_bytes(ident):
    from PIL import Image
    picture = Image.new("RGB", (3, 2))
    picture.putdata(PICTURES[ident])
    out = io.BytesIO()
    picture.save(out, "BMP")
    return out.getvalue()


def bitmap_item(ident, compressed):
    data = bmp_bytes(ident)
    return item_head(head_flags(compressed, b"", ident, data), b"", ident) + block(data, compressed)


def make_bitmaps(folder):
    """Bitmap list files (each item's ident equals its index), separate files named after a
    list ("pic" and the ident), and a picture for the test's resources."""
    for compressed in (False, True):
        records = [bitmap_item(ident, compressed) for ident in sorted(PICTURES)]
        with open(os.path.join(folder, "bitmaps_%s.vmrlist" % ("z" if compressed else "p")), "wb") as f:
            f.write(list_file(b"VmrBML30", records))
    for ident in (1, 3):
        with open(os.path.join(folder, "pic%d.bmp" % ident), "wb") as f:
            f.write(bmp_bytes(ident))
    with open(os.path.join(folder, "resource2.bmp"), "wb") as f:
        f.write(bmp_bytes(2))
    with open(os.path.join(folder, "pictures.txt"), "w") as f:
        for ident, pixels in sorted(PICTURES.items()):
            f.write("%d %s\n" % (ident, " ".join("%02x%02x%02x" % p for p in pixels)))


def check_bitmaps(folder):
    """Each BMP image a test wrote, against its line in bitmaps.txt: the bits per pixel and
    the colour of every pixel, as Pillow reads them."""
    from PIL import Image
    checked = 0
    with open(os.path.join(folder, "bitmaps.txt")) as f:
        for line in f:
            name, bits, width, *pixels = line.split()
            with Image.open(os.path.join(folder, name)) as picture:
                assert picture.format == "BMP", name
                assert picture.info.get("compression", 0) == 0, name + ": compressed"
                read_bits = {"1": 1, "P": 8, "RGB": 24}[picture.mode]
                if picture.mode == "P":
                    with open(os.path.join(folder, name), "rb") as raw:
                        read_bits = struct.unpack("<H", raw.read(30)[28:30])[0]
                assert read_bits == int(bits), "%s: %d bits, expected %s" % (name, read_bits, bits)
                rgb = picture.convert("RGB")
                assert rgb.size[0] == int(width), name + ": width"
                for i, expected in enumerate(pixels):
                    x, y = i % rgb.size[0], i // rgb.size[0]
                    got = "%02x%02x%02x" % rgb.getpixel((x, y))
                    assert got == expected, "%s at %d,%d: %s, expected %s" % (name, x, y, got, expected)
            checked += 1
    assert checked >= 5, "too few pictures in " + folder
    print("checked", checked, "pictures")


# ---- text encodings ------------------------------------------------------------------------
def keyed_encode(data, key):
    out = bytearray()
    for byte in data:
        coded = byte ^ (key >> 8)
        out.append(coded)
        key = ((coded + key) * 77009 + 56134) & 0xFFFF
    return bytes(out)


def six_bit_encode(data):
    padded = data + b" " * ((3 - len(data) % 3) % 3) if data else b"  \0"
    out = str(len(data)) + ":"
    for i in range(0, len(padded), 3):
        v = int.from_bytes(padded[i:i + 3], "big")
        out += "".join(chr(48 + (v >> shift & 63)) for shift in (18, 12, 6, 0))
    return out


def make(folder):
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(35)
    waves = {
        "mono8.wav": wav_bytes(1, 1, 11025, 300),
        "stereo16.wav": wav_bytes(2, 2, 44100, 200),
    }
    for name, data in waves.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    # A float format (tag 3) in an otherwise PCM file: a wave, but not PCM.
    with open(os.path.join(folder, "float.wav"), "wb") as f:
        f.write(waves["mono8.wav"][:20] + b"\x03\x00" + waves["mono8.wav"][22:])

    lines = [b"first line", b"", b"\xe9t\xe9 \xb0", b"x" * 300, bytes(range(32, 127)) * 3]
    for compressed in (False, True):
        tag = "z" if compressed else "p"
        strings = [
            string_item(lines, b"lines", 7, compressed),
            string_item([], b"", 0, compressed),
            string_item([b"one"] * 40, b"d" * 255, 65535, compressed),
        ]
        with open(os.path.join(folder, "strings_%s.vmrlist" % tag), "wb") as f:
            f.write(list_file(b"VmrSLL30", strings))
        sounds = [
            wave_item(waves["mono8.wav"], b"mono", 1, compressed),
            wave_item(b"", b"", 0, compressed),
            wave_item(waves["stereo16.wav"], b"stereo", 2, compressed),
        ]
        with open(os.path.join(folder, "waves_%s.vmrlist" % tag), "wb") as f:
            f.write(list_file(b"VmrWVL30", sounds))
    with open(os.path.join(folder, "unknown.vmrlist"), "wb") as f:
        f.write(list_file(b"VmrXXX30", [b"\0"]))
    make_bitmaps(folder)

    texts = [b"", b"a", b"abc", b"abcd", bytes(range(256)), b"Quillon \xb0\xff\x00 key"]
    with open(os.path.join(folder, "keyed_cases.txt"), "w") as f:
        for text in texts:
            for key in (0, 1, 31406, 65535, rng.randrange(65536)):
                f.write("%s %d %s\n" % (text.hex() or "-", key, keyed_encode(text, key).hex() or "-"))
    with open(os.path.join(folder, "six_bit_cases.txt"), "w") as f:
        for text in texts + [bytes(rng.randrange(256) for _ in range(n)) for n in range(1, 12)]:
            f.write("%s %s\n" % (text.hex() or "-", six_bit_encode(text)))


# ---- checks of what the tests wrote --------------------------------------------------------
def read_items(stream, kind):
    (count,) = struct.unpack("<i", stream.read(4))
    offsets = struct.unpack("<%di" % count, stream.read(4 * count))
    items = []
    for offset in offsets:
        assert stream.tell() == offset, "item at %d, its offset says %d" % (stream.tell(), offset)
        flags = stream.read(1)[0]
        compressed = bool(flags & 1)
        description = stream.read(stream.read(1)[0]) if flags & 2 else b""
        ident = struct.unpack("<i", stream.read(4))[0] if flags & 4 else 0
        payload = b""
        if kind == "wave" or flags & 8:
            payload = decompress_block(stream) if compressed else stream.read(struct.unpack("<i", stream.read(4))[0])
        items.append((description, ident, compressed, payload))
    assert stream.read() == b"", "bytes after the last item"
    return items


def unhex(text):
    return b"" if text == "-" else bytes.fromhex(text)


def check(folder):
    checked = 0
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.endswith(".block"):
            with open(path, "rb") as f:
                restored = decompress_block(f)
                assert f.read() == b"", name + ": bytes after the block"
            with open(path[: -len(".block")] + ".plain", "rb") as f:
                assert restored == f.read(), name + ": restored bytes differ"
            checked += 1
        elif name.endswith(".items"):
            kind = name.split("_")[0]
            with open(path, "rb") as f:
                items = read_items(f, kind)
            with open(path[: -len(".items")] + ".expected") as f:
                expected = [line.rstrip("\n").split(" ") for line in f]
            assert len(items) == len(expected), name + ": item count"
            for (description, ident, compressed, payload), row in zip(items, expected):
                want = (unhex(row[0]), int(row[1]), row[2] == "1", unhex(row[3]))
                assert (description, ident, compressed, payload) == want, "%s: %r != %r" % (
                    name, (description, ident, compressed, payload), want)
            checked += 1
    assert checked >= 4, "too few files to check in " + folder
    print("checked", checked, "files")


def restore(block, original):
    with open(block, "rb") as f:
        restored = decompress_block(f)
        assert f.read() == b"", "bytes after the block"
    with open(original, "rb") as f:
        expected = f.read()
    assert restored == expected, "restored %d bytes, the file has %d" % (len(restored), len(expected))
    assert len(expected) > CHUNK, "a file of one chunk only"
    print("restored", len(restored), "bytes from", os.path.getsize(block))


if __name__ == "__main__":
    {"make": make, "check": check, "restore": restore, "bitmaps": check_bitmaps}[sys.argv[1]](*sys.argv[2:])
