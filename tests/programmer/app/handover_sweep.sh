#!/usr/bin/env bash
# By hand, not in CTest (each round starts the program twice, some 15 s): the hand-over part of
# end_to_end.sh with its later starts swept finely across the first start's quit and its user's
# close, ROUNDS times over, beside a busy loop on every core; then the rounds counted by how
# they ended. Every round is run, a failed one too; the status is the part's.
#
# usage: handover_sweep.sh WIN64_BUILD OUT_DIR [ROUNDS [MOMENTS]]
#   MOMENTS are seq's "FIRST STEP LAST", in ms after the first start's window shows
#   (default "0 250 4000"); WINEPREFIX defaults to the build's first desktop prefix.
set -uo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
rounds=${3:-3}
moments=${4:-"0 250 4000"}
here=$(dirname "$(realpath "$0")")
loops=()
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  loops+=($!)
done
trap 'kill "${loops[@]}" 2>/dev/null' EXIT
mkdir -p "$(dirname "$out")"
WINEPREFIX=${WINEPREFIX:-$build/wineprefix-desktop1} QUILLON_HANDOVER_ROUNDS=$rounds QUILLON_HANDOVER_MOMENTS=$moments \
  "$here/end_to_end.sh" --part handover "$build" "$out" "$build/assembler/voltax.exe" | tee "$out.log"
status=${PIPESTATUS[0]}
echo "rounds by how they ended:"
grep -E '^  [a-z].*: statuses ' "$out.log" | sed -E 's/ (\+[0-9]+ ms|\(the time box held\))//; s/ -- FAILED.*/ -- FAILED/' | sort | uniq -c
exit "$status"
