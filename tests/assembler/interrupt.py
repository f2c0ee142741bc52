#!/usr/bin/env python3
"""voltax interrupted by Ctrl+C (SIGINT, as a terminal sends it) while it writes its list file:
the run never ends with status 0, and its outputs keep what they held. Natively the signal ends
it; voltax.exe under Wine ends as Windows ends a console program on Ctrl+C, with
STATUS_CONTROL_C_EXIT, and leaves nothing of the file it was writing (Wine's own handler ended
it with status 0).

  interrupt.py WORK PROGRAM [EMULATOR...]
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import time

# The low byte of STATUS_CONTROL_C_EXIT (0xC000013A): what a Unix parent sees of it.
CONTROL_C_EXIT = 0x3A
# Far more than a start takes on a loaded machine.
BOUND = 60


def interrupted(work, command, under_wine):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.chdir(work)
    # Pass 1 skips the include, pass 2 waits on it with the list file begun: the FIFO is held
    # open for writing (else a read finds its end at once) and nothing is ever written to it.
    os.mkfifo('pass2.inc')
    held = os.open('pass2.inc', os.O_RDWR | os.O_NONBLOCK)
    with open('t.asm', 'w') as source:
        source.write(' if later\n $include(pass2.inc)\n endif\nlater equ 1\n nop\n end\n')
    for name in ('t.lst', 't.hex'):
        with open(name, 'w') as old:
            old.write('old\n')
    failures = []
    with open('run.out', 'w') as out, open('run.err', 'w') as err:
        run = subprocess.Popen(command + ['-q', 't.asm', '-l'], stdout=out, stderr=err)
        deadline = time.monotonic() + BOUND
        while not glob.glob('voltax-unfinished-*.tmp') and run.poll() is None and time.monotonic() < deadline:
            time.sleep(0.005)
        if not glob.glob('voltax-unfinished-*.tmp'):
            failures.append('the run never began its list file')
        run.send_signal(signal.SIGINT)
        try:
            status = run.wait(BOUND)
        except subprocess.TimeoutExpired:
            run.kill()
            status = run.wait()
            failures.append('the run did not end on Ctrl+C')
    os.close(held)
    expected = CONTROL_C_EXIT if under_wine else -signal.SIGINT
    if status != expected:
        failures.append(f'the run ended with {status}, not {expected}')
    for name in ('t.lst', 't.hex'):
        with open(name) as kept:
            if kept.read() != 'old\n':
                failures.append(f'{name} does not hold what it held')
    if under_wine and glob.glob('voltax-unfinished-*.tmp'):
        failures.append('the file being written was left behind: ' + ' '.join(glob.glob('voltax-unfinished-*.tmp')))
    for failure in failures:
        print('FAILED:', failure)
    if failures:
        for name in ('run.out', 'run.err'):
            with open(name) as text:
                print(f'{name}:', text.read())
    return 1 if failures else 0


def main():
    work, program, *emulator = sys.argv[1:]
    return interrupted(work, emulator + [program], bool(emulator))


if __name__ == '__main__':
    sys.exit(main())
