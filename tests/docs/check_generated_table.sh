#!/usr/bin/env bash
# A table in a doc that a script makes: the lines between the doc's markers
#   <!-- begin: COMMAND -->  and  <!-- end: COMMAND -->
# must be what COMMAND (run from the source tree) prints now, so a changed
# budget or count without the doc fails here. Prints the difference.
#   check_generated_table.sh SOURCE_DIR DOC COMMAND...
set -u
source_dir=${1:?usage: check_generated_table.sh SOURCE_DIR DOC COMMAND...}
doc=${2:?usage: check_generated_table.sh SOURCE_DIR DOC COMMAND...}
shift 2
command="$*"
cd "$source_dir" || exit 1
begin="<!-- begin: $command -->" end="<!-- end: $command -->"
if ! grep -qxF "$begin" "$doc" || ! grep -qxF "$end" "$doc"; then
  echo "FAIL: $doc has no lines '$begin' and '$end' around the table"
  exit 1
fi
in_doc=$(awk -v b="$begin" -v e="$end" '$0 == e { inside = 0 } inside { print } $0 == b { inside = 1 }' "$doc")
if ! made=$("$@"); then
  echo "FAIL: $command failed"
  exit 1
fi
if [ "$in_doc" != "$made" ]; then
  echo "FAIL: the table in $doc is not what $command prints now; put its output there:"
  diff <(echo "$in_doc") <(echo "$made") | sed 's/^/  /'
  exit 1
fi
echo "$doc: the table is what $command prints"
