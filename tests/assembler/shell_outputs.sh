#!/bin/sh
# voltax started from a shell whose redirection names the file an output is given, as a
# build script runs it: the output is written through the shell's descriptor where it stands,
# and the console's text in that file stays. Under Wine the standard handles the program gets
# from a shell have no name (a plain look at them fails), so they are told another way.
#   shell_outputs.sh <work folder> <program> [<emulator>...]
set -u
work=$1
program=$2
shift 2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
printf ' nop\n end\n' >s.asm
failed=0

# fail <case> <what>: tells the case and what was wrong.
fail() {
  echo "FAILED: $1: $2"
  failed=1
}

# check <case> <file> <status> <first line> <texts...>: the run ended with the status, the file
# begins with the line, and holds each text after the one before.
check() {
  name=$1 file=$2 status=$3 first=$4
  shift 4
  [ "$status" = 0 ] || fail "$name" "exit status $status"
  [ "$(head -n 1 "$file")" = "$first" ] || fail "$name" "$file does not begin with '$first'"
  rest=$(cat "$file")
  for text in "$@"; do
    case $rest in
      *"$text"*) rest=${rest#*"$text"} ;;
      *) fail "$name" "$file lacks '$text' (in its place)" ;;
    esac
  done
  for left in voltax-unfinished-*.tmp; do
    [ -e "$left" ] && fail "$name" "$left left behind"
  done
}

echo 'log line' >a.txt
"$@" "$program" -o a.txt s.asm >>a.txt
check 'the object file to the file the output is appended to' a.txt $? 'log line' \
  'VOLTAX 8051 Macro Assembler' 'Pass 2 completed' ':0100000000FF' 'Errors:   0'

echo 'log b' >b.txt
"$@" "$program" -q -l b.txt s.asm 2>>b.txt
check 'the list file to the file the errors are appended to' b.txt $? 'log b' 'PAGE 1' 'SYMBOL'

"$@" "$program" -o out.txt s.asm >out.txt
check 'the object file to the file the output goes to' out.txt $? '' \
  'VOLTAX 8051 Macro Assembler' ':0100000000FF' 'Errors:   0'

exit $failed
