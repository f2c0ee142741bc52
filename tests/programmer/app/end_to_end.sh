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
#   7. -W -Q with an empty HEX file, one cut short where a line ended, and one that does not
#      exist: each is refused in a box, the program ends by itself, and the chip is untouched.
# box_driver.exe plays the user: it answers every box and prints its caption and text; its
# two-minute limit only keeps a program that does not end from hanging the run.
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
# unless the program ended with 0 and the driver printed the expected text.
drive() {  # label flash expected driver-arguments...
  local label=$1 flash=$2 expected=$3 text
  shift 3
  text=$(QUILLON_SIM_FLASH=$(winpath "$flash") "$wine" "$driver" "$@" 2>>"$log" | tr -d '\r')
  sed -e '/^exit /d' -e "1s/^/  $label/" -e "2,\$s/^/          /" <<<"$text"
  grep -qx 'exit 0' <<<"$text" || { echo "  $label FAILED: the program did not end normally"; return 1; }
  grep -qF "$expected" <<<"$text" || { echo "  $label FAILED: no \"$expected\""; return 1; }
}

# Every socket file as the copy beside it holds it.
socket_kept() {  # flash
  local suffix
  for suffix in "" .data .lock .fuses; do
    if [ -e "$1$suffix.kept" ] || [ -e "$1$suffix" ]; then cmp -s "$1$suffix" "$1$suffix.kept" || return 1; fi
  done
}

socket_cases() {  # hex flash
  local hex=$1 flash=$2 long=$out/long.flash empty=$out/empty.hex cut=$out/cut.hex missing=$out/nosuch.hex suffix
  echo "== a socket longer than its chip, and HEX files that cannot be written"
  rm -f "$long" "$long".* "$empty" "$cut" "$missing"
  cp "$flash" "$long"
  for suffix in .data .lock .fuses; do [ ! -e "$flash$suffix" ] || cp "$flash$suffix" "$long$suffix"; done
  [ -e "$long.fuses" ] || head -c 19 /dev/zero | tr '\0' '\377' >"$long.fuses"  # a KV320's fuses, erased
  head -c 2048 /dev/urandom >>"$long"
  head -c 45 /dev/urandom >>"$long.fuses"
  for suffix in "" .data .lock .fuses; do [ ! -e "$long$suffix" ] || cp "$long$suffix" "$long$suffix.kept"; done
  : >"$empty"
  head -n -1 "$hex" >"$cut"  # without its end record
  drive "verify: " "$long" "Verification SUCCESS!" -- "$(winpath "$sim")" "-F\"$(winpath "$hex")\"" -V -Q || return 1
  socket_kept "$long" || { echo "  verify FAILED: a socket file changed"; return 1; }
  echo "  kept:   the 4096-byte flash and the 64-byte fuses, byte for byte"
  local file expected
  for file in "$empty:File holds no records!" "$cut:End of file record missing!" "$missing:File not found !"; do
    expected=${file#*:}
    file=${file%%:*}
    drive "$(basename "$file"): " "$long" "$expected" -- "$(winpath "$sim")" "-F\"$(winpath "$file")\"" -W -Q || return 1
    socket_kept "$long" || { echo "  $(basename "$file") FAILED: the chip changed"; return 1; }
  done
  echo "  kept:   the chip, untouched by the files it was handed"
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
  drive "write:  " "$flash" "box: Write Time" -- "$(winpath "$sim")" -PKV320 -C12000000 "-F\"$(winpath "$hex")\"" -TON -W -Q &&
    drive "verify: " "$flash" "Verification SUCCESS!" -- "$(winpath "$sim")" "-F\"$(winpath "$hex")\"" -V -Q &&
    store "Auto HEX Reload" 0 &&
    drive "read:   " "$flash" "saved through the dialog" --save "$(winpath "$saved")" --after "Read Time" \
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
if [ -z "$first_hex" ] || ! socket_cases "$first_hex" "$first_flash"; then status=1; fi
[ "$status" -eq 0 ] && echo "end to end: $# examples written, verified, read back and equal; the socket kept" ||
  echo "end to end: FAILED"
exit "$status"
