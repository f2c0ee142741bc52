#!/usr/bin/env python3
"""The Windows programs' stack reserve, read from their PE headers.

Usage: check_program_stacks.py BYTES --lld PROGRAM... --ld PROGRAM...

Every program must reserve BYTES of stack. The test programs (--lld) are linked by lld and
the shipped ones (--ld) by GNU ld, whose defaults differ; the linker versions in the headers
must show two linkers, or the test programs were not linked as the build says.
"""
import struct
import sys


def header(path):
    """(linker version, stack reserve) from a PE file's optional header."""
    with open(path, "rb") as f:
        data = f.read(4096)
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError(f"{path}: not a PE file")
    optional = pe + 24
    magic, major, minor = struct.unpack_from("<HBB", data, optional)
    # SizeOfStackReserve: 4 bytes in PE32 (0x10b), 8 in PE32+ (0x20b), at the same offset.
    (reserve,) = struct.unpack_from("<I" if magic == 0x10B else "<Q", data, optional + 72)
    return f"{major}.{minor}", reserve


def main(argv):
    if len(argv) < 5 or argv[2] != "--lld" or "--ld" not in argv:
        sys.exit(__doc__)
    wanted = int(argv[1])
    split = argv.index("--ld")
    groups = {"lld": argv[3:split], "GNU ld": argv[split + 1:]}
    failures, linkers = [], {}
    for linker, programs in groups.items():
        if not programs:
            failures.append(f"no programs linked by {linker} given")
        for path in programs:
            version, reserve = header(path)
            linkers.setdefault(linker, set()).add(version)
            if reserve != wanted:
                failures.append(f"{path} ({linker}): reserves {reserve} bytes of stack, not {wanted}")
    if len(linkers) == 2 and linkers["lld"] & linkers["GNU ld"]:
        failures.append(f"the test and shipped programs show the same linker ({linkers})")
    for failure in failures:
        print(failure)
    count = sum(len(p) for p in groups.values())
    print(f"{count} programs checked: {'all reserve ' + str(wanted) + ' bytes' if not failures else 'FAILED'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
