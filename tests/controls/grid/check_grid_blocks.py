#!/usr/bin/env python3
"""The grid's clipboard data read and written by programs of other makers.

Cell blocks: Free Pascal's own component streaming (block_mirror.pas) reads a block the grid
wrote, record by record, and writes one the grid reads back. Text: Python's csv module reads
the tab-separated CF_TEXT the grid copies, and writes TSV with line breaks and TABs inside
fields that the grid pastes.

    check_grid_blocks.py PEER_EXE MIRROR_SOURCE WORK_DIR
"""
import csv
import io
import os
import subprocess
import sys
from pathlib import Path

WINE = str(Path(__file__).resolve().parents[3] / "cmake" / "wine-launcher")


def windows(path):
    return "Z:" + str(path).replace("/", "\\")


def peer(exe, *args):
    run = subprocess.run([WINE, exe, *args], capture_output=True, timeout=120)
    if run.returncode != 0:
        sys.exit(f"peer {args[0]} failed: {run.returncode} {run.stdout!r} {run.stderr!r}")
    return run.stdout.decode("latin-1").replace("\r\n", "\n").splitlines()


def expect(lines, wanted, what):
    missing = [w for w in wanted if w not in lines]
    if missing:
        sys.exit(f"{what}: missing {missing} in {lines}")


def hexed(text):
    return text.encode("cp1252").hex().upper()


def check_blocks(exe, mirror):
    work = Path(os.environ.get("GRID_BLOCKS_DIR", "."))
    ours, theirs = work / f"grid_block_{os.getpid()}.bin", work / f"fpc_block_{os.getpid()}.bin"
    try:
        peer(exe, "writeblock", windows(ours))
        read = subprocess.run([mirror, "read", str(ours)], capture_output=True, text=True, check=True).stdout
        expect(read.splitlines(), [
            "header 2 2 64,77 22,22 FALSE",
            f"cell 1 1 {'peer'.encode().hex().upper()} TRUE",
            # red, blue to, bold (bit 0), right-justified, not merged (-1), edNormal; no graphic
            "prop 255 16711680 1 1 -1 0 FALSE",
            "graphic 9 TRUE", "strings one,two",
            "cell 1 2 610062 FALSE",
            "graphic 0 TRUE",
        ], "Free Pascal reading the grid's block")
        if not any(line.startswith("bitmap ") and int(line.split()[1]) > 0 for line in read.splitlines()):
            sys.exit(f"Free Pascal found no bitmap data in {read}")
        subprocess.run([mirror, "write", str(theirs)], check=True)
        lines = peer(exe, "readblock", windows(theirs))
        expect(lines, [
            f"1,1,{'fpc'.encode().hex().upper()}",
            "2,1,7A65726F0062797465",
            # red, blue font, italic (bit 1), centred, edComboList
            "prop 1,1 255 16711680 2 2 3",
            "radio 1,1 left,right",
        ], "the grid reading Free Pascal's block")
    finally:
        for f in (ours, theirs):
            f.unlink(missing_ok=True)


def check_text(exe):
    # Quotes that open or close a value, TABs and line breaks of each kind: every cell one
    # field, its line breaks one LF each.
    cells = ["plain", "two\r\nlines", 'say "hi"\r\nthere', "caf\u00e9", "", '"a', 'b"', '"', '""', '"q"',
             "tab\tin", "cr\ronly", "lf\nonly", 'x"y', '"\t\r\n"']
    copied = bytes.fromhex(peer(exe, "copytext", hexed("\x1f".join(cells)))[0]).decode("cp1252")
    rows = list(csv.reader(io.StringIO(copied, newline=""), dialect="excel-tab"))
    want = [c.replace("\r\n", "\n").replace("\r", "\n") for c in cells]
    if rows[0][:len(cells)] != want:
        sys.exit(f"csv read {rows} from {copied!r}, wanted {want}")
    fields = [["one\nline two", 'a "quoted"\nword', "x"], ["caf\u00e9", "", "tab\tinside", "last"]]
    text = io.StringIO(newline="")
    csv.writer(text, delimiter="\t", lineterminator="\r\n").writerows(fields)
    lines = peer(exe, "pastetext", hexed(text.getvalue()))
    expect(lines, [f"{c + 1},{r + 1},{hexed(v.replace(chr(10), chr(13) + chr(10)))}"
                   for r, row in enumerate(fields) for c, v in enumerate(row) if v],
           f"the grid pasting csv's {text.getvalue()!r}")


def main():
    exe, source, work = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    work.mkdir(parents=True, exist_ok=True)
    mirror = work / "block_mirror"
    subprocess.run(["/usr/bin/fpc", "-v0", f"-FE{work}", f"-o{mirror}", str(source)], check=True,
                   capture_output=True)
    os.environ["GRID_BLOCKS_DIR"] = str(work)
    check_blocks(exe, mirror)
    check_text(exe)
    print("grid blocks and text agree with Free Pascal and Python's csv")


if __name__ == "__main__":
    main()
