#!/bin/bash
# The folders of the result model, its writers, the runner and the report
# read one way: no file of results/ includes a header of writers/, runner/ or
# report/, none of writers/ one of runner/ or report/, the runner and the
# report not each other's, and no two files of the four include each other.
#   check_includes.sh SOURCE_DIR
set -u
cd "$1" || exit 1
status=0
declare -A folder
for f in results/* writers/* runner/* report/*; do folder[$(basename "$f")]=${f%%/*}; done
pairs=$(mktemp)
trap 'rm -f "$pairs"' EXIT
for f in results/*.cpp results/*.h writers/*.cpp writers/*.h runner/*.cpp runner/*.h \
    report/*.cpp report/*.h; do
  [ -e "$f" ] || continue
  from=${f%%/*}
  sed -n 's/^#include "\([^"]*\)".*/\1/p' "$f" | while read -r h; do
    to=${folder[$h]:-}
    [ -n "$to" ] || continue  # a header of common/ or beyond
    case "$from>$to" in
      "results>writers"|"results>runner"|"results>report"|"writers>runner"|"writers>report"|\
        "runner>report"|"report>runner")
        echo "$f includes $to/$h: $from/ does not include $to/" >&2; echo bad ;;
    esac
    # As unit names: a.cpp and a.h are one file, a.h including b.h.
    echo "$(basename "${f%.*}") ${h%.h}" >> "$pairs"
  done
done | grep -q bad && status=1
while read -r a b; do
  [ "$a" != "$b" ] && grep -qx "$b $a" "$pairs" && [[ "$a" < "$b" ]] &&
    { echo "$a and $b include each other" >&2; status=1; }
done < <(sort -u "$pairs")
exit $status
