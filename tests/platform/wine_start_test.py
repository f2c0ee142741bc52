#!/usr/bin/env python3
"""Where Wine's loader keeps its heap in a program the tests start.

This Wine has no preloader, so its loader reserves what Windows programs need (the shared
user data at 0x7ffe0000) only once it runs; a loader heap that the kernel had put at random
in the gigabyte above the loader could hold that address, and about one start in a thousand
ended before the program ran ("failed to map the shared user data"). The tests start Wine
through its launcher, without randomisation: the heap follows the loader.

Usage: wine_start_test.py LAUNCHER
"""
import subprocess
import sys
import time


def loader_layout(pid):
    """(end of the loader's image, start of its heap) in the process's map, or None."""
    loader_end = heap_start = None
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            fields = line.split()
            start, end = (int(a, 16) for a in fields[0].split("-"))
            name = fields[5] if len(fields) > 5 else ""
            if name.endswith("/wine64"):
                loader_end = max(loader_end or 0, end)
            if name == "[heap]":
                heap_start = start
    return (loader_end, heap_start) if loader_end and heap_start else None


def main():
    # The command interpreter waits on its input, so the process is looked at while it runs;
    # the launcher hands its process to the loader, so its id is the program's.
    program = subprocess.Popen([sys.argv[1], "cmd", "/c", "set /p line="], stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL)
    layout = None
    while layout is None and program.poll() is None:
        layout = loader_layout(program.pid)
        time.sleep(0.01)
    program.communicate(b"\r\n")
    if layout is None:
        print(f"the program ended ({program.returncode}) before its loader and heap were seen")
        return 1
    loader_end, heap_start = layout
    print(f"loader ends at {loader_end:#x}, its heap starts at {heap_start:#x}")
    return 0 if heap_start == loader_end else 1


if __name__ == "__main__":
    sys.exit(main())
