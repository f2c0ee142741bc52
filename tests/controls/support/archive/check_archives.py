#!/usr/bin/python3
"""Packs files with zq_pack under Wine and reads the archives with Python's zlib and struct:
every field of every entry, each stream inflating to its file, stored blocks at level 0,
folders stored relative to the folder the files share, and level 10 refused without an
archive. Usage: check_archives.py ZQ_PACK_EXE WORK_FOLDER"""
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

WINE = str(Path(__file__).resolve().parents[4] / "cmake" / "wine-launcher")

exe, work = sys.argv[1], Path(sys.argv[2]) / f"archives_{os.getpid()}"
shutil.rmtree(work, ignore_errors=True)
work.mkdir(parents=True)


def windows(path):
    return "Z:" + str(path).replace("/", "\\")


def pack(archive, files, *options):
    # The bound only a hang meets: the run then fails naming its command, rather than waiting
    # for CTest's limit.
    run = subprocess.run([WINE, exe, *options, windows(archive), *map(windows, files)],
                         capture_output=True, encoding="cp1252", timeout=300)
    return run.returncode, run.stdout.strip()


def entries(archive):
    data, at, found = archive.read_bytes(), 0, []
    while at < len(data):
        path_length = data[at]
        path = data[at + 1:at + 1 + path_length].decode("cp1252")
        at += 1 + path_length
        name_length = data[at]
        name = data[at + 1:at + 1 + name_length].decode("cp1252")
        at += 1 + name_length
        size, packed = struct.unpack_from("<II", data, at)
        at += 8
        found.append((path, name, size, data[at:at + packed]))
        at += packed
    assert at == len(data), "nothing after the last entry"
    return found


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    return path


random.seed(8051)
sizes = {"empty.bin": 0, "k1023.bin": 1023, "k1024.bin": 1024, "k1025.bin": 1025, "big.bin": 300 * 1024}
plain = [write(work / name, random.randbytes(size)) for name, size in sizes.items()]
plain.append(write(work / "Caf\u00e9 \u00dcbersicht \u00e6\u00f8.txt", b"CP-1252 names\r\n" * 40))

for level, options in ((-1, ()), (0, ("--level", "0")), (9, ("--level", "9"))):
    archive = work / f"plain{level}.zrv"
    assert pack(archive, plain, *options) == (0, ""), (level, pack(archive, plain, *options))
    found = entries(archive)
    assert [(p, n) for p, n, _, _ in found] == [("", f.name) for f in plain], found
    for (path, name, size, stream), file in zip(found, plain):
        data = file.read_bytes()
        assert size == len(data), (name, size)
        if not data:
            assert stream == b"", "an empty file has no stream"
            continue
        assert zlib.decompress(stream) == data, name
        cmf, flg = stream[0], stream[1]
        assert cmf == 0x78 and (cmf * 256 + flg) % 31 == 0, "zlib header, window 15"
        if level == 0:
            assert flg >> 6 == 0 and stream[2] & 0x06 == 0, "stored blocks"
            assert len(stream) > len(data)
        elif name == "big.bin":
            assert flg >> 6 == (2 if level == -1 else 3), "default and best levels"

# A folder tree, one file named with another case of the shared folder.
tree = [write(work / "tree" / rel, rel.encode()) for rel in ("top.txt", "sub/mid.txt", "sub/deep/low.txt", "Other/x.txt")]
tree[1] = Path(str(tree[1]).replace("/tree/", "/TREE/"))
archive = work / "tree.zrv"
assert pack(archive, tree) == (0, "")
assert [(p, n) for p, n, _, _ in entries(archive)] == [
    ("", "top.txt"), ("sub\\", "mid.txt"), ("sub\\deep\\", "low.txt"), ("Other\\", "x.txt")]
assert pack(archive, tree, "--no-paths") == (0, "")
assert all(p == "" for p, _, _, _ in entries(archive))

# Level 10: zlib refuses it, and the archive there stays as it was.
kept = write(work / "kept.zrv", b"old archive")
assert pack(kept, plain, "--level", "10") == (1, "zlib returned: Stream error")
assert kept.read_bytes() == b"old archive"
assert pack(work / "none.zrv", plain, "--level", "10")[0] == 1 and not (work / "none.zrv").exists()

shutil.rmtree(work)
print("zlib read the archives of", len(plain), "files at three levels and a folder tree")
