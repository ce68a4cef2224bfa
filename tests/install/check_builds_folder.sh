#!/usr/bin/env bash
# The folder the runner reads its builds from holds the builds and the
# project's own commands, never a test program or a stand-in build: the
# runner would not run them, but a user listing the folder would.
set -u
bin=${1:?usage: check_builds_folder.sh BIN_DIR BUILDS_LIST} list=${2:?}
tools="emberlux-compare emberlux-report emberlux-bench emberlux-passes emberlux-make-sets"
want=" $(awk '{print $1}' "$list" | tr '\n' ' ') $tools "
failures=0
for path in "$bin"/*; do
  name=$(basename "$path")
  case "$want" in *" $name "*) ;; *) echo "FAIL: $name lies among the builds in $bin"; failures=$((failures + 1)) ;; esac
done
[ $failures -eq 0 ] && echo "$bin holds the builds and the commands alone"
[ $failures -eq 0 ]
