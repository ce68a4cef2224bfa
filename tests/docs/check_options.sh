#!/usr/bin/env bash
# The options that each command's --help lists and those its manual page
# describes are the same, and so are those of the README's options table and
# `emberlux-compare --help`. Every page man/NAME.1 whose command NAME is in
# the build's bin/ is checked, so a new command is checked once it has a page.
# Google Benchmark's own --benchmark_* options are the library's to list, and
# --help (-h) is what was asked; both are left out of the comparison.
#   check_options.sh BIN_DIR SOURCE_DIR
set -u
bin=${1:?usage: check_options.sh BIN_DIR SOURCE_DIR}
source_dir=${2:?usage: check_options.sh BIN_DIR SOURCE_DIR}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The option names in the text on standard input, one a line, sorted.
names() {
  tr -c 'a-zA-Z0-9_=-' '\n' | grep -E '^--?[a-zA-Z]' | sed 's/=.*//' |
    grep -vE '^(--help|-h|--benchmark_.*)$' | sort -u
}

# The options of a page: the tags of the entries (.TP and the line after it)
# in its OPTIONS section, with roff's escapes undone.
page_options() {
  awk '/^\.SH/ { options = ($2 == "OPTIONS"); tag = 0; next }
       options && tag { print; tag = 0 }
       options && /^\.TP/ { tag = 1 }' "$1" |
    sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' | names
}

# The options of a --help text: each line that starts, after its indent,
# with an option, up to the gap before its description.
help_options() {
  grep -E '^[[:space:]]+-' | sed -E 's/^[[:space:]]+//; s/[[:space:]]{2,}.*//' | names
}

# Says what one list has that the other has not.
compare() { # where-a list-a where-b list-b
  local only_a only_b
  only_a=$(comm -23 <(echo "$2") <(echo "$4") | tr '\n' ' ')
  only_b=$(comm -13 <(echo "$2") <(echo "$4") | tr '\n' ' ')
  [ -z "$only_a" ] || fail "$1 lists ${only_a% }, $3 does not"
  [ -z "$only_b" ] || fail "$3 lists ${only_b% }, $1 does not"
}

help_of() { # command
  local text
  if ! text=$(timeout 60 "$bin/$1" --help 2>/dev/null); then
    fail "$1 --help failed"
    return 1
  fi
  [ -n "$text" ] || { fail "$1 --help printed nothing"; return 1; }
  help_options <<<"$text"
}

checked=0
for page in "$source_dir"/man/*.1; do
  command=$(basename "$page" .1)
  [ -x "$bin/$command" ] || continue  # a page of no command here (emberlux-builds)
  checked=$((checked + 1))
  from_help=$(help_of "$command") || continue
  from_page=$(page_options "$page")
  [ -n "$from_page" ] || fail "man/$command.1 describes no option"
  compare "$command --help" "$from_help" "man/$command.1" "$from_page"
done
[ $checked -gt 0 ] || fail "no manual page in $source_dir/man names a command in $bin"

# The README's options table: its rows whose first cell is an option.
from_readme=$(grep -E '^\| *`-' "$source_dir/README.md" | cut -d'|' -f2 | names)
[ -n "$from_readme" ] || fail "the README has no options table"
if from_help=$(help_of emberlux-compare); then
  compare "emberlux-compare --help" "$from_help" "the README's options table" "$from_readme"
fi

[ $failures -eq 0 ] && echo "options: --help, the manual pages and the README agree"
[ $failures -eq 0 ]
