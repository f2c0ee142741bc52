#!/usr/bin/env bash
# End to end from voltax to the simulated chip, for each example source:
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
# Then, with the first example's socket made longer than the chip (the flash 4096 bytes, the
# fuses 64) and kept aside for comparing:
#   6. a Verify leaves every socket file as it was, byte for byte;
#   7. with a fresh registry key, automatic reload on and off, after a good Write that makes
#      the good file the history's newest: a named file that does not exist, a folder, an
#      empty file, one cut short where a line ended and one with a wrong checksum, named by
#      -F, -FC and -FD, with -W, -V, -R and -E: each is told in a box, nothing is verified or
#      written (no time box, no SUCCESS), the chip is untouched but for an Erase asked for,
#      and the program ends by itself with status 1;
#   8. a socket file that cannot be read at start: the Write is not stored, status 8.
# Then, with the first example:
#   9. "MCU Settings.INI" and a HEX file named by -F, each gone from its name and left only as
#      the complete copy of a save that did not finish: each copy is put in its file's place and
#      told in one information box naming the file; the run goes on, loads and writes the file,
#      keeps the settings, and ends with status 0.
# Every run's exit status is checked (README.md lists the values). box_driver.exe plays the
# user: it answers every box and prints its caption and text; its five-minute limit only keeps
# a program that does not end from hanging the run.
#
# usage: end_to_end.sh WIN64_BUILD OUT_DIR VOLTAX SOURCE...
#   VOLTAX is the native voltax or voltax.exe (run under Wine); OUT_DIR receives every file.
set -euo pipefail
build=$(realpath "$1")
out=$2
voltax=$3
shift 3

export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d"
wine=$(dirname "$(realpath "$0")")/../../../cmake/wine-launcher
sim=$build/programmer/app/quillon-sim.exe
driver=$build/tests/programmer/app/box_driver.exe
key='HKCU\Software\Korvalis\Quillon 8051\2.10'
chip_size=0x800

mkdir -p "$out"
out=$(realpath "$out")
log=$out/wine.log
: >"$log"

winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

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

store() {  # value data
  "$wine" reg add "$key" /v "$1" /t REG_DWORD /d "$2" /f >/dev/null 2>>"$log"
}

fresh_settings() {
  "$wine" reg delete "$key" /f >/dev/null 2>&1 || true
  local memory
  for memory in ALL CODE DATA LOCK FUSE; do store "Verify $memory" 1; done
}

# Runs the driver with the socket's flash file; its lines indented under a label; fails
# unless the program ended with the status expected and the driver printed the expected text.
drive() {  # label flash expected status driver-arguments...
  local label=$1 flash=$2 expected=$3 status=$4 text
  shift 4
  text=$(QUILLON_SIM_FLASH=$(winpath "$flash") "$wine" "$driver" "$@" 2>>"$log" | tr -d '\r')
  sed -e '/^exit /d' -e "1s/^/  $label/" -e "2,\$s/^/          /" <<<"$text"
  grep -qx "exit $status" <<<"$text" || {
    echo "  $label FAILED: the program did not end with status $status"
    return 1
  }
  grep -qF "$expected" <<<"$text" || { echo "  $label FAILED: no \"$expected\""; return 1; }
  REPLY=$text
}

# Every socket file as the copy beside it holds it.
socket_kept() {  # flash
  local suffix
  for suffix in "" .data .lock .fuses; do
    if [ -e "$1$suffix.kept" ] || [ -e "$1$suffix" ]; then cmp -s "$1$suffix" "$1$suffix.kept" || return 1; fi
  done
}

# Every socket file kept aside, to compare with after a run.
keep_socket() {  # flash
  local suffix
  for suffix in "" .data .lock .fuses; do
    rm -f "$1$suffix.kept"
    [ ! -e "$1$suffix" ] || cp "$1$suffix" "$1$suffix.kept"
  done
}

# A named file that is missing, a folder or refused, with a fresh registry key and automatic
# reload on or off (on, the history's newest file is the good one just written): nothing is
# verified or written, no Write or Verify time shows, no SUCCESS, the chip is untouched (an
# Erase asked for still erases), and the status is 1.
refusals() {  # hex flash
  local hex=$1 flash=$2 dir=$out/refused row reload switch name steps expected file
  rm -rf "$dir"
  mkdir -p "$dir/folder.hex"
  : >"$dir/empty.hex"
  head -n -1 "$hex" >"$dir/cut.hex"  # without its end record
  # a wrong checksum on its first line
  awk '{ sub(/\r$/, "") }
       NR == 1 { sub(/..$/, substr($0, length($0) - 1) == "00" ? "01" : "00") } 1' "$hex" >"$dir/badsum.hex"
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
  echo "== named files that are missing, folders or refused, automatic reload on and off"
  for row in "${rows[@]}"; do
    IFS='|' read -r reload switch name steps expected <<<"$row"
    "$wine" reg delete "$key" /f >/dev/null 2>&1 || true
    [ "$reload" = on ] || store "Auto HEX Reload" 0
    drive "good:   " "$flash" "box: Write Time" 0 -- "$(winpath "$sim")" "-F\"$(winpath "$hex")\"" -TON -W -Q || return 1
    keep_socket "$flash"
    file=$dir/$name
    # shellcheck disable=SC2086 # the steps are separate switches
    drive "$reload $switch $name $steps: " "$flash" "$expected" 1 -- "$(winpath "$sim")" "$switch\"$(winpath "$file")\"" \
      $steps -TON -Q || return 1
    if grep -qE 'SUCCESS|Verify Time|Write Time' <<<"$REPLY"; then
      echo "  FAILED: something was verified or written"
      return 1
    fi
    if [[ $steps == *-E* ]]; then
      if [ "$(head -c 2048 "$flash" | LC_ALL=C tr -d '\377' | wc -c)" -ne 0 ]; then
        echo "  FAILED: the Erase asked for did not run"
        return 1
      fi
    else
      socket_kept "$flash" || { echo "  FAILED: the chip changed"; return 1; }
    fi
  done
  echo "  kept:   the chip, untouched by the files it was handed; every run ended with status 1"
}

socket_cases() {  # hex flash
  local hex=$1 flash=$2 long=$out/long.flash suffix
  echo "== a socket longer than its chip"
  rm -f "$long" "$long".*
  cp "$flash" "$long"
  for suffix in .data .lock .fuses; do [ ! -e "$flash$suffix" ] || cp "$flash$suffix" "$long$suffix"; done
  [ -e "$long.fuses" ] || head -c 19 /dev/zero | tr '\0' '\377' >"$long.fuses"  # a KV320's fuses, erased
  head -c 2048 /dev/urandom >>"$long"
  head -c 45 /dev/urandom >>"$long.fuses"
  keep_socket "$long"
  drive "verify: " "$long" "Verification SUCCESS!" 0 -- "$(winpath "$sim")" "-F\"$(winpath "$hex")\"" -V -Q || return 1
  socket_kept "$long" || { echo "  verify FAILED: a socket file changed"; return 1; }
  echo "  kept:   the 4096-byte flash and the 64-byte fuses, byte for byte"
  refusals "$hex" "$long" || return 1
  # A socket file that cannot be read at start: the Write is not stored, and the status says so.
  rm -f "$long.data"
  mkdir "$long.data"
  drive "unread: " "$long" "box: Simulated socket" 8 -- "$(winpath "$sim")" "-F\"$(winpath "$hex")\"" -W -Q || return 1
  rmdir "$long.data"
}

restored_cases() {  # hex
  local hex=$1 dir=$out/restored ini="$build/programmer/app/MCU Settings.INI" told
  local flash=$dir/restored.flash
  # An id no process has under Wine, whose ids are small: the copies below are a dead program's.
  local ended_id=4000000
  echo "== files an unfinished save left only as their complete copies"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$hex" "$dir/restored.hex.~$ended_id.ready"
  [ -e "$ini" ] || printf '[Notes]\r\n' >"$ini"
  grep -q '^Marker=1' "$ini" || printf '\r\n[Kept through the restore]\r\nMarker=1\r\n' >>"$ini"
  mv "$ini" "$ini.~$ended_id.ready"
  drive "write:  " "$flash" "box: Write Time" 0 -- "$(winpath "$sim")" "-F\"$(winpath "$dir/restored.hex")\"" -TON -W -Q ||
    return 1
  told=$(grep -c '^box: Information: .*did not finish' <<<"$REPLY" || true)
  if [ "$told" -ne 2 ] || [ "$(grep -cF 'MCU Settings.INI" / ' <<<"$REPLY")" -ne 1 ] ||
    [ "$(grep -ciF 'restored.hex" / ' <<<"$REPLY")" -ne 1 ]; then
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
}

status=0
first_hex='' first_flash=''
for src in "$@"; do
  name=$(basename "$src" .asm)
  hex=$out/$name.hex flash=$out/$name.flash saved=$out/$name.saved.hex
  rm -f "$hex" "$flash" "$flash".* "$saved"
  echo "== $src"
  if ! assemble "$src" "$hex" || [ ! -s "$hex" ]; then
    echo "  voltax FAILED"
    status=1
    continue
  fi
  echo "  voltax: $(basename "$hex"), code at $(code_ranges "$hex")"
  fresh_settings
  drive "write:  " "$flash" "box: Write Time" 0 -- "$(winpath "$sim")" -PKV320 -C12000000 "-F\"$(winpath "$hex")\"" -TON -W -Q &&
    drive "verify: " "$flash" "Verification SUCCESS!" 0 -- "$(winpath "$sim")" "-F\"$(winpath "$hex")\"" -V -Q &&
    store "Auto HEX Reload" 0 &&
    drive "read:   " "$flash" "saved through the dialog" 0 --save "$(winpath "$saved")" --after "Read Time" \
      --then "$(winpath "$sim") -Q" -- "$(winpath "$sim")" -TON -R || {
    status=1
    continue
  }
  if srec_cmp "$hex" -intel -fill 0xFF 0 $chip_size "$saved" -intel >/dev/null &&
    srec_cmp "$hex" -intel -fill 0xFF 0 $chip_size "$flash" -binary >/dev/null; then
    echo "  compare: the saved HEX and the socket's flash equal $(basename "$hex") filled with 0xFF to 2048 bytes"
    [ -n "$first_hex" ] || first_hex=$hex first_flash=$flash
  else
    echo "  compare FAILED: srec_cmp found differences"
    status=1
  fi
done
if [ -z "$first_hex" ] || ! socket_cases "$first_hex" "$first_flash" || ! restored_cases "$first_hex"; then
  status=1
fi
[ "$status" -eq 0 ] && echo "end to end: $# examples written, verified, read back and equal; the socket kept" ||
  echo "end to end: FAILED"
exit "$status"
