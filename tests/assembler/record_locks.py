#!/usr/bin/env python3
"""voltax's new files and the record locks of Linux programs, which Linux and Windows runs
in one folder both meet: a run holds its new file by such a lock (under Wine the Wine server
holds it), and removes a leftover of an ended run only once it can take one itself.

  record_locks.py probe FILE REPORT
      writes "held" to REPORT when another program holds a lock on FILE that a record lock
      meets, "free" when none does; REPORT appears whole, made under another name and renamed
      (a Windows test asks it about a run's new file: Wine gives it no handle of a Linux
      program to wait on, so it waits for the report to appear in its folder).
  record_locks.py leftover WORK PROGRAM [EMULATOR...]
      a leftover held by a record lock, as a run of the other system holds its new file, stays
      when the program runs beside it, and the next run removes it once it is let go.
"""
import fcntl
import os
import shutil
import subprocess
import sys


def held_by_another(name):
    descriptor = os.open(name, os.O_RDONLY)
    try:
        fcntl.lockf(descriptor, fcntl.LOCK_SH | fcntl.LOCK_NB)
        return False
    except OSError:
        return True
    finally:
        os.close(descriptor)


def leftover(work, command):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.chdir(work)
    with open('t.asm', 'w') as source:
        source.write(' nop\n end\n')
    name = 'voltax-unfinished-4.tmp'
    held = os.open(name, os.O_RDWR | os.O_CREAT, 0o666)
    fcntl.lockf(held, fcntl.LOCK_EX)
    run = subprocess.run(command + ['-q', 't.asm'], capture_output=True, text=True)
    failures = []
    if run.returncode != 0:
        failures.append(f'the run beside the held file ended with {run.returncode}: {run.stderr}')
    if not os.path.exists(name):
        failures.append('a file a run of the other system holds was removed')
    os.close(held)
    run = subprocess.run(command + ['-q', 't.asm'], capture_output=True, text=True)
    if os.path.exists(name):
        failures.append('the file let go was not removed by the next run')
    for failure in failures:
        print('FAILED:', failure)
    return 1 if failures else 0


def main():
    if sys.argv[1] == 'probe':
        name, report = sys.argv[2:]
        with open(report + '.part', 'w') as part:
            part.write('held' if held_by_another(name) else 'free')
        os.rename(report + '.part', report)
        return 0
    work, program, *emulator = sys.argv[2:]
    return leftover(work, emulator + [program])


if __name__ == '__main__':
    sys.exit(main())
