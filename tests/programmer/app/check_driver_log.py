#!/usr/bin/python3
"""Mails the driver log through driver_log_probe under Wine and reads the archive the fake mail
client was handed, with struct and zlib only, against the layout of the driver log file:

  archive entry: 1 byte P, P path bytes, 1 byte N, N name bytes, 4 bytes size, 4 bytes packed
  size, the zlib stream;
  log file: 00 00 00 01; 4 bytes N; N bytes of environment text; the 148-byte OSVERSIONINFOA;
  4 bytes M; M records of 928 bytes: time (double, days since 30 December 1899) at 0, short
  strings (length byte, characters, zeros) Type 8/128, User 136/128, Computer 264/128,
  Source 392/16, Category at 408 and EventId at 412 (32 bits), short strings Message 416/256
  and Strings 672/256.

Scenarios: every record field (sources of any case and others, 0xC0000005 stored as 5, a
message and insert strings past 255 characters, a computer past 127, with and without SID, the
five severities), set and unset environment variables, the version record equal to
GetVersionExA's; no driver entries (M = 0); a window closed before Send (listed afresh); and a
log of 50,000 driver entries listed, packed and mailed whole.
Usage: check_driver_log.py PROBE_EXE WORK_FOLDER"""
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

WINE = str(Path(__file__).resolve().parents[3] / "cmake" / "wine-launcher")

probe, work = sys.argv[1], Path(sys.argv[2]) / f"driver_log_{os.getpid()}"
shutil.rmtree(work, ignore_errors=True)
work.mkdir(parents=True)

ENVIRONMENT = ["COMPUTERNAME", "ComSpec", "LOGONSERVER", "NUMBER_OF_PROCESSORS", "OS", "PROCESSOR_ARCHITECTURE",
               "PROCESSOR_IDENTIFIER", "PROCESSOR_LEVEL", "PROCESSOR_REVISION", "USERDOMAIN", "USERNAME"]
SEVERITY = {1: "Error", 2: "Warning", 4: "Information", 8: "Success Audit", 16: "Failure Audit"}
# The texts of the test message table (tests/controls/support/eventlog/messages.mc).
MESSAGES = {1: "Programmer attached at {0} ({1}).", 2: "Five inserts: {0}, {1}, {2}, {3}, {4}."}
RECORD = 928


def windows(path):
    return "Z:" + str(path).replace("/", "\\")


class Entry:
    def __init__(self, time, kind, event, category, sid, source, computer, inserts):
        self.time, self.kind, self.event, self.category = time, kind, event, category
        self.sid, self.source, self.computer, self.inserts = sid, source, computer, inserts

    def line(self):
        return "\t".join(["entry", str(self.time), str(self.kind), f"{self.event:x}", str(self.category), self.sid,
                          self.source, self.computer, *self.inserts])

    def is_driver(self):
        return self.source.upper() == "QPLINK"

    def message(self, table=True):
        # The table's identifiers have no severity or facility bits: an identifier with any is
        # another message, which the table has not.
        text = MESSAGES.get(self.event) if table else None
        return text.format(*(self.inserts + [""] * 5)) if text else ""


def mail(name, entries, environment, closed=False, messages=True):
    """Runs the probe; the log file the archive holds, the probe's lines."""
    scenario = work / f"{name}.txt"
    lines = [f"set\t{k}\t{v}" if v is not None else f"unset\t{k}" for k, v in environment.items()]
    lines += [e.line() for e in entries]
    if closed:
        lines.append("closed")
    if messages:
        lines.append("messages")
    scenario.write_text("\n".join(lines) + "\n", encoding="cp1252")
    archive = work / f"{name}.zrv"
    # The bound only a hang meets: the run then fails naming its command, rather than waiting
    # for CTest's limit.
    run = subprocess.run([WINE, probe, windows(scenario), windows(archive)], capture_output=True,
                         encoding="cp1252", timeout=300)
    assert run.returncode == 0, (name, run.returncode, run.stdout, run.stderr[-2000:])
    said = dict(line.split(" ", 1) for line in run.stdout.splitlines() if " " in line)
    assert said["attached"].endswith("\\QPLINK.ZRV"), said
    return unpack(archive.read_bytes()), said


def unpack(data):
    path_length = data[0]
    at = 1 + path_length
    name_length = data[at]
    name = data[at + 1:at + 1 + name_length].decode("cp1252")
    at += 1 + name_length
    size, packed = struct.unpack_from("<II", data, at)
    at += 8
    assert (path_length, name) == (0, "QPLINK.LOG"), (path_length, name)
    assert at + packed == len(data), "one entry, nothing after it"
    log = zlib.decompress(data[at:at + packed])
    assert len(log) == size
    return log


def short_string(record, offset, size):
    length = record[offset]
    assert length <= size - 1, (offset, length)
    assert record[offset + 1 + length:offset + size] == bytes(size - 1 - length), f"zeros after the text at {offset}"
    return record[offset + 1:offset + 1 + length].decode("cp1252")


def read_log(log):
    assert log[:4] == b"\x00\x00\x00\x01", log[:4]
    (n,) = struct.unpack_from("<I", log, 4)
    environment = log[8:8 + n].decode("cp1252")
    version = log[8 + n:156 + n]
    (m,) = struct.unpack_from("<I", log, 156 + n)
    records = log[160 + n:]
    assert len(records) == m * RECORD, (len(records), m)
    return environment, version, [records[i * RECORD:(i + 1) * RECORD] for i in range(m)]


def fields(record):
    (time,) = struct.unpack_from("<d", record, 0)
    category, event = struct.unpack_from("<II", record, 408)
    return {"time": time, "type": short_string(record, 8, 128), "user": short_string(record, 136, 128),
            "computer": short_string(record, 264, 128), "source": short_string(record, 392, 16),
            "category": category, "event": event, "message": short_string(record, 416, 256),
            "strings": short_string(record, 672, 256)}


def expected(entry, table):
    return {"time": 25569 + entry.time / 86400, "type": SEVERITY.get(entry.kind, ""),
            "computer": entry.computer[:127], "source": entry.source[:15], "category": entry.category,
            "event": entry.event & 0x0FFFFFFF, "message": entry.message(table)[:255],
            "strings": "".join(entry.inserts)[:255]}


def check_records(records, entries, table=True):
    drivers = [e for e in entries if e.is_driver()]
    assert len(records) == len(drivers), (len(records), len(drivers))
    for i, (record, entry) in enumerate(zip(records, drivers)):
        got, want = fields(record), expected(entry, table)
        user = got.pop("user")
        # The same day count, however the two sums round their last bit.
        assert math.isclose(got.pop("time"), want.pop("time"), rel_tol=1e-15), (i, record[:8].hex())
        assert got == want, (i, got, want)
        if entry.sid == "none":
            assert user == "User SID not found", user
        else:
            assert user.endswith("\\SYSTEM"), user


def environment_text(values):
    return "\r\n".join(f"{name}: {values.get(name) or ''}" for name in ENVIRONMENT)


def check_version(version, said):
    assert version == bytes.fromhex(said["version"]), "the version record is GetVersionExA's"
    assert struct.unpack_from("<I", version, 0)[0] == 148


# ---- Every field ----
BASE = 1262304000  # 1 January 2010
entries = [
    Entry(BASE + 3661, 1, 0xC0000005, 7, "system", "QPLINK", "BENCH", ["USB1", "KV320"]),
    Entry(BASE + 60, 4, 1, 0, "none", "Disk", "BENCH", ["x", "y"]),
    Entry(BASE + 7322, 2, 2, 0xFFFF, "none", "qplink", "C" * 200,
          ["a" * 60, "b" * 60, "c" * 60, "d" * 60, "e" * 60]),
    Entry(BASE + 86399, 4, 1, 3, "none", "QpLiNk", "BENCH", ["USB2", "KV210"]),
    Entry(BASE + 5, 8, 0x10000001, 1, "none", "QPLINK", "BENCH", []),
    Entry(BASE + 6, 16, 1, 1, "system", "QPLINK", "BENCH", ["USB3", "KV340"]),
    Entry(BASE + 7, 4, 1, 0, "none", "QPLINK2", "BENCH", ["no", "driver"]),
    Entry(BASE + 8, 4, 2, 0, "none", "QPLINK", "BENCH", ["p" * 100, "q" * 100, "r" * 100]),
]
environment = {name: f"value of {name}" for name in ENVIRONMENT}
environment["LOGONSERVER"] = None
environment["USERDOMAIN"] = None
environment["COMPUTERNAME"] = "BENCH-7"
log, said = mail("fields", entries, environment)
text, version, records = read_log(log)
assert text == environment_text(environment), text
assert "\r\nLOGONSERVER: \r\nNUMBER_OF_PROCESSORS: " in text
assert not text.endswith("\r\n")
check_version(version, said)
check_records(records, entries)
assert int(said["rows"]) == 6, said
assert fields(records[0])["event"] == 5, "0xC0000005 stored as 5"
assert len(fields(records[1])["message"]) == 255 and len(fields(records[1])["strings"]) == 255

# ---- No driver entries ----
log, said = mail("empty", [Entry(BASE, 4, 1, 0, "none", "Disk", "BENCH", [])], environment)
text, version, records = read_log(log)
assert records == [] and log[-4:] == b"\x00\x00\x00\x00", "M = 0 right after the version record"
assert said["rows"] == "0"

# ---- A window closed before Send lists the log afresh ----
log, said = mail("closed", entries, environment, closed=True)
check_records(read_log(log)[2], entries)

# ---- 50,000 driver entries (without the message table, whose library each text loads: the
# listing's own work is what is measured here) ----
many = [Entry(BASE + i, [1, 2, 4][i % 3], i % 0x10000 | 0xC0000000, i % 7, "none", "QPLINK", f"PC{i % 100}",
              [f"USB{i}", "KV320"]) for i in range(50000)]
log, said = mail("many", many, environment, messages=False)
assert said["rows"] == "50000", said
check_records(read_log(log)[2], many, table=False)

shutil.rmtree(work, ignore_errors=True)
print("driver log archives as written: every field, empty, closed, 50,000 entries")
