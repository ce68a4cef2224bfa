#!/usr/bin/env bash
# The options that each command's --help lists and those its manual page
# describes are the same, and so are those of the README's options table and
# `emberlux-compare --help`; so are the defaults each of them gives. Every page man/NAME.1 whose command NAME is in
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

# The defaults a text gives, one "OPTION DEFAULT" a line, sorted: from each
# entry (an option's words on stdin as "OPTIONS<TAB>DESCRIPTION" lines), the
# words after "(default" or ", default" up to the next ")", "," or ";".
defaults_of_entries() {
  while IFS=$'\t' read -r options text; do
    value=$(grep -oE '[(,] ?default:? [^),;]+' <<<"$text" | head -1 | sed -E 's/^[(,] ?default:? //')
    [ -n "$value" ] || continue
    for option in $(names <<<"$options"); do echo "$option $value"; done
  done | sort -u
}

# A --help text's entries: an option line with the lines indented under it.
help_entries() {
  awk '/^[[:space:]]+-/ { if (entry != "") print entry; line = $0; sub(/^[[:space:]]+/, "", line)
                          split(line, parts, /[[:space:]][[:space:]]+/); options = parts[1]
                          sub(/^[^[:space:]]+([[:space:]][^[:space:]]+)*[[:space:]][[:space:]]+/, "", line)
                          entry = options "\t" (line == parts[1] ? "" : line); next }
       /^[[:space:]]+[^[:space:]-]/ && entry != "" { line = $0; sub(/^[[:space:]]+/, "", line)
                                                    entry = entry " " line; next }
       { if (entry != "") print entry; entry = "" }
       END { if (entry != "") print entry }'
}

# A page's entries in its OPTIONS section: the tag, then its text to the next
# entry, with roff's escapes and requests undone.
page_entries() {
  awk '/^\.SH/ { if (entry != "") print entry; entry = ""; options = ($2 == "OPTIONS"); tag = 0; next }
       !options { next }
       /^\.(TP|PP)/ { if (entry != "") print entry; entry = ""; tag = /^\.TP/; next }
       tag { entry = $0 "\t"; tag = 0; next }
       entry != "" { line = $0; sub(/^\.[A-Z]+ /, "", line); entry = entry " " line }
       END { if (entry != "") print entry }' "$1" |
    sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/"//g'
}

# Says what one list has that the other has not.
compare() { # where-a list-a where-b list-b
  local only_a only_b
  only_a=$(comm -23 <(echo "$2") <(echo "$4") | tr '\n' ' ')
  only_b=$(comm -13 <(echo "$2") <(echo "$4") | tr '\n' ' ')
  [ -z "$only_a" ] || fail "$1 lists ${only_a% }, $3 does not"
  [ -z "$only_b" ] || fail "$3 lists ${only_b% }, $1 does not"
}

lines() { grep -v '^$' <<<"$1"; }  # a list without the empty line of an empty one

# Says which defaults one text gives that the other does not give alike.
compare_defaults() { # where-a defaults-a where-b defaults-b
  local only_a only_b
  only_a=$(comm -23 <(lines "$2") <(lines "$4") | sed 's/$/; /' | tr -d '\n')
  only_b=$(comm -13 <(lines "$2") <(lines "$4") | sed 's/$/; /' | tr -d '\n')
  [ -z "$only_a" ] || fail "$1 gives the default ${only_a%; }, $3 does not"
  [ -z "$only_b" ] || fail "$3 gives the default ${only_b%; }, $1 does not"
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
  # Each default that --help gives, the page gives alike, and no other.
  help_text=$(timeout 60 "$bin/$command" --help 2>/dev/null)
  help_defaults=$(help_entries <<<"$help_text" | defaults_of_entries)
  page_defaults=$(page_entries "$page" | defaults_of_entries)
  compare_defaults "$command --help" "$help_defaults" "man/$command.1" "$page_defaults"
done
[ $checked -gt 0 ] || fail "no manual page in $source_dir/man names a command in $bin"

# The README's options table: its rows whose first cell is an option.
from_readme=$(grep -E '^\| *`-' "$source_dir/README.md" | cut -d'|' -f2 | names)
[ -n "$from_readme" ] || fail "the README has no options table"
if from_help=$(help_of emberlux-compare); then
  compare "emberlux-compare --help" "$from_help" "the README's options table" "$from_readme"
  # A default the table gives is the one --help gives.
  help_defaults=$(timeout 60 "$bin/emberlux-compare" --help 2>/dev/null | help_entries | defaults_of_entries)
  readme_defaults=$(grep -E '^\| *`-' "$source_dir/README.md" |
                    awk -F'|' '{ print $2 "\t" $3 }' | defaults_of_entries)
  other=$(comm -13 <(lines "$help_defaults") <(lines "$readme_defaults") | sed 's/$/; /' | tr -d '\n')
  [ -z "$other" ] || fail "the README's options table gives defaults --help does not: ${other%; }"
fi

[ $failures -eq 0 ] && echo "options: --help, the manual pages and the README agree"
[ $failures -eq 0 ]
