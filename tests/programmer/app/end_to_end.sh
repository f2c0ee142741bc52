#!/usr/bin/env bash
# End to end from voltax to the simulated chip, in four parts.
# examples, for each example source:
#   1. voltax assembles it into Intel HEX;
#   2. quillon-sim.exe -PKV320 -C12000000 -F"<hex>" -TON -W -Q writes it into the KV320 in the
#      simulator's socket, whose memories live in files between runs (the flash a raw binary);
#   3. a fresh start with -F"<hex>" -V -Q verifies the chip against it, with every Verify
#      selection on: CODE and DATA against the images, lock and fuse bytes against the chip
#      form's choices, which the socket kept from the write;
#   4. a third start, with "Auto HEX Reload" off, reads the chip (-TON -R: the "Read Time" box
#      marks the Read's end), saves the image through File "Save HEX" and the real save
#      dialog, and a later start hands it -Q, which closes it;
#   5. srec_cmp: the saved HEX and the socket's flash equal the input filled with 0xFF to the
#      chip's 2048 bytes.
# socket and refusals, each with the first example written (steps 1 and 2) into a socket made
# longer than the chip (the flash 4096 bytes, the fuses 64) and kept aside for comparing:
#   6. (socket) a Verify leaves every socket file as it was, byte for byte, and so does a Write
#      of the example followed by a type 02 (segment) record with data for 10000H, which the
#      reader's box names as lying beyond the chip: that data is not programmed, status 32;
#   7. (refusals) with a fresh registry key, automatic reload on and off, after a good Write
#      that makes the good file the history's newest: a named file that does not exist, a
#      folder, an empty file, one cut short where a line ended and one with a wrong checksum,
#      named by -F, -FC and -FD, with -W, -V, -R and -E: each is told in a box, nothing is
#      verified or written (no time box, no SUCCESS), the chip is untouched but for an Erase
#      asked for, and the program ends by itself with status 1;
#   8. (socket) a socket file that cannot be read at start: the Write is not stored, status 8.
# restored, with the first example written (steps 1 and 2):
#   9. "MCU Settings.INI" and a HEX file named by -F, each gone from its name and left only as
#      the complete copy of a save that did not finish: each copy is put in its file's place and
#      told in one information box naming the file; the run goes on, loads and writes the file,
#      keeps the settings, and ends with status 0; the copies carry the id of a program that
#      runs meanwhile (the driver's), as Wine hands a dead program's id to another;
#  10. a save of the settings killed once its complete copy is made, while another program
#      holds the file open so the move waits: the next start keeps the copy beside the file as
#      "<name>.~<id>.kept", whole, tells it once, and the settings stay.
# automation, with the first example written (steps 1 and 2), automatic reload on and the good
# file the history's newest, into a blank chip unless said otherwise:
#  11. -F with a name not in quotes, with a quoted name after a blank (a word that is no switch
#      too: status 1 + 2), and with a name of no file: each told, nothing written (not the
#      history's file either), status 1;
#  12. a chip not in the list, and -P with the chip's name after a blank: told, nothing written
#      into the chip shown, status 2; a chip not in the list, -P naming none and a clock no
#      divider can use, on lines asking for no operation: told in one box, the run ends by its
#      quit, status 2;
#  13. a 4096-byte file into the 2048-byte KV320: its first half written, the rest told, status
#      32; -FD for the KV320, which has no DATA: told, the Write not performed (the file gives
#      the chip nothing), the chip as it was, status 1 + 32;
#  14. -C0, -C4294967296, -C"-5" and -C"": each told in a box, the good file written at the
#      clock the window shows, status 2 (the line did not get the clock it asked for);
#  15. the window closed before the steps asked for ran: by a WM_CLOSE while the box about a
#      clock no divider can use waits, by the title bar's X and by Alt+F4 as that box is
#      answered, and by a WM_CLOSE and the X at the box of a file partly beyond the chip: the
#      box shows once, nothing is verified or written, status 2 and 2 + 32; and closed while
#      that file's Verify tells its differences: the Write never runs, status 2 + 4 + 32;
#  16. a start whose box stays open (its chip is not in the list) until two later starts, one
#      after the other has handed its line over, have handed theirs over while it waits: the
#      first verifying a file that differs from the chip, the second the chip's own file, and
#      quitting: both later starts end with 0, both Verifies run once (in the order the lines
#      came), nothing is written, and the running start ends with 2 + 4;
#  17. three starts 0.15 s apart (whichever becomes the running instance), writing the good file,
#      verifying one that differs and reading, then, once two of them have handed their lines
#      over, a fourth that quits: each step runs once (one Write, one Verify finding differences,
#      one Read), the chip holds the good file, and only the running instance's status is not
#      0: 4.
# lines, with the first example written (steps 1 and 2), automatic reload on and the good file
# the history's newest, into the chip that holds the good file unless said otherwise:
#  18. the window closed the moment it shows (a posted WM_CLOSE, the title bar's X) or by the
#      session's end, -F with another file and -W -Q, -V -Q, -W, -E -Q: nothing verified,
#      written or erased, status 2; the session's end while the Verify's differences box waits:
#      the Write never runs, 2 + 4; the session's end while the box about an unknown switch, an
#      unknown chip or a clock no divider can use waits: nothing written, status 2; closed the
#      moment it shows with no switch, -Q or a chip alone: the history's file, which no step
#      uses, is no failure, status 0;
#  19. switches the program does not know (-X, -VV and -WQ before the quit, -QUIT after it, text
#      after a file switch's closing quote): told in one box, nothing written or erased, the run
#      ends by itself, status 2; a switch joined to another (-TONQ, -TOFFQ, -C12000000Q, -FW and
#      -FCQ before a file's name): the same; a WM_CLOSE or the session's end while a finished
#      step's own box waits (a Verify's differences, the Read's and the Write's time): the step
#      counts as done, status 4, 0 and 0, the Write's file in the chip; and a word after a blank
#      (E, W, PKV350, before and after the switches) on lines that would otherwise succeed: the
#      same as an unknown switch, the socket's files byte for byte;
#      with a KV330 in the socket and the window on the KV320, the question about the other chip
#      answered by Enter, Escape, its X, Alt+F4 and Space: No, nothing written, status 2; Yes
#      chosen (Tab to it, then Space) writes the file, status 0;
#  20. a Read on the line of a named file: -R -V verifies the file (differences, no SUCCESS,
#      status 4), -R -W writes it (status 0);
#  21. a start while the running instance writes its last files (64 MB of its socket lie beyond
#      the chip): it waits for the instance's end, then verifies what the instance wrote:
#      SUCCESS, both end with 0, the socket holds the file and all that lay beyond the chip;
#  22. a run naming a DATA file for the KV320, which has no DATA, and a CODE file all beyond
#      it (status 32), then lines that name none and use neither (a Read, a timed Read, an
#      Erase, each quitting): the remembered files are no failure of them and show no box, so
#      the lines need no one to answer one, status 0;
#  23. x.hex and X.hex in one folder: -F"...x.hex" writes x.hex into a blank chip, and so does
#      its path written with "/".
# remembered, with a KV350 in the socket written from a CODE and a DATA file the histories keep:
#  24. one of them gone, or a folder in its place: a Verify or Write that uses it is not
#      performed, its box naming the file, the chip untouched, status 1; a Read, an Erase or a
#      chip alone is not held up and shows no box; so on a line handed to a running instance,
#      and by Alt+W after a start by hand;
#  25. a relative name typed in a folder the program cannot spell, or one too long to join to:
#      refused, its box naming it, status 1, directly and handed to an instance started in
#      another folder holding a file of that name; typed in a folder it can spell, the name is
#      kept whole, so a line typed in a third folder reloads that file; a name with a letter the
#      code page lacks, typed or kept in the history, is refused, never read as a file like it,
#      and a program in a folder of such a name writes no settings into a folder like it, nor
#      takes a bare name (-F"a.hex") from it: refused, status 1, the file of that name in the
#      folder the system's own spelling names left unused.
# handover, with a fresh registry key and a socket of 2048 bytes of 0xA5, which the first
# start's line, -PKV320 -F"fill.hex" -W -Q, writes again:
#  26. a later start -PKV320 -E -Q, or -PKV320 -F"lookup.hex" -W -Q, at moments across the
#      first one's run and quit (timed from its window's showing), and one handed over while
#      the first one's Write time box (-TON) is held open, so its line is taken and waits as the
#      quit comes: each line is run once, by the running instance or by the later start after
#      the instance's end; both end with 0, and the socket holds what the later line asked;
#  27. the first start closed by the user, by its title bar's X (its line with no work of its
#      own) or while the time box of its Read waits, and the later -PKV320 -E -Q at moments
#      across that close: the later start ends with 0 only with the chip erased; a line the
#      closed instance took and did not do ends it with 2, saying so, and the instance counts
#      it too.
# handover_sweep.sh runs 26 and 27 by hand at finer moments, many times, beside busy loops.
# unattended, -PKV320 -R -Q started straight from the shell in the test's prefix, which shows
# windows on no display, its standard error kept:
#  28. the program's "MCU Settings.INI" read-only, a folder in its place, or the program in a
#      folder the code page cannot spell: the run ends by itself with 0, the notice about the
#      settings file on its standard error (a box would wait there for ever), the file as it was;
#      so too for a run started without the quit that a quit handed over closes;
#  29. in a copy of the prefix whose display has gone (its graphics driver X11, no DISPLAY): no
#      window can be made, and the run ends with 16, the reason on its standard error.
# byhand, starts by hand whose user the driver plays further, through the menus and keys:
#  30. a FLASH history entry whose file has gone, chosen after a start by hand verified the file
#      before it (KV320, automatic reload on and off): told, and a line handed over to verify and
#      write, or Alt+W, is refused, the chip untouched, status 4 + 1; an EEPROM entry gone (KV350),
#      then a Verify handed over: refused, never verified against the file before, status 1;
#  31. a Save after a chip change: with the KV360's file loaded the save dialog offers it; with
#      the KV320 chosen in the Device list (Alt+D, Home, Enter) it offers no name, and the file
#      saved over is asked about with No as the default, which keeps it (the dialog cancelled);
#      Yes, chosen, saves the KV320's blank image;
#  32. a remembered FLASH file cut short, or garbage, at a start by hand: the reader's box names
#      the file, and Alt+W writes nothing in its place, status 1.
# outside, with the first example written (steps 1 and 2): what the program writes from what it
# read at its start, changed meanwhile from outside, and names with letters the code page lacks:
#  33. a run that changes none of the settings leaves "MCU Settings.INI" as it stands, not even
#      replaced; a section a user adds while the program runs stays, byte for byte, when the
#      program then writes a chip form's section of its own; so do the sections of three
#      programs of three Wine servers, let go at once; a file another program holds open, and a
#      read-only one, keep every byte, and the quitting line says on its standard error that the
#      settings were not saved; through a link the linked file is written, and the link stays;
#  34. a FLASH history value set with reg add while the program runs moves down one as the
#      program's load puts a file on top, and stays; one with a letter the code page lacks
#      keeps that letter as it moves;
#  35. QUILLON_SIM_FLASH naming a file with a letter the code page lacks (in its folder's name
#      or its own), beside the file the system's own spelling names: the socket is told empty,
#      the Erase is not performed (status 2), and no file changes or is made; so too for
#      QUILLON_SIM_CHIP naming "KV32０" (a full-width zero), which the system spells KV320.
# Every run's exit status is checked (README.md lists the values). box_driver.exe plays the
# user: it answers every box and prints its caption and text; its five-minute limit only keeps
# a program that does not end from hanging the run.
#
# Each part runs in a folder of OUT_DIR named for it, made afresh, so nothing an earlier run
# left (a failed one included) stands in its way. The program runs from a link there, so its
# "MCU Settings.INI" is the part's own: parts in Wine prefixes of their own run side by side.
#
# usage: end_to_end.sh [--part examples|socket|refusals|restored|automation|lines|remembered|handover|unattended|byhand|outside] WIN64_BUILD OUT_DIR VOLTAX SOURCE...
#   VOLTAX is the native voltax or voltax.exe (run under Wine); OUT_DIR receives every file.
#   Without --part, every part runs.
set -euo pipefail
part=all
if [ "${1:-}" = --part ]; then
  part=$2
  shift 2
fi
build=$(realpath "$1")
out=$2
voltax=$3
shift 3

export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d"
root=$(dirname "$(realpath "$0")")/../../..
wine=$root/cmake/wine-launcher
driver=$build/tests/programmer/app/box_driver.exe
key='HKCU\Software\Korvalis\Quillon 8051\2.10'
chip_size=0x800

winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

# The part's folder made afresh, the program's link and the Wine log of the part that runs.
use_folder() {  # folder
  rm -rf "$1"
  mkdir -p "$1"
  out=$(realpath "$1")
  log=$out/wine.log
  : >"$log"
  sim=$out/quillon-sim.exe
  ln -f "$build/programmer/app/quillon-sim.exe" "$sim" 2>/dev/null || cp -f "$build/programmer/app/quillon-sim.exe" "$sim"
}

assemble() {  # source hex
  if [[ $voltax == *.exe ]]; then
    "$wine" "$voltax" -q -o "$(winpath "$2")" "$(winpath "$1")" >>"$log" 2>&1
  else
    "$voltax" -q -o "$2" "$1" >>"$log"
  fi
}

# The address ranges the HEX file fills, as srec_info lists them: "0000 - 0002, 0020 - 0038".
code_ranges() {
  srec_info "$1" -intel | sed -n '/^Data:/,$p' | sed 's/^Data://' | tr -s ' ' | sed 's/^ //' | paste -sd, | sed 's/,/, /g'
}

# Registry files hold the key whole: it is removed, then made with what the file lists, in
# one start of reg.exe.
import_key() {  # file
  "$wine" reg import "$(winpath "$1")" >/dev/null 2>>"$log"
}

# A fresh key with the values given ("Name"=dword:00000001 lines).
fresh_key() {  # file values...
  local file=$1
  shift
  printf '%s\r\n' REGEDIT4 '' "[-${key/HKCU/HKEY_CURRENT_USER}]" '' "[${key/HKCU/HKEY_CURRENT_USER}]" "$@" >"$file"
  import_key "$file"
}

# The key as it stands, to be put back by import_key: reg.exe's export (UTF-16) with the
# key's removal first.
save_key() {  # file
  local exported=$1.exported
  "$wine" reg export "$key" "$(winpath "$exported")" /y >/dev/null 2>>"$log" || return 1
  { printf '\xff\xfe'
    { printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' "[-${key/HKCU/HKEY_CURRENT_USER}]"
      iconv -f UTF-16 -t UTF-8 "$exported" | sed '1d'; } | iconv -f UTF-8 -t UTF-16LE; } >"$1"
}

# Runs the driver with the socket's flash file; its lines as ran prints and checks them.
drive() {  # label flash expected status driver-arguments...
  local label=$1 flash=$2 expected=$3 status=$4 text
  shift 4
  text=$(QUILLON_SIM_FLASH=$(winpath "$flash") "$wine" "$driver" "$@" 2>>"$log" | tr -d '\r')
  ran "$label" "$expected" "$status" "$text"
}

# As drive, for a line that quits: what it tells without a box (the settings file's notice) is
# on the program's standard error, which must hold the expected text.
drive_told() {  # label flash expected status driver-arguments...
  local label=$1 flash=$2 expected=$3 status=$4 text err=$out/told.err
  shift 4
  text=$(QUILLON_SIM_FLASH=$(winpath "$flash") "$wine" "$driver" "$@" 2>"$err" | tr -d '\r')
  cat "$err" >>"$log"
  ran "$label" "" "$status" "$text" || return 1
  { grep -q '^quillon: ' "$err" && tr -d '\r' <"$err" | grep -qF "$expected"; } || {
    echo "  $label FAILED: no \"$expected\" on the standard error"
    return 1
  }
  echo "          standard error: $(grep -A1 '^quillon: ' "$err" | tr -d '\r' | tr '\n' ' ')"
}

# The driver's lines indented under a label; fails unless the program ended with the status
# expected and the driver printed the expected text.
ran() {  # label expected status text
  local label=$1 expected=$2 status=$3 text=$4
  sed -e '/^exit /d' -e "1s/^/  $label/" -e "2,\$s/^/          /" <<<"$text"
  grep -qx "exit $status" <<<"$text" || {
    echo "  $label FAILED: the program did not end with status $status"
    return 1
  }
  grep -qF "$expected" <<<"$text" || { echo "  $label FAILED: no \"$expected\""; return 1; }
  REPLY=$text
}

# Starts the driver in the background with the socket's flash file, holding the program's first
# box that says TEXT (the program has read its files by then) until held_end: meanwhile the
# script does what another program or a user might. In the prefix WINEPREFIX names.
held_start() {  # name flash text driver-arguments...
  held_launch "$@"
  held_box "$1"
}

# held_start in two halves, so that several programs start together: the start, and the wait
# for its box.
held_launch() {  # name flash text driver-arguments...
  local name=$1 flash=$2 text=$3
  shift 3
  : >"$out/$name.hold"
  : >"$out/$name.out"
  QUILLON_SIM_FLASH=$(winpath "$flash") "$wine" "$driver" --hold "$text" --hold-while "$(winpath "$out/$name.hold")" \
    "$@" >"$out/$name.out" 2>>"$log" &
  echo $! >"$out/$name.pid"
}

held_box() {  # name
  local name=$1 waited=0
  until grep -q '^holding the box' "$out/$name.out"; do
    if ! kill -0 "$(cat "$out/$name.pid")" 2>/dev/null || [ $((waited += 1)) -gt 3000 ]; then
      echo "  $name FAILED: no box held"
      tr -d '\r' <"$out/$name.out"
      return 1
    fi
    sleep 0.1
  done
}

# Lets the held boxes go at once, waits for their programs, and prints and checks each run as
# ran does.
held_end() {  # name label expected status [name label expected status]...
  local args=("$@") i
  for ((i = 0; i < ${#args[@]}; i += 4)); do rm -f "$out/${args[i]}.hold"; done
  for ((i = 0; i < ${#args[@]}; i += 4)); do
    wait "$(cat "$out/${args[i]}.pid")" || true
    ran "${args[i + 1]}" "${args[i + 2]}" "${args[i + 3]}" "$(tr -d '\r' <"$out/${args[i]}.out")" || return 1
  done
}

# Every socket file as the copies beside it (named with the copy's suffix) hold it.
socket_kept() {  # flash [copy suffix]
  local suffix copy=${2:-.kept}
  for suffix in "" .data .lock .fuses; do
    if [ -e "$1$suffix$copy" ] || [ -e "$1$suffix" ]; then cmp -s "$1$suffix" "$1$suffix$copy" || return 1; fi
  done
}

# Every socket file copied aside, to compare with after a run or to put back.
keep_socket() {  # flash [copy suffix]
  local suffix copy=${2:-.kept}
  for suffix in "" .data .lock .fuses; do
    rm -f "$1$suffix$copy"
    [ ! -e "$1$suffix" ] || cp "$1$suffix" "$1$suffix$copy"
  done
}

# Every socket file back as its copy holds it.
restore_socket() {  # flash copy-suffix
  local suffix
  for suffix in "" .data .lock .fuses; do
    rm -f "$1$suffix"
    [ ! -e "$1$suffix$2" ] || cp "$1$suffix$2" "$1$suffix"
  done
}

# Steps 1 and 2 for a source: its hex and flash in OUT_DIR, named for it.
assemble_and_write() {  # source
  local name
  name=$(basename "$1" .asm)
  hex=$out/$name.hex flash=$out/$name.flash
  rm -f "$hex" "$flash" "$flash".*
  if ! assemble "$1" "$hex" || [ ! -s "$hex" ]; then
    echo "  voltax FAILED"
    return 1
  fi
  echo "  voltax: $(basename "$hex"), code at $(code_ranges "$hex")"
  fresh_key "$out/verify_all.reg" '"Verify ALL"=dword:00000001' '"Verify CODE"=dword:00000001' \
    '"Verify DATA"=dword:00000001' '"Verify LOCK"=dword:00000001' '"Verify FUSE"=dword:00000001' || return 1
  drive "write:  " "$flash" "box: Write Time" 0 -- "$(winpath "$sim")" -PKV320 -C12000000 "-F\"$(winpath "$hex")\"" -TON -W -Q
}

examples() {  # source...
  local src saved status=0
  for src in "$@"; do
    echo "== $src"
    saved=$out/$(basename "$src" .asm).saved.hex
    rm -f "$saved"
    assemble_and_write "$src" &&
      drive "verify: " "$flash" "Verification SUCCESS!" 0 -- "$(winpath "$sim")" "-F\"$(winpath "$hex")\"" -V -Q &&
      "$wine" reg add "$key" /v "Auto HEX Reload" /t REG_DWORD /d 0 /f >/dev/null 2>>"$log" &&
      drive "read:   " "$flash" "saved through the dialog" 0 --save "$(winpath "$saved")" --after "Read Time" \
        --then "$(winpath "$sim") -Q" -- "$(winpath "$sim")" -TON -R || {
      status=1
      continue
    }
    if srec_cmp "$hex" -intel -fill 0xFF 0 $chip_size "$saved" -intel >/dev/null &&
      srec_cmp "$hex" -intel -fill 0xFF 0 $chip_size "$flash" -binary >/dev/null; then
      echo "  compare: the saved HEX and the socket's flash equal $(basename "$hex") filled with 0xFF to 2048 bytes"
    else
      echo "  compare FAILED: srec_cmp found differences"
      status=1
    fi
  done
  return "$status"
}

# The first example written, then its socket made longer than the chip: long (the flash) and
# hex (the example) for the part.
long_socket() {  # source
  local suffix
  echo "== $1, written into a socket longer than its chip"
  assemble_and_write "$1" || return 1
  long=$out/long.flash
  rm -f "$long" "$long".*
  cp "$flash" "$long"
  for suffix in .data .lock .fuses; do [ ! -e "$flash$suffix" ] || cp "$flash$suffix" "$long$suffix"; done
  [ -e "$long.fuses" ] || head -c 19 /dev/zero | tr '\0' '\377' >"$long.fuses"  # a KV320's fuses, erased
  head -c 2048 /dev/urandom >>"$long"
  head -c 45 /dev/urandom >>"$long.fuses"
  keep_socket "$long"
}

socket() {  # source...
  long_socket "$1" || return 1
  drive "verify: " "$long" "Verification SUCCESS!" 0 -- "$(winpath "$sim")" "-F\"$(winpath "$hex")\"" -V -Q || return 1
  socket_kept "$long" || { echo "  verify FAILED: a socket file changed"; return 1; }
  echo "  kept:   the 4096-byte flash and the 64-byte fuses, byte for byte"
  # The example's code, then a type 02 record and 16 bytes it places at 10000H: the box names
  # them beyond the chip, the chip is written as the example alone wrote it, and the data
  # never programmed is the run's failure.
  local segment=$out/segment.hex
  { head -n -1 "$hex" | tr -d '\r' | sed 's/$/\r/'
    printf '%s\r\n' :020000021000EC :10000000A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A0 :00000001FF; } >"$segment"
  drive "segment:" "$long" "Data at 10000-1000F lies beyond the 2048 bytes of CODE" 32 -- "$(winpath "$sim")" \
    "-F\"$(winpath "$segment")\"" -W -Q || return 1
  socket_kept "$long" || { echo "  segment FAILED: the data beyond the chip reached it"; return 1; }
  echo "  placed: the records after a segment record, beyond the chip and not written into it"
  # A socket file that cannot be read at start: the Write is not stored, and the status says so.
  rm -f "$long.data"
  mkdir "$long.data"
  drive "unread: " "$long" "box: Simulated socket" 8 -- "$(winpath "$sim")" "-F\"$(winpath "$hex")\"" -W -Q || return 1
  rmdir "$long.data"
}

# A named file that is missing, a folder or refused, with a fresh registry key and automatic
# reload on or off (on, the history's newest file is the good one just written): nothing is
# verified or written, no Write or Verify time shows, no SUCCESS, the chip is untouched (an
# Erase asked for still erases), and the status is 1. Each run starts from what the good Write
# left, registry key and socket, put back from copies.
refusals() {  # source...
  long_socket "$1" || return 1
  local dir=$out/refused row reload switch name steps expected file
  rm -rf "$dir"
  mkdir -p "$dir/folder.hex"
  : >"$dir/empty.hex"
  head -n -1 "$hex" >"$dir/cut.hex"  # without its end record
  # a wrong checksum on its first line
  awk '{ sub(/\r$/, "") }
       NR == 1 { sub(/..$/, substr($0, length($0) - 1) == "00" ? "01" : "00") } 1' "$hex" >"$dir/badsum.hex"
  echo "== named files that are missing, folders or refused, automatic reload on and off"
  local values
  for reload in on off; do
    values=()
    [ "$reload" = on ] || values=('"Auto HEX Reload"=dword:00000000')
    fresh_key "$dir/fresh.reg" "${values[@]}" || return 1
    restore_socket "$long" .kept
    drive "good:   " "$long" "box: Write Time" 0 -- "$(winpath "$sim")" "-F\"$(winpath "$hex")\"" -TON -W -Q || return 1
    save_key "$dir/good_$reload.reg" || return 1
    keep_socket "$long" ".good_$reload"
  done
  local rows=(
    "on|-F|nosuch.hex|-W|File not found !"
    "on|-F|nosuch.hex|-V|File not found !"
    "off|-FC|nosuch.hex|-R -V -W|File not found !"
    "on|-FD|nosuch.hex|-W|File not found !"
    "on|-F|folder.hex|-W|This is a folder, not a file !"
    "off|-FD|folder.hex|-V|This is a folder, not a file !"
    "on|-F|badsum.hex|-V|Checksum error!"
    "off|-F|badsum.hex|-V -W|Checksum error!"
    "on|-FD|badsum.hex|-V -W|Checksum error!"
    "on|-F|cut.hex|-V|End of file record missing!"
    "off|-F|empty.hex|-R -W|File holds no records!"
    "on|-F|nosuch.hex|-R -E|File not found !"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r reload switch name steps expected <<<"$row"
    import_key "$dir/good_$reload.reg" || return 1
    restore_socket "$long" ".good_$reload"
    file=$dir/$name
    # shellcheck disable=SC2086 # the steps are separate switches
    drive "$reload $switch $name $steps: " "$long" "$expected" 1 -- "$(winpath "$sim")" "$switch\"$(winpath "$file")\"" \
      $steps -TON -Q || return 1
    if grep -qE 'SUCCESS|Verify Time|Write Time' <<<"$REPLY"; then
      echo "  FAILED: something was verified or written"
      return 1
    fi
    if [[ $steps == *-E* ]]; then
      if [ "$(head -c 2048 "$long" | LC_ALL=C tr -d '\377' | wc -c)" -ne 0 ]; then
        echo "  FAILED: the Erase asked for did not run"
        return 1
      fi
    else
      socket_kept "$long" ".good_$reload" || { echo "  FAILED: the chip changed"; return 1; }
    fi
  done
  echo "  kept:   the chip, untouched by the files it was handed; every run ended with status 1"
}

run_part() {  # part folder source...
  local name=$1
  use_folder "$2"
  shift 2
  "$name" "$@"
}

restored() {  # source...
  echo "== $1, written"
  assemble_and_write "$1" || return 1
  local dir=$out/restored ini="$out/MCU Settings.INI" told
  local flash=$dir/restored.flash
  # The copies below carry the driver's id while the program runs: a dead save's copy is told by
  # the lock its save no longer holds, not by whether a process has the id in its name now.
  echo "== files an unfinished save left only as their complete copies, their id another running program's"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$hex" "$dir/restored.hex.~1.ready"
  [ -e "$ini" ] || printf '[Notes]\r\n' >"$ini"
  grep -q '^Marker=1' "$ini" || printf '\r\n[Kept through the restore]\r\nMarker=1\r\n' >>"$ini"
  mv "$ini" "$ini.~1.ready"
  drive "write:  " "$flash" "box: Write Time" 0 --driver-id "$(winpath "$dir")\\restored.hex.~*.ready" \
    --driver-id "$(winpath "$ini").~*.ready" -- "$(winpath "$sim")" "-F\"$(winpath "$dir/restored.hex")\"" -TON -W -Q ||
    return 1
  told=$(grep -c '^box: Information: .*did not finish' <<<"$REPLY" || true)
  if [ "$(grep -c "^given the driver's id" <<<"$REPLY")" -ne 2 ] || [ "$told" -ne 2 ] ||
    [ "$(grep -cF 'MCU Settings.INI" / ' <<<"$REPLY")" -ne 1 ] || [ "$(grep -ciF 'restored.hex" / ' <<<"$REPLY")" -ne 1 ]; then
    echo "  FAILED: not one information box for each file"
    return 1
  fi
  cmp -s "$hex" "$dir/restored.hex" || { echo "  FAILED: the HEX file's copy is not in its place"; return 1; }
  grep -q '^Marker=1' "$ini" || { echo "  FAILED: the settings' copy is not in their place"; return 1; }
  if compgen -G "$dir/*.~*" >/dev/null || compgen -G "$ini.~*" >/dev/null; then
    echo "  FAILED: a copy is left"
    return 1
  fi
  srec_cmp "$hex" -intel -fill 0xFF 0 $chip_size "$flash" -binary >/dev/null ||
    { echo "  FAILED: the restored file was not written"; return 1; }
  echo "  put back and told once each: the settings and the HEX file, which was written"
  killed_save
}

# 10. A save of "MCU Settings.INI" killed once its complete copy is made (another program holds
# the file open, so the move waits): the file stays as it was, and the next start, the copy's
# id another running program's, reads it, keeps the copy beside it whole and tells it once.
killed_save() {
  local ini="$out/MCU Settings.INI" dir=$out/restored copy kept
  echo "== a save of the settings killed between its complete copy and its move"
  # No section of the run's chip form yet: the run writes one, and that save is killed.
  printf '[Kept through the restore]\r\nMarker=1\r\n' >"$ini"
  cp "$ini" "$out/settings.before"
  drive "killed: " "$flash" "killed at" 9 --hold-file "$(winpath "$ini")" --kill-at "$(winpath "$ini").~*.ready" -- \
    "$(winpath "$sim")" "-F\"$(winpath "$dir/restored.hex")\"" -V -Q || return 1
  copy=$(compgen -G "$ini.~*.ready" | head -n 1)
  [ -n "$copy" ] || { echo "  FAILED: no complete copy was left"; return 1; }
  cmp -s "$ini" "$out/settings.before" || { echo "  FAILED: the settings changed"; return 1; }
  cp "$copy" "$out/settings.copy"
  drive "next:   " "$flash" "may be newer than the file" 0 --driver-id "$(winpath "$ini").~*.ready" -- \
    "$(winpath "$sim")" "-F\"$(winpath "$dir/restored.hex")\"" -V -Q || return 1
  kept=$(compgen -G "$ini.~*.kept" | head -n 1)
  if [ "$(grep -c '^box: Information: .*did not finish' <<<"$REPLY")" -ne 1 ] || [ -z "$kept" ] ||
    ! grep -qF "$(basename "$kept")" <<<"$REPLY"; then
    echo "  FAILED: the copy was not kept beside the file and told once"
    return 1
  fi
  cmp -s "$kept" "$out/settings.copy" || { echo "  FAILED: the kept copy is not the killed save's"; return 1; }
  grep -q '^Marker=1' "$ini" || { echo "  FAILED: the settings were lost"; return 1; }
  if compgen -G "$ini.~*.ready" >/dev/null || compgen -G "$ini.~*.saving" >/dev/null; then
    echo "  FAILED: a copy is left"
    return 1
  fi
  echo "  kept:   the settings, and the killed save's copy beside them as $(basename "$kept"), told once"
}

# Nothing written into the chip: no flash file made, or one still erased.
chip_blank() {  # flash
  [ ! -e "$1" ] || [ "$(head -c 2048 "$1" | LC_ALL=C tr -d '\377' | wc -c)" -eq 0 ]
}

# A run that must not verify or write: no time box of either, no SUCCESS.
nothing_verified_or_written() {
  if grep -qE 'SUCCESS|Verify Time|Write Time' <<<"$REPLY"; then
    echo "  FAILED: something was verified or written"
    return 1
  fi
}

automation() {  # source...
  echo "== $1, written"
  assemble_and_write "$1" || return 1
  local dir=$out/automation blank good other full big line text
  rm -rf "$dir"
  mkdir -p "$dir"
  save_key "$dir/good.reg" || return 1
  keep_socket "$flash" .good
  good=$(winpath "$hex") other=$dir/other.hex full=$dir/full.hex big=$dir/big.hex blank=$dir/blank.flash
  srec_cat -generate 0 0x100 -constant 0x55 -o "$other" -intel
  srec_cat -generate 0 0x800 -constant 0x33 -o "$full" -intel
  srec_cat -generate 0 0x1000 -repeat-string 'QUILLON ' -o "$big" -intel
  echo "== names not taken, a chip not in the list, files beyond the chip, with automatic reload on"
  local rows=(
    # Unquoted names are plain words: a "-" or "/" in a folder's name would end the switch there.
    "-FNAME  |1|No HEX file name in double quotes|-Fother.hex"
    "-F NAME |3|No HEX file name in double quotes|-F \"$(winpath "$other")\""
    "-FNOSUCH|1|No HEX file name in double quotes|-Fnosuch.hex"
    "-PKV999 |2|Unknown MCU specified!|-PKV999 -F\"$good\""
    "-P NAME |2|A word after a blank is no switch|-P KV320 -F\"$good\""
  )
  local label status expected switches
  for line in "${rows[@]}"; do
    IFS='|' read -r label status expected switches <<<"$line"
    import_key "$dir/good.reg" || return 1
    rm -f "$blank" "$blank".*
    # shellcheck disable=SC2086 # the switches are separate arguments
    drive "$label: " "$blank" "$expected" "$status" -- "$(winpath "$sim")" $switches -TON -W -Q || return 1
    nothing_verified_or_written || return 1
    chip_blank "$blank" || { echo "  FAILED: something was written"; return 1; }
  done
  import_key "$dir/good.reg" || return 1
  rm -f "$blank" "$blank".*
  drive "partly: " "$blank" "it is not programmed" 32 -- "$(winpath "$sim")" "-F\"$(winpath "$big")\"" -W -Q ||
    return 1
  srec_cmp "$big" -intel -crop 0 0x800 "$blank" -binary -crop 0 0x800 >/dev/null ||
    { echo "  FAILED: the file's first 2048 bytes were not written"; return 1; }
  # The chip holds the big file's first half now: a Write of nothing must not erase it.
  keep_socket "$blank"
  drive "no DATA: " "$blank" "Write not performed: the HEX files hold no data for this chip." 33 -- \
    "$(winpath "$sim")" "-FD\"$good\"" -W -Q || return 1
  grep -q 'which has no DATA' <<<"$REPLY" || { echo "  FAILED: the data beyond the chip was not told"; return 1; }
  socket_kept "$blank" || { echo "  FAILED: the chip changed"; return 1; }
  echo "== a chip or a clock not known on a line asking for no operation: told, and its quit ends the run"
  for switches in "-PKV999 -Q" "-P -Q" '-P"KV999" -Q' "-PKV999 -F\"$good\" -Q" "-C0 -Q"; do
    import_key "$dir/good.reg" || return 1
    rm -f "$blank" "$blank".*
    # shellcheck disable=SC2086 # the switches are separate arguments
    drive "${switches//"$good"/good}: " "$blank" "specified!" 2 -- "$(winpath "$sim")" $switches || return 1
    if [ "$(grep -c 'box: ' <<<"$REPLY")" -ne 1 ] || grep -q 'did not end' <<<"$REPLY"; then
      echo "  FAILED: not one box, or the run did not end by itself"
      return 1
    fi
    chip_blank "$blank" || { echo "  FAILED: something was written"; return 1; }
  done
  echo "== clocks that are no frequency: told, the run goes at the clock the window shows, and counts them"
  for clock in 0 4294967296 '"-5"' '""'; do
    import_key "$dir/good.reg" || return 1
    rm -f "$blank" "$blank".*
    drive "-C$clock: " "$blank" "the run goes on at the clock the window shows" 2 -- "$(winpath "$sim")" \
      "-C$clock" "-F\"$good\"" -TON -W -Q || return 1
    grep -q 'box: Write Time' <<<"$REPLY" || { echo "  FAILED: not written"; return 1; }
    srec_cmp "$hex" -intel -fill 0xFF 0 $chip_size "$blank" -binary >/dev/null ||
      { echo "  FAILED: the good file is not in the chip"; return 1; }
  done
  echo "== the window closed before the steps asked for ran"
  local way
  for line in "clock: |2|Invalid clock specified!|message|-C0 -F\"$good\"" \
    "clock X: |2|Invalid clock specified!|x|-C0 -F\"$good\"" \
    "clock Alt+F4: |2|Invalid clock specified!|alt-f4|-C0 -F\"$good\"" \
    "partly:|34|it is not programmed|message|-F\"$(winpath "$big")\"" \
    "partly X:|34|it is not programmed|x|-F\"$(winpath "$big")\""; do
    IFS='|' read -r label status expected way switches <<<"$line"
    import_key "$dir/good.reg" || return 1
    rm -f "$blank" "$blank".*
    # shellcheck disable=SC2086 # the switches are separate arguments
    drive "$label " "$blank" "closing the main window" "$status" --close-at "$expected" --close-by "$way" -- \
      "$(winpath "$sim")" $switches -TON -V -W -Q || return 1
    [ "$(grep -c 'box: ' <<<"$REPLY")" -eq 1 ] || { echo "  FAILED: not one box"; return 1; }
    nothing_verified_or_written || return 1
    chip_blank "$blank" || { echo "  FAILED: something was written"; return 1; }
  done
  # Three kinds in one run: data beyond the chip (32), the Verify's differences (4) and the
  # Write that never ran, the window closed while the Verify's box waited (2).
  import_key "$dir/good.reg" || return 1
  rm -f "$blank" "$blank".*
  drive "three:  " "$blank" "closing the main window" 38 --close-at "Differences found" -- "$(winpath "$sim")" \
    "-F\"$(winpath "$big")\"" -TON -V -W -Q || return 1
  if grep -qE 'SUCCESS|Write Time' <<<"$REPLY" || ! chip_blank "$blank"; then
    echo "  FAILED: something was written"
    return 1
  fi
  echo "== lines handed over while a box waits, and starts close together"
  import_key "$dir/good.reg" || return 1
  restore_socket "$flash" .good
  keep_socket "$flash"
  drive "held:   " "$flash" "Verification SUCCESS!" 6 --hold "Unknown MCU" \
    --later 0 "$(winpath "$sim") -PKV320 -F\"$(winpath "$full")\" -V" \
    --once-handed 1 "$(winpath "$sim") -PKV320 -F\"$good\" -V -Q" -- "$(winpath "$sim")" -PKV999 "-F\"$good\"" -W ||
    return 1
  if [ "$(grep -c '^later exit 0: ' <<<"$REPLY")" -ne 2 ] || [ "$(grep -c 'Differences found' <<<"$REPLY")" -ne 1 ] ||
    [ "$(grep -c 'Verification SUCCESS' <<<"$REPLY")" -ne 1 ] || grep -q 'Write Time' <<<"$REPLY"; then
    echo "  FAILED: a later start did not end with 0, or a Verify did not run once, or a Write ran"
    return 1
  fi
  socket_kept "$flash" || { echo "  FAILED: the chip changed"; return 1; }
  import_key "$dir/good.reg" || return 1
  rm -f "$blank" "$blank".*
  text=$(QUILLON_SIM_FLASH=$(winpath "$blank") "$wine" "$driver" \
    --later 150 "$(winpath "$sim") -F\"$(winpath "$full")\" -TON -V" --later 300 "$(winpath "$sim") -TON -R" \
    --once-ended 2 "$(winpath "$sim") -Q" -- "$(winpath "$sim")" "-F\"$good\"" -TON -W 2>>"$log" | tr -d '\r')
  sed -e 's/^/  close:  /' <<<"$text"
  local statuses
  statuses=$(sed -nE 's/^(later )?exit ([0-9]+).*/\2/p' <<<"$text" | sort | paste -sd' ')
  if [ "$(grep -c 'box: Write Time' <<<"$text")" -ne 1 ] || [ "$(grep -c 'Differences found' <<<"$text")" -ne 1 ] ||
    [ "$(grep -c 'box: Read Time' <<<"$text")" -ne 1 ] || [ "$statuses" != "0 0 0 4" ]; then
    echo "  FAILED: a step did not run once, or the statuses are not 0, 0, 0 and 4 (they are $statuses)"
    return 1
  fi
  srec_cmp "$hex" -intel -fill 0xFF 0 $chip_size "$blank" -binary >/dev/null ||
    { echo "  FAILED: the good file is not in the chip"; return 1; }
  echo "  each line ran once; the chip holds the good file"
}

# The good chip back, and the key the good Write left.
good_again() {  # folder
  import_key "$1/good.reg" && restore_socket "$flash" .good
}

lines() {  # source...
  echo "== $1, written"
  assemble_and_write "$1" || return 1
  local dir=$out/lines good other way switches line text
  rm -rf "$dir"
  mkdir -p "$dir"
  save_key "$dir/good.reg" || return 1
  keep_socket "$flash" .good
  good=$(winpath "$hex") other=$dir/other.hex
  srec_cat -generate 0 0x100 -constant 0x55 -o "$other" -intel
  # %N in a line's switches: -F and the other file's name, shown as "-F other".
  local named="-F\"$(winpath "$other")\""
  echo "== the window closed the moment it shows, or by the session's end"
  for line in "message|%N -W -Q" "x|%N -W -Q" "message|-V -Q" "x|-W" "message|-E -Q" "session|%N -W -Q" "session|-E -Q"; do
    IFS='|' read -r way switches <<<"$line"
    good_again "$dir" || return 1
    # shellcheck disable=SC2086 # the switches are separate arguments
    drive "$way ${switches//%N/-F other}: " "$flash" "the moment it shows" 2 --close-at-show --close-by "$way" -- \
      "$(winpath "$sim")" ${switches//%N/$named} -TON || return 1
    nothing_verified_or_written || return 1
    socket_kept "$flash" .good || { echo "  FAILED: the chip changed"; return 1; }
  done
  good_again "$dir" || return 1
  drive "session at the differences: " "$flash" "the session ends" 6 --close-at "Differences found" --close-by session \
    -- "$(winpath "$sim")" "$named" -TON -V -W -Q || return 1
  socket_kept "$flash" .good || { echo "  FAILED: the chip changed"; return 1; }
  echo "== the session's end while the box of what a line cannot do waits"
  for line in "Unknown switch|-X" "Unknown MCU|-PKV999" "Invalid clock|-C0"; do
    IFS='|' read -r box switches <<<"$line"
    good_again "$dir" || return 1
    drive "$switches: " "$flash" "the session ends" 2 --close-at "$box" --close-by session -- "$(winpath "$sim")" \
      "$switches" "$named" -TON -W -Q || return 1
    nothing_verified_or_written || return 1
    socket_kept "$flash" .good || { echo "  FAILED: the chip changed"; return 1; }
  done
  echo "== closed the moment it shows, the history's file loaded by automatic reload and no step using it"
  for switches in "" "-Q" "-PKV320 -TON"; do
    good_again "$dir" || return 1
    # shellcheck disable=SC2086 # the switches are separate arguments
    drive "[$switches]: " "$flash" "the moment it shows" 0 --close-at-show --close-by message -- "$(winpath "$sim")" \
      $switches || return 1
  done
  echo "== switches the program does not know"
  for switches in "-X %N -W -Q" "-VV -Q" "-WQ -Q" "%N -W -Q -QUIT" "%NW -Q" "%NX -E -Q"; do
    good_again "$dir" || return 1
    # shellcheck disable=SC2086 # the switches are separate arguments
    drive "${switches//%N/-F other}: " "$flash" "Unknown switch specified!" 2 -- "$(winpath "$sim")" \
      ${switches//%N/$named} -TON || return 1
    [ "$(grep -c 'box: ' <<<"$REPLY")" -eq 1 ] || { echo "  FAILED: not one box"; return 1; }
    nothing_verified_or_written || return 1
    socket_kept "$flash" .good || { echo "  FAILED: the chip changed"; return 1; }
  done
  echo "== a switch joined to another: told, never taken with the other lost in its value"
  # %FW, %FCQ: the other file named after -FW and -FCQ, a file switch with a Write or a quit joined.
  local fw="-FW\"$(winpath "$other")\"" fcq="-FCQ\"$(winpath "$other")\"" joined
  for switches in "-TONQ -R -Q" "-R -TOFFQ -Q" "-Q %FW" "-R -C12000000Q -Q" "%FCQ -W -Q"; do
    good_again "$dir" || return 1
    joined=${switches//%FW/$fw}
    # shellcheck disable=SC2086 # the switches are separate arguments
    drive "$switches: " "$flash" "Unknown switch specified!" 2 -- "$(winpath "$sim")" ${joined//%FCQ/$fcq} -TON || return 1
    [ "$(grep -c 'box: ' <<<"$REPLY")" -eq 1 ] || { echo "  FAILED: not one box"; return 1; }
    if grep -qE 'Read Time' <<<"$REPLY" || ! nothing_verified_or_written; then
      echo "  FAILED: a step ran beside the switch not known"
      return 1
    fi
    socket_kept "$flash" .good || { echo "  FAILED: the chip changed"; return 1; }
  done
  echo "== closed, or the session's end, while a finished step's own box waits: the step is done"
  for way in session message; do
    good_again "$dir" || return 1
    drive "$way at the differences: " "$flash" "Differences found" 4 --close-at "Differences found" --close-by "$way" \
      -- "$(winpath "$sim")" "$named" -V -Q || return 1
    socket_kept "$flash" .good || { echo "  FAILED: the chip changed"; return 1; }
    good_again "$dir" || return 1
    drive "$way at the Read's time: " "$flash" "Read Time" 0 --close-at "Read Time" --close-by "$way" \
      -- "$(winpath "$sim")" -TON -R -Q || return 1
    good_again "$dir" || return 1
    drive "$way at the Write's time: " "$flash" "Write Time" 0 --close-at "Write Time" --close-by "$way" \
      -- "$(winpath "$sim")" "$named" -TON -W -Q || return 1
    srec_cmp "$other" -intel -fill 0xFF 0 $chip_size "$flash" -binary >/dev/null ||
      { echo "  FAILED: the chip does not hold the file written"; return 1; }
  done
  echo "== a word after a blank, on lines that would otherwise succeed"
  # %G in a line's switches: -F and the good file's name, shown as "-F good".
  local good_named="-F\"$good\""
  for switches in "%G -V -Q E" "-R -Q E" "%G -V -Q W" "%G W -Q" "%G -W -Q PKV350" "e %G -V -Q"; do
    good_again "$dir" || return 1
    # shellcheck disable=SC2086 # the switches are separate arguments
    drive "${switches//%G/-F good}: " "$flash" "A word after a blank is no switch" 2 -- "$(winpath "$sim")" \
      ${switches//%G/$good_named} -TON || return 1
    [ "$(grep -c 'box: ' <<<"$REPLY")" -eq 1 ] || { echo "  FAILED: not one box"; return 1; }
    if grep -qE 'Read Time' <<<"$REPLY" || ! nothing_verified_or_written; then
      echo "  FAILED: the word ran as a switch"
      return 1
    fi
    socket_kept "$flash" .good || { echo "  FAILED: the chip changed"; return 1; }
  done
  echo "== another family's chip in the socket: the question answered by each key"
  # The socket holds a KV330 while the window shows the KV320: its signature names another chip.
  for way in enter escape x alt-f4 space; do
    good_again "$dir" || return 1
    QUILLON_SIM_CHIP=KV330 drive "$way: " "$flash" "Chip detected: KV330" 2 --answer "$way" "Continue anyway" -- \
      "$(winpath "$sim")" -PKV320 "$named" -TON -W -Q || return 1
    grep -q 'box: Write Time: Write not performed.' <<<"$REPLY" || { echo "  FAILED: the Write was not refused"; return 1; }
    socket_kept "$flash" .good || { echo "  FAILED: the chip changed"; return 1; }
  done
  good_again "$dir" || return 1
  QUILLON_SIM_CHIP=KV330 drive "Yes chosen: " "$flash" "box: Write Time" 0 --answer tab-space "Continue anyway" -- \
    "$(winpath "$sim")" -PKV320 "$named" -TON -W -Q || return 1
  srec_cmp "$other" -intel -fill 0xFF 0 $chip_size "$flash" -binary >/dev/null ||
    { echo "  FAILED: the chip does not hold the file a Yes chosen wrote"; return 1; }
  echo "== a Read on the line of a named file"
  good_again "$dir" || return 1
  drive "-R -V:  " "$flash" "Differences found" 4 -- "$(winpath "$sim")" "$named" -R -V -Q || return 1
  if grep -q SUCCESS <<<"$REPLY" || ! socket_kept "$flash" .good; then
    echo "  FAILED: the chip was verified against what the Read took, or changed"
    return 1
  fi
  good_again "$dir" || return 1
  drive "-R -W:  " "$flash" "box: Write Time" 0 -- "$(winpath "$sim")" "$named" -TON -R -W -Q || return 1
  srec_cmp "$other" -intel -fill 0xFF 0 $chip_size "$flash" -binary >/dev/null ||
    { echo "  FAILED: the chip does not hold the file named"; return 1; }
  echo "== a start while the running instance writes its last files"
  good_again "$dir" || return 1
  local beyond=67108864
  head -c "$beyond" /dev/zero >>"$flash"
  drive "closing: " "$flash" "Verification SUCCESS!" 0 --when-closed "$(winpath "$sim") $named -V -Q" -- \
    "$(winpath "$sim")" "$named" -W -Q || return 1
  if ! grep -q 'the main window has gone, the program still runs' <<<"$REPLY" ||
    [ "$(grep -c '^later exit 0: ' <<<"$REPLY")" -ne 1 ]; then
    echo "  FAILED: the later start did not come while the instance wrote its files, or did not end with 0"
    return 1
  fi
  head -c 2048 "$flash" >"$dir/chip.bin"
  srec_cmp "$other" -intel -fill 0xFF 0 $chip_size "$dir/chip.bin" -binary >/dev/null ||
    { echo "  FAILED: the chip does not hold the file"; return 1; }
  [ "$(stat -c %s "$flash")" -eq $((2048 + beyond)) ] || { echo "  FAILED: the socket lost what lay beyond the chip"; return 1; }
  echo "== files remembered from an earlier run that the later lines do not use: no box, no failure"
  good_again "$dir" || return 1
  local beyond_file=$dir/beyond.hex
  printf '%s\r\n' :020800000102F3 :00000001FF >"$beyond_file"
  drive "named:  " "$flash" "which has no DATA" 32 -- "$(winpath "$sim")" -PKV320 "-F\"$(winpath "$beyond_file")\"" \
    "-FD\"$good\"" -R -Q || return 1
  for line in "0|-R -Q" "1|-TON -R -Q" "0|-E -Q"; do
    IFS='|' read -r boxes switches <<<"$line"
    # shellcheck disable=SC2086 # the switches are separate arguments
    drive "$switches: " "$flash" "" 0 -- "$(winpath "$sim")" -PKV320 $switches || return 1
    if [ "$(grep -c 'box: ' <<<"$REPLY")" -ne "$boxes" ] || grep -qE 'lies beyond|did not end' <<<"$REPLY"; then
      echo "  FAILED: a box of the remembered files, or the run did not end by itself"
      return 1
    fi
  done
  echo "== x.hex and X.hex in one folder"
  mkdir -p "$dir/case"
  cp "$hex" "$dir/case/x.hex"
  cp "$other" "$dir/case/X.hex"
  import_key "$dir/good.reg" || return 1
  local blank=$dir/blank.flash
  rm -f "$blank" "$blank".*
  drive "x.hex:  " "$blank" "box: Write Time" 0 -- "$(winpath "$sim")" "-F\"$(winpath "$dir/case/x.hex")\"" -TON -W -Q ||
    return 1
  srec_cmp "$hex" -intel -fill 0xFF 0 $chip_size "$blank" -binary >/dev/null ||
    { echo "  FAILED: the chip does not hold x.hex"; return 1; }
  echo "== a file named with \"/\": one name, one file, whichever slash"
  rm -f "$blank" "$blank".*
  drive "slashes: " "$blank" "box: Write Time" 0 -- "$(winpath "$sim")" "-F\"$(realpath "$dir/case/x.hex")\"" -TON -W -Q ||
    return 1
  srec_cmp "$hex" -intel -fill 0xFF 0 $chip_size "$blank" -binary >/dev/null ||
    { echo "  FAILED: the chip does not hold x.hex"; return 1; }
  echo "  every run ended as its record says; the chip holds what the lines named"
}

# Runs the command in that folder, as one typed there.
in_folder() {  # folder command...
  local rc=0
  pushd "$1" >/dev/null || return 1
  shift
  "$@" || rc=$?
  popd >/dev/null
  return "$rc"
}

# A KV350 (4096 bytes of CODE, 512 of DATA) written from a CODE and a DATA file, which the
# histories then hold; then one of them gone, or a folder in its place.
remembered() {  # source...
  echo "== a KV350 written from a CODE and a DATA file, which the histories then hold"
  local -x QUILLON_SIM_CHIP=KV350
  local dir=$out/remembered kv code data line label which how switches status reason told alien long
  rm -rf "$dir"
  mkdir -p "$dir"
  kv=$dir/kv350.flash code=$dir/a.hex data=$dir/d.ihex
  srec_cat -generate 0 0x1000 -repeat-string 'REMEMBER' -o "$code" -intel
  srec_cat -generate 0 0x200 -constant 0x66 -o "$data" -intel
  fresh_key "$dir/fresh.reg" || return 1
  drive "named:  " "$kv" "" 0 -- "$(winpath "$sim")" -PKV350 "-F\"$(winpath "$code")\"" "-FD\"$(winpath "$data")\"" \
    -W -Q || return 1
  srec_cmp "$code" -intel "$kv" -binary >/dev/null || { echo "  FAILED: the CODE file is not in the chip"; return 1; }
  save_key "$dir/remembered.reg" || return 1
  keep_socket "$kv" .good
  cp "$code" "$dir/a.kept" && cp "$data" "$dir/d.kept"
  # Each row: what is not there, how (gone, a folder in its place, cut to nothing), the line,
  # its status, and what its boxes say of the file (empty: no box at all) and of the steps.
  local rows=(
    "code|gone|-PKV350 -W -Q|1|a.hex / File not found !|Write not performed: a HEX file was not loaded."
    "code|gone|-PKV350 -V -Q|1|a.hex / File not found !|Verify not performed: a HEX file was not loaded."
    "code|gone|-PKV350 -V -W -Q|1|a.hex / File not found !|Verify and Write not performed"
    "data|gone|-PKV350 -W -Q|1|d.ihex / File not found !|Write not performed: a HEX file was not loaded."
    "data|gone|-PKV350 -V -Q|1|d.ihex / File not found !|Verify not performed: a HEX file was not loaded."
    "data|folder|-PKV350 -W -Q|1|d.ihex / This is a folder, not a file !|Write not performed"
    "code|folder|-PKV350 -V -Q|1|a.hex / This is a folder, not a file !|Verify not performed"
    "data|cut|-PKV350 -W -Q|1|d.ihex|Write not performed: a HEX file was not loaded. / "
    "code|gone|-PKV350 -R -Q|0||"
    "code|gone|-PKV350 -E -Q|0||"
  )
  for line in "${rows[@]}"; do
    IFS='|' read -r which how switches status reason told <<<"$line"
    import_key "$dir/remembered.reg" || return 1
    restore_socket "$kv" .good
    rm -rf "$code" "$data"
    cp "$dir/a.kept" "$code" && cp "$dir/d.kept" "$data"
    local gone=$code
    [ "$which" = data ] && gone=$data
    rm -f "$gone"
    [ "$how" = folder ] && mkdir "$gone"
    [ "$how" = cut ] && : >"$gone"
    # shellcheck disable=SC2086 # the switches are separate arguments
    drive "$which $how, $switches: " "$kv" "$told" "$status" -- "$(winpath "$sim")" $switches -TON || return 1
    if [ -z "$reason" ]; then
      grep -qE 'File not found|a folder' <<<"$REPLY" && { echo "  FAILED: a box of a file no step uses"; return 1; }
      continue
    fi
    grep -qF "$reason" <<<"$REPLY" || { echo "  FAILED: the box does not name the file"; return 1; }
    grep -q 'Differences found' <<<"$REPLY" && { echo "  FAILED: a blank image was verified"; return 1; }
    nothing_verified_or_written || return 1
    socket_kept "$kv" .good || { echo "  FAILED: the chip changed"; return 1; }
  done
  rm -rf "$code" "$data"
  cp "$dir/d.kept" "$data"
  echo "== a start by hand, whose CODE file has gone: told, and Alt+W then writes nothing in its place"
  import_key "$dir/remembered.reg" || return 1
  restore_socket "$kv" .good
  drive "Alt+W:  " "$kv" "Write not performed: the current HEX file was not loaded. / $(winpath "$code")" 1 \
    --alt-after "File not found" W --close-at "the current HEX file was not loaded" -- "$(winpath "$sim")" -PKV350 ||
    return 1
  socket_kept "$kv" .good || { echo "  FAILED: the chip changed"; return 1; }
  echo "== the same line handed to a running instance, whose own box of the file gone still waits"
  import_key "$dir/remembered.reg" || return 1
  drive "handed: " "$kv" "Write not performed: a HEX file was not loaded." 1 --hold "File not found" \
    --later 0 "$(winpath "$sim") -PKV350 -W -Q" -- "$(winpath "$sim")" -PKV350 || return 1
  [ "$(grep -c '^later exit 0: ' <<<"$REPLY")" -eq 1 ] || { echo "  FAILED: the line was not handed over"; return 1; }
  socket_kept "$kv" .good || { echo "  FAILED: the chip changed"; return 1; }

  echo "== a relative name typed in a folder the program cannot spell, or too long to join to it"
  # Both folders hold a sub\a.hex, with other bytes; so does a third folder, w.
  alien=$dir/чужая✓ long=$dir/$(printf 'L%.0s' $(seq $((250 - ${#dir} - 3))))
  for folder in "$dir/x" "$alien" "$dir/w" "$long"; do
    mkdir -p "$folder/sub"
  done
  cp "$dir/a.kept" "$dir/x/sub/a.hex"
  srec_cat -generate 0 0x1000 -constant 0x11 -o "$alien/sub/a.hex" -intel
  srec_cat -generate 0 0x1000 -constant 0x22 -o "$dir/w/sub/a.hex" -intel
  cp "$alien/sub/a.hex" "$long/sub/a.hex"
  fresh_key "$dir/fresh.reg" || return 1
  restore_socket "$kv" .good
  for folder in "$alien" "$long"; do
    in_folder "$folder" drive "typed in ${folder##*/}: " "$kv" "sub\\a.hex / " 1 -- "$(winpath "$sim")" -PKV350 \
      '-F"sub\a.hex"' -W -Q || return 1
    socket_kept "$kv" .good || { echo "  FAILED: the chip changed"; return 1; }
  done
  # A running instance in x, whose box of a clock it cannot use waits; the line typed in the
  # folder it cannot spell is handed to it meanwhile.
  local -x ALIEN
  ALIEN=$(winpath "$alien")
  in_folder "$dir/x" drive "handed from ${alien##*/}: " "$kv" "cannot be told" 3 --hold "Invalid clock" \
    --later 0 "cmd /c cd /d %ALIEN% && $(winpath "$sim") -PKV350 -F\"sub\\a.hex\" -W -Q" -- "$(winpath "$sim")" \
    -PKV350 -C0 || return 1
  [ "$(grep -c '^later exit 0: ' <<<"$REPLY")" -eq 1 ] || { echo "  FAILED: the line was not handed over"; return 1; }
  socket_kept "$kv" .good || { echo "  FAILED: the chip changed"; return 1; }
  # Typed in x, the name goes whole into the history: a line typed in w reloads x's file.
  in_folder "$dir/x" drive "typed in x: " "$kv" "" 0 -- "$(winpath "$sim")" -PKV350 '-F"sub\a.hex"' -R -Q || return 1
  local blank=$dir/blank.flash
  rm -f "$blank" "$blank".*
  in_folder "$dir/w" drive "reloaded in w: " "$blank" "" 0 -- "$(winpath "$sim")" -PKV350 -W -Q || return 1
  srec_cmp "$dir/a.kept" -intel "$blank" -binary -crop 0 0x1000 >/dev/null ||
    { echo "  FAILED: the chip does not hold the file the name was typed for"; return 1; }
  echo "== a name with a letter the code page lacks, typed or kept in the history: never the name of a file like it"
  # "t\u0151st" would be spelt "tost" by the system's own conversion: a folder of that name
  # holds a file too.
  mkdir -p "$dir/tőst/sub" "$dir/tost/sub"
  cp "$dir/a.kept" "$dir/tőst/sub/a.hex"
  srec_cat -generate 0 0x1000 -constant 0x65 -o "$dir/tost/sub/a.hex" -intel
  fresh_key "$dir/fresh.reg" || return 1
  restore_socket "$kv" .good
  local -x QLINE
  QLINE="$(winpath "$sim") -PKV350 -F\"$(winpath "$dir/tőst/sub/a.hex")\" -W -Q"
  drive "typed:  " "$kv" "No file's name holds" 1 -- "%QLINE%" || return 1
  socket_kept "$kv" .good || { echo "  FAILED: the chip changed"; return 1; }
  "$wine" reg add "$key" /v "LastFile F1" /d "$(winpath "$dir/tőst/sub/a.hex")" /f >/dev/null 2>>"$log"
  drive "kept:   " "$kv" "No file's name holds" 1 -- "$(winpath "$sim")" -PKV350 -W -Q || return 1
  socket_kept "$kv" .good || { echo "  FAILED: the chip changed"; return 1; }
  # The program in such a folder: its settings file is told as not there (on the standard
  # error, the line quitting: part unattended), never read or written in the folder the
  # system's own spelling names.
  mkdir -p "$dir/prog-tőst"
  ln -f "$sim" "$dir/prog-tőst/quillon-sim.exe" 2>/dev/null || cp -f "$sim" "$dir/prog-tőst/quillon-sim.exe"
  QLINE="$(winpath "$dir/prog-tőst/quillon-sim.exe") -PKV350 -R -Q"
  in_folder "$dir/x" drive "program in prog-tőst: " "$kv" "" 0 -- "%QLINE%" || return 1
  [ ! -e "$dir/prog-tost" ] || { echo "  FAILED: the program wrote into prog-tost"; return 1; }
  # A bare name lies in the program's folder, which it cannot spell: refused, never the file of
  # that name in the folder the system's own spelling names.
  mkdir -p "$dir/prog-tost"
  srec_cat -generate 0 0x1000 -constant 0x77 -o "$dir/prog-tost/a.hex" -intel
  QLINE="$(winpath "$dir/prog-tőst/quillon-sim.exe") -PKV350 -F\"a.hex\" -W -Q"
  in_folder "$dir/x" drive "bare name, program in prog-tőst: " "$kv" "The program's own folder cannot be told" 1 -- \
    "%QLINE%" || return 1
  socket_kept "$kv" .good || { echo "  FAILED: the chip changed"; return 1; }
  echo "  no run programmed a file other than the one meant, or a blank image in its place"
}

# The socket's CODE flash as the chip holds it: each byte value and how many bytes hold it
# ("ff*2048"); a file that is not the chip's size says so.
chip_bytes() {  # flash
  [ "$(stat -c %s "$1" 2>/dev/null)" = 2048 ] || { echo "not 2048 bytes"; return; }
  od -An -tx1 -v "$1" | tr -s ' \n' '\n' | sed '/^$/d' | sort | uniq -c | awk '{ printf "%s%s*%s", (NR > 1 ? " " : ""), $2, $1 }'
}

# One round of a first start and a later one at a moment of its run, the socket holding 2048
# bytes of 0xA5: the statuses of both ("first later") in STATUSES, what they said in REPLY, the
# chip's bytes in CHIP. The moment is in ms after the first one's window shows, or "held": as
# the first one's time box shows, which is held open until the later line is handed over.
first_and_later() {  # flash moment later-line driver-arguments...
  local flash=$1 delay=$2 line=$3 timing
  shift 3
  timing=(--from-show --later "$delay" "$line")
  [ "$delay" != held ] || timing=(--hold "00:" --later 0 "$line")
  rm -f "$flash" "$flash".*
  head -c 2048 /dev/zero | tr '\0' '\245' >"$flash"
  REPLY=$(QUILLON_SIM_FLASH=$(winpath "$flash") "$wine" "$driver" "${timing[@]}" "$@" 2>>"$log" | tr -d '\r')
  STATUSES="$(sed -n 's/^exit //p' <<<"$REPLY") $(sed -n 's/^later exit \([0-9]*\):.*/\1/p' <<<"$REPLY")"
  CHIP=$(chip_bytes "$flash")
}

# The later starts' moments, in ms after the first one's window shows: a few across each quit
# and close below, a round each. By hand, QUILLON_HANDOVER_MOMENTS ("FIRST STEP LAST", seq's)
# sweeps every row finely and QUILLON_HANDOVER_ROUNDS repeats it, as handover_sweep.sh does
# beside a busy loop on every core.
moments_of() {  # row's moments
  # shellcheck disable=SC2086 # the moments are seq's arguments
  if [ -n "${QUILLON_HANDOVER_MOMENTS:-}" ] && [ "$1" != held ]; then seq $QUILLON_HANDOVER_MOMENTS; else echo "$1"; fi
}

# Tells how one round ended, and whether it was sound: "bad" rounds fail the part, after all
# have run.
judge_round() {  # label [verdict]
  local verdict=${2:-}
  echo "  $1: statuses $STATUSES, the chip $CHIP${verdict:+ -- FAILED: $verdict}"
  [ -z "$verdict" ] || { BAD=$((BAD + 1)); sed 's/^/          /' <<<"$REPLY"; }
}

handover() {  # source...
  local dir=$out/handover fill lookup flash delay later expected line label round way own moments close when
  rm -rf "$dir"
  mkdir -p "$dir"
  fill=$dir/fill.hex lookup=$dir/lookup.hex flash=$dir/chip.bin
  srec_cat -generate 0 0x800 -constant 0xA5 -o "$fill" -intel
  srec_cat -generate 0 0x800 -constant 0x3C -o "$lookup" -intel
  fresh_key "$dir/fresh.reg" || return 1
  local first="$(winpath "$sim") -PKV320 -F\"$(winpath "$fill")\""
  BAD=0
  for round in $(seq "${QUILLON_HANDOVER_ROUNDS:-1}"); do
    echo "== round $round: a later start as the running instance writes its file and quits"
    # Each row: the label, the first line's switches after its file, the later line's, the chip
    # the later line leaves, and its moments.
    local rows=(
      "erase|-W -Q|-PKV320 -E -Q|ff*2048|1200 2000 2800"
      "write|-W -Q|-PKV320 -F\"$(winpath "$lookup")\" -W -Q|3c*2048|1600 2400"
      "erase, its line waiting as the quit comes|-TON -W -Q|-PKV320 -E -Q|ff*2048|held"
    )
    for line in "${rows[@]}"; do
      IFS='|' read -r label own later expected moments <<<"$line"
      for delay in $(moments_of "$moments"); do
        # shellcheck disable=SC2086 # the first line's switches are separate arguments
        first_and_later "$flash" "$delay" "$(winpath "$sim") $later" -- $first $own
        when="+$delay ms"
        [ "$delay" != held ] || when="(the time box held)"
        if [ "$STATUSES" != "0 0" ] || [ "$CHIP" != "$expected" ]; then
          judge_round "$label $when" "not both 0 with the later line done ($expected)"
        else judge_round "$label $when"; fi
      done
    done
    echo "== round $round: a later start as the user closes the running instance's window"
    # Each row: how the window closes, the first start's switches, and the later start's moments.
    rows=(
      "x|by its X 2500 ms after it shows|-PKV320|2300 2700"
      "box|while its Read's time box waits|-PKV320 -TON -R|0 900"
    )
    for line in "${rows[@]}"; do
      IFS='|' read -r way label own moments <<<"$line"
      close=(--close-after 2500 --close-by x)
      [ "$way" = box ] && close=(--close-at "Read Time")
      for delay in $(moments_of "$moments"); do
        # shellcheck disable=SC2086 # the switches are separate arguments
        first_and_later "$flash" "$delay" "$(winpath "$sim") -PKV320 -E -Q" "${close[@]}" -- "$(winpath "$sim")" $own
        case "$STATUSES" in
          "0 0") [ "$CHIP" = "ff*2048" ] && judge_round "closed $label, later +$delay ms" ||
            judge_round "closed $label, later +$delay ms" "the later start ended with 0, its Erase not done" ;;
          "2 2") grep -q "ended before it had done the command line" <<<"$REPLY" &&
            judge_round "closed $label, later +$delay ms" ||
            judge_round "closed $label, later +$delay ms" "the later start did not say why it ended with 2" ;;
          *) judge_round "closed $label, later +$delay ms" "statuses $STATUSES" ;;
        esac
      done
    done
  done
  [ "$BAD" -eq 0 ] || { echo "  FAILED: $BAD rounds"; return 1; }
  echo "  every later line was done once, or its start said it was not"
}

# A run straight from the shell, as a script runs it: its status in STATUS, its standard error
# in ERR; one that has not ended after a while waits for a box nobody sees, and is ended.
unattended_run() {  # program arguments...
  local err=$out/unattended.err
  STATUS=0
  timeout 300 "$wine" "$@" >>"$log" 2>"$err" || STATUS=$?
  ERR=$(tr -d '\r' <"$err")
  [ "$STATUS" -ne 124 ] || echo "  FAILED: the run did not end by itself"
}

unattended() {  # source...
  local dir=$out/unattended ini="$out/MCU Settings.INI" how program
  rm -rf "$dir"
  mkdir -p "$dir/prog-tőst"
  ln -f "$sim" "$dir/prog-tőst/quillon-sim.exe" 2>/dev/null || cp -f "$sim" "$dir/prog-tőst/quillon-sim.exe"
  echo "== a quitting line whose settings file cannot be written"
  for how in read-only folder prog-tőst; do
    rm -rf "$ini"
    printf '[Form_KV320]\r\nFormVersion=0\r\n' >"$ini"
    program=$sim
    case $how in
      read-only) chmod a-w "$ini" ;;
      folder) rm -f "$ini" && mkdir "$ini" ;;
      prog-tőst) program=$dir/prog-tőst/quillon-sim.exe ;;
    esac
    unattended_run "$program" -PKV320 -R -Q
    echo "  $how: status $STATUS; standard error: ${ERR//$'\n'/ / }"
    if [ "$STATUS" -ne 0 ] || ! grep -q '^quillon: ' <<<"$ERR" || ! grep -q 'settings of this run were not saved' <<<"$ERR"; then
      echo "  FAILED: not 0 with the notice on the standard error"
      return 1
    fi
    if [ "$how" = folder ]; then [ -d "$ini" ]; else cmp -s "$ini" <(printf '[Form_KV320]\r\nFormVersion=0\r\n'); fi ||
      { echo "  FAILED: the settings file changed"; return 1; }
    chmod u+w "$ini" 2>/dev/null || true
  done
  # A run started without the quit, which a quit handed over closes: nobody attends it then.
  echo "== a window a handed-over quit closes, its settings file read-only"
  rm -rf "$ini"
  printf '[Form_KV320]\r\nFormVersion=0\r\n' >"$ini"
  chmod a-w "$ini"
  local text err=$out/handed.err
  text=$(timeout 300 "$wine" "$driver" --hold "00:" --later 0 "$(winpath "$sim") -Q" \
    -- "$(winpath "$sim")" -PKV320 -TON -R 2>"$err" | tr -d '\r')
  chmod u+w "$ini"
  ERR=$(tr -d '\r' <"$err")
  sed 's/^/  /' <<<"$text"
  echo "  standard error: $(grep -A1 '^quillon: ' <<<"$ERR" | tr '\n' ' ')"
  if ! grep -qx 'exit 0' <<<"$text" || ! grep -q '^later exit 0' <<<"$text" || grep -q 'not saved' <<<"$text" ||
    ! grep -q '^quillon: ' <<<"$ERR" || ! grep -q 'settings of this run were not saved' <<<"$ERR"; then
    echo "  FAILED: not both 0, the notice on the standard error and in no box"
    return 1
  fi
  rm -rf "$ini"
  echo "== no window can be made: the prefix's display has gone"
  local gone=$out/display-gone
  rm -rf "$gone"
  cp -a "$WINEPREFIX" "$gone"
  rm -f "$gone"/wineserver* 2>/dev/null || true
  (
    export WINEPREFIX=$gone
    unset DISPLAY
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >>"$log" 2>&1
    # The program's start must be the one that meets the missing display: a server the reg left
    # running keeps a desktop of its own, on which windows can still be made.
    /usr/lib/wine/wineserver -w
    unattended_run "$sim" -PKV320 -R -Q
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w
    echo "  status $STATUS; standard error: ${ERR//$'\n'/ / }"
    [ "$STATUS" -eq 16 ] && grep -q "^quillon: The program's windows could not be made" <<<"$ERR"
  ) || { echo "  FAILED: not 16 with the reason on the standard error"; rm -rf "$gone"; return 1; }
  rm -rf "$gone"
  echo "  each run ended by itself and said on its standard error what no box could show"
}

# Runs started by hand, the user's later choices played by the driver: a history entry chosen
# whose file has gone, a Save after a chip change, a remembered file the reader refuses.
byhand() {  # source...
  local dir=$out/byhand kv h1 h2 e1 e2 keep file row name text reload
  rm -rf "$dir"
  mkdir -p "$dir"
  # A history's second entry chosen as a user does with the keys: the menu bar by F10, the File
  # menu by Enter, then the FLASH submenu by its letter (the EEPROM one has none: down to it) and
  # the entry by its number.
  local flash_second="f10 enter f 2" eeprom_second="f10 enter down down down right 2"
  echo "== a FLASH history entry chosen whose file has gone (KV320): it is current, and nothing is written in its place"
  kv=$dir/kv320.flash h1=$dir/h1.hex h2=$dir/h2.hex
  srec_cat -generate 0 0x800 -constant 0x21 -o "$h1" -intel
  srec_cat -generate 0 0x800 -constant 0x22 -o "$h2" -intel
  cp "$h2" "$dir/h2.kept"
  for reload in 1 0; do
    fresh_key "$dir/fresh.reg" "\"Auto HEX Reload\"=dword:0000000$reload" || return 1
    rm -f "$kv" "$kv".*
    cp "$dir/h2.kept" "$h2"
    for file in "$h2" "$h1"; do
      drive "load:   " "$kv" "" 0 -- "$(winpath "$sim")" -PKV320 "-F\"$(winpath "$file")\"" -E -Q || return 1
    done
    keep_socket "$kv" .erased
    rm -f "$h2"
    # A start by hand verifies h1 against the erased chip; then the gone h2 is chosen in File >
    # FLASH Reload, and a line handed over verifies and writes: with automatic reload on its file
    # is the history's newest, h2; off, the window's current file, which is none.
    drive "reload $reload, handed -V -W: " "$kv" "Verify and Write not performed" 5 \
      --keys-after "Differences found" "$flash_second" --hold "File not found" \
      --later 0 "$(winpath "$sim") -PKV320 -V -W -Q" -- "$(winpath "$sim")" -PKV320 "-F\"$(winpath "$h1")\"" -V ||
      return 1
    [ "$(grep -c '^later exit 0: ' <<<"$REPLY")" -eq 1 ] || { echo "  FAILED: the line was not handed over"; return 1; }
    grep -qF "box: Error: $(winpath "$h2") / File not found !" <<<"$REPLY" ||
      { echo "  FAILED: the choice did not tell the file gone"; return 1; }
    socket_kept "$kv" .erased || { echo "  FAILED: the chip changed"; return 1; }
  done
  drive "Alt+W:  " "$kv" "Write not performed: the current HEX file was not loaded. / $(winpath "$h2")" 5 \
    --keys-after "Differences found" "$flash_second" --alt-after "File not found" W \
    --close-at "the current HEX file was not loaded" -- "$(winpath "$sim")" -PKV320 "-F\"$(winpath "$h1")\"" -V ||
    return 1
  socket_kept "$kv" .erased || { echo "  FAILED: the chip changed"; return 1; }

  echo "== an EEPROM history entry chosen whose file has gone (KV350): nothing is verified against the file before"
  (
    export QUILLON_SIM_CHIP=KV350
    kv=$dir/kv350.flash e1=$dir/e1.ihex e2=$dir/e2.ihex
    srec_cat -generate 0 0x200 -constant 0x31 -o "$e1" -intel
    srec_cat -generate 0 0x200 -constant 0x32 -o "$e2" -intel
    fresh_key "$dir/fresh.reg" || exit 1
    for file in "$e2" "$e1"; do
      drive "load:   " "$kv" "" 0 -- "$(winpath "$sim")" -PKV350 "-FD\"$(winpath "$file")\"" -W -Q || exit 1
    done
    rm -f "$e2"
    drive "handed -V: " "$kv" "Verify not performed: a HEX file was not loaded. / $(winpath "$e2")" 1 \
      --keys-after "SUCCESS" "$eeprom_second" --hold "File not found" --later 0 "$(winpath "$sim") -PKV350 -V -Q" -- \
      "$(winpath "$sim")" -PKV350 -V || exit 1
    [ "$(grep -c 'SUCCESS' <<<"$REPLY")" -eq 1 ] || { echo "  FAILED: verified against the file before"; exit 1; }
  ) || return 1

  echo "== a Save after a chip change (a KV360's file, then the KV320 chosen in the Device list)"
  (
    export QUILLON_SIM_CHIP=KV360
    kv=$dir/kv360.flash keep=$dir/keep.hex
    srec_cat -generate 0 0x2000 -repeat-string 'KEEP ME ' -o "$keep" -intel
    cp "$keep" "$dir/keep.kept"
    fresh_key "$dir/fresh.reg" || exit 1
    drive "written: " "$kv" "" 0 -- "$(winpath "$sim")" -PKV360 "-F\"$(winpath "$keep")\"" -W -Q || exit 1
    drive "held:   " "$kv" "the save dialog offers: keep.hex" 0 --save "$(winpath "$dir/copy.hex")" \
      --after Information --then "$(winpath "$sim") -Q" -- "$(winpath "$sim")" -PKV360 "-F\"$(winpath "$keep")\"" -V ||
      exit 1
    srec_cmp "$keep" -intel "$dir/copy.hex" -intel >/dev/null || { echo "  FAILED: the image saved is not the file"; exit 1; }
    drive "changed: " "$kv" "box: Confirm Save As: $(winpath "$keep") already exists. / Do you want to replace it?" 0 \
      --keys-after "SUCCESS" "alt+d home enter" --save "$(winpath "$keep")" --after Information \
      --then "$(winpath "$sim") -Q" -- "$(winpath "$sim")" -PKV360 "-F\"$(winpath "$keep")\"" -V || exit 1
    grep -qx 'the save dialog offers: ' <<<"$REPLY" || { echo "  FAILED: the dialog offered a name"; exit 1; }
    grep -q 'stayed after the question: cancelled' <<<"$REPLY" || { echo "  FAILED: Enter replaced the file"; exit 1; }
    cmp -s "$keep" "$dir/keep.kept" || { echo "  FAILED: the file changed"; exit 1; }
    drive "Yes:    " "$kv" "box: Confirm Save As" 0 --answer tab-space "already exists" --keys-after "SUCCESS" \
      "alt+d home enter" --save "$(winpath "$keep")" --after Information --then "$(winpath "$sim") -Q" -- \
      "$(winpath "$sim")" -PKV360 "-F\"$(winpath "$keep")\"" -V || exit 1
    srec_cat -generate 0 0x800 -constant 0xFF -o "$dir/blank.hex" -intel
    srec_cmp "$keep" -intel "$dir/blank.hex" -intel >/dev/null ||
      { echo "  FAILED: Yes did not save the KV320's blank image"; exit 1; }
  ) || return 1

  echo "== a start by hand whose remembered FLASH file the reader refuses: named, and nothing written in its place"
  kv=$dir/kv320.flash
  head -n 5 "$h1" >"$dir/cut.hex"
  printf 'garbage\r\n' >"$dir/garbage.hex"
  for row in "cut|End of file record missing!" "garbage|Line must begin with"; do
    IFS='|' read -r name text <<<"$row"
    file=$dir/$name.hex
    fresh_key "$dir/fresh.reg" "\"LastFile F1\"=\"$(winpath "$file" | sed 's/\\/\\\\/g')\"" || return 1
    drive "$name: " "$kv" "box: Error: $(winpath "$file") / Error at line" 1 --alt-after "Error at line" W \
      --close-at "the current HEX file was not loaded" -- "$(winpath "$sim")" -PKV320 || return 1
    grep -qF "$text" <<<"$REPLY" || { echo "  FAILED: the reader's words are not told"; return 1; }
    grep -qF "Write not performed: the current HEX file was not loaded. / $(winpath "$file")" <<<"$REPLY" ||
      { echo "  FAILED: the Write was not refused"; return 1; }
    socket_kept "$kv" .erased || { echo "  FAILED: the chip changed"; return 1; }
  done
  echo "  every choice by hand told what it could not do; no file was replaced and no chip written unasked"
}

# "MCU Settings.INI" as it stands when the program writes it: nothing written by a run that
# changed none of it, and the program's own sections written onto what users and other
# programs put there meanwhile.
settings_as_they_stand() {
  local ini="$out/MCU Settings.INI" inode real
  echo "== \"MCU Settings.INI\" as it stands"
  [ -e "$ini" ] || { echo "  FAILED: the write left no settings file"; return 1; }
  cp "$ini" "$out/ini.before"
  inode=$(stat -c %i "$ini")
  drive "nothing: " "$flash" "" 0 -- "$(winpath "$sim")" -PKV320 -R -Q || return 1
  if [ "$(stat -c %i "$ini")" != "$inode" ] || ! cmp -s "$ini" "$out/ini.before"; then
    echo "  FAILED: a run that changed none of the settings wrote the file"
    return 1
  fi
  echo "  kept:   a run that changed none of the settings left the file, not even replaced"
  # A user adds a section while the program's box of a clock it cannot use waits; the
  # program shows a chip form the file has no section of yet, and writes it as it closes.
  held_start user "$flash" "Invalid clock" -- "$(winpath "$sim")" -PKV330 -C0 -Q || return 1
  printf '[Other]\r\nX=1\r\n' >>"$ini"
  cp "$ini" "$out/ini.user"
  held_end user "user:   " "Invalid clock" 2 || return 1
  if ! cmp -s -n "$(stat -c %s "$out/ini.user")" "$ini" "$out/ini.user" || ! grep -q '^\[Form_KV330\]' "$ini"; then
    echo "  FAILED: the user's section or the program's own is not there as written"
    return 1
  fi
  echo "  kept:   the section a user added while the program ran, byte for byte, and the program's own"
  # Three programs of three Wine servers, each reading the file at its start and writing a
  # section of its own: let go at once, they close together.
  local n rc=0 chips=(KV340 KV350 KV360) prefixes=("$WINEPREFIX") ends=() made=()
  for n in 1 2; do
    prefixes[n]=$out/prefix$n
    rm -rf "${prefixes[n]}"
    { cp -a "$WINEPREFIX" "${prefixes[n]}" && cmake -DPREFIX="${prefixes[n]}" -P "$root/cmake/WinePrefix.cmake"; } \
      >>"$log" 2>&1 &
    made[n]=$!
  done
  for n in 1 2; do wait "${made[n]}" || { echo "  FAILED: no prefix of its own for a program"; return 1; }; done
  cp "$ini" "$out/ini.before"
  for n in 0 1 2; do
    WINEPREFIX=${prefixes[n]} held_launch "p$n" "$flash" "Invalid clock" -- "$(winpath "$sim")" "-P${chips[n]}" -C0 -Q
    ends+=("p$n" "${chips[n]}:  " "Invalid clock" 2)
  done
  for n in 0 1 2; do held_box "p$n" || { rc=1; break; }; done
  if [ "$rc" -eq 0 ]; then
    held_end "${ends[@]}" || rc=1
  else
    rm -f "$out"/p?.hold
    wait
  fi
  for n in 1 2; do
    WINEPREFIX=${prefixes[n]} /usr/lib/wine/wineserver -k 2>>"$log"
    WINEPREFIX=${prefixes[n]} /usr/lib/wine/wineserver -w 2>>"$log"
    rm -rf "${prefixes[n]}"
  done
  [ "$rc" -eq 0 ] || return 1
  if ! cmp -s -n "$(stat -c %s "$out/ini.before")" "$ini" "$out/ini.before" ||
    ! grep -q '^\[Form_KV340\]' "$ini" || ! grep -q '^\[Form_KV350\]' "$ini" || ! grep -q '^\[Form_KV360\]' "$ini"; then
    echo "  FAILED: a section is lost"
    return 1
  fi
  echo "  kept:   what the file held, and the sections of the three programs, closed together"
  # A file held open by another program, so the save's move waits and fails; a read-only one;
  # a link to the file: the program's new section is told as not saved where it cannot be, and
  # the file keeps every byte; through the link it is written into the linked file.
  cp "$ini" "$out/ini.before"
  drive_told "held:   " "$flash" "not saved" 2 --hold-file "$(winpath "$ini")" -- "$(winpath "$sim")" -PKV310 -C0 -Q ||
    return 1
  cmp -s "$ini" "$out/ini.before" || { echo "  FAILED: the held file changed"; return 1; }
  chmod a-w "$ini"
  drive_told "read-only: " "$flash" "read-only" 2 -- "$(winpath "$sim")" -PKV310 -C0 -Q || return 1
  chmod u+w "$ini"
  cmp -s "$ini" "$out/ini.before" || { echo "  FAILED: the read-only file changed"; return 1; }
  mkdir -p "$out/elsewhere"
  real="$out/elsewhere/MCU Settings.INI"
  mv "$ini" "$real"
  ln -s "elsewhere/MCU Settings.INI" "$ini"
  drive "linked: " "$flash" "" 2 -- "$(winpath "$sim")" -PKV310 -C0 -Q || return 1
  if [ ! -L "$ini" ] || ! cmp -s -n "$(stat -c %s "$out/ini.before")" "$real" "$out/ini.before" ||
    ! grep -q '^\[Form_KV310\]' "$real"; then
    echo "  FAILED: the link or what the linked file held is lost"
    return 1
  fi
  echo "  kept:   a held and a read-only file as they were, told; a link, through which the file was written"
}

# The FLASH history as the registry holds it when the program's load changes it: a value set
# from outside while the program runs moves down with the entries and stays, and a name with a
# letter the code page lacks keeps it.
histories_as_they_stand() {
  local dir=$out/history exported
  echo "== the FLASH history as the registry holds it"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$hex" "$dir/a.hex"
  cp "$hex" "$dir/b.hex"
  fresh_key "$dir/fresh.reg" || return 1
  "$wine" reg add "$key" /v "LastFile F1" /d "$(winpath "$dir/a.hex")" /f >/dev/null 2>>"$log" &&
    "$wine" reg add "$key" /v "LastFile F2" /d "$(winpath "$dir/tőst/x.hex")" /f >/dev/null 2>>"$log" ||
    return 1
  held_start history "$flash" "Invalid clock" -- "$(winpath "$sim")" -PKV320 -C0 "-F\"$(winpath "$dir/b.hex")\"" -Q ||
    return 1
  "$wine" reg add "$key" /v "LastFile F3" /d "Z:\\OUTSIDE.HEX" /f >/dev/null 2>>"$log"
  held_end history "history: " "Invalid clock" 2 || return 1
  exported=$dir/exported.reg
  "$wine" reg export "$key" "$(winpath "$exported")" /y >/dev/null 2>>"$log" || return 1
  local n expected=("$dir/b.hex" "$dir/a.hex" "$dir/tőst/x.hex" "/OUTSIDE.HEX")
  for n in 1 2 3 4; do
    local value
    value=$(winpath "${expected[n - 1]}" | sed 's/\\/\\\\/g')
    iconv -f UTF-16 -t UTF-8 "$exported" | tr -d '\r' | grep -qxF "\"LastFile F$n\"=\"$value\"" || {
      echo "  FAILED: LastFile F$n is not $value"
      iconv -f UTF-16 -t UTF-8 "$exported"
      return 1
    }
  done
  echo "  kept:   the value set while the program ran, moved down one, and every letter of each"
}

# QUILLON_SIM_FLASH naming a file with a letter the code page lacks, in its folder's name or its
# own, beside the file the system's own spelling of it names: the socket is left empty and
# told, the Erase does not run, and neither file changes, nor is one made beside them.
socket_names() {
  local dir=$out/names name
  echo "== the socket's file named with a letter the code page lacks"
  rm -rf "$dir"
  mkdir -p "$dir/tőst" "$dir/tost"
  for name in tőst/chip.bin tost/chip.bin chőp.bin chop.bin; do cp "$flash" "$dir/$name"; done
  (cd "$dir" && find . -type f -exec md5sum {} + | sort) >"$out/names.before"
  for name in tőst/chip.bin chőp.bin; do
    drive "${name%/chip.bin}: " "$dir/$name" "No file's name holds" 2 -- "$(winpath "$sim")" -PKV320 -E -Q || return 1
    grep -q 'Can not synchronize' <<<"$REPLY" || { echo "  FAILED: the Erase was not refused"; return 1; }
  done
  # A chip's name with a full-width zero, which the system's own spelling makes "KV320": no
  # chip of the list, so the KV320's socket file beside it is neither read nor written.
  QUILLON_SIM_CHIP='KV32０' drive "chip KV32０: " "$dir/chop.bin" "Can not synchronize" 2 \
    -- "$(winpath "$sim")" -PKV320 -E -Q || return 1
  (cd "$dir" && find . -type f -exec md5sum {} + | sort) | cmp -s - "$out/names.before" ||
    { echo "  FAILED: a socket file changed or was made"; return 1; }
  echo "  kept:   every file as it was, none made; the socket told empty"
}

outside() {  # source...
  echo "== $1, written"
  assemble_and_write "$1" || return 1
  settings_as_they_stand || return 1
  histories_as_they_stand || return 1
  socket_names
}

status=0
case $part in
  examples | socket | refusals | restored | automation | lines | remembered | handover | unattended | byhand | outside)
    run_part "$part" "$out/$part" "$@" || status=1
    ;;
  all)
    base=$out
    for p in examples socket refusals restored automation lines remembered handover unattended byhand outside; do
      run_part "$p" "$base/$p" "$@" || status=1
    done
    ;;
  *)
    echo "end to end: no part \"$part\""
    exit 2
    ;;
esac
[ "$status" -eq 0 ] && echo "end to end ($part): $# examples; every case as expected" || echo "end to end ($part): FAILED"
exit "$status"
