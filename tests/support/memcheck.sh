#!/usr/bin/env bash
# One full run of an executable under valgrind's memcheck, with SDL's dummy
# driver: no invalid read or write, no use of uninitialised values, no
# definite leak, and the run still ends with its report. The inline-assembly
# stages are invisible to AddressSanitizer; memcheck sees every access.
set -u
exe=${1:?usage: memcheck.sh EXECUTABLE}
dir=$(mktemp -d) || { echo "FAIL: cannot make a temporary folder"; exit 1; }
trap 'rm -rf "$dir"' EXIT
log=$dir/memcheck.log
SDL_VIDEODRIVER=dummy valgrind --tool=memcheck --error-exitcode=3 --leak-check=full \
  --errors-for-leak-kinds=definite --track-origins=yes --log-file="$log" "$exe" >"$dir/report"
status=$?
grep -E 'ERROR SUMMARY|definitely lost|in use at exit' "$log"
lines=$(wc -l <"$dir/report")
if [ $status -ne 0 ]; then
  cat "$log"
  echo "FAIL: memcheck exit status $status"
  exit 1
fi
[ "$lines" -eq 15 ] || { echo "FAIL: the report has $lines lines, not 15"; exit 1; }
echo "memcheck: clean"
