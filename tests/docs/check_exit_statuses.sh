#!/usr/bin/env bash
# The exit statuses are decided once (common/exit_status.h); each command's
# --help, its manual page's EXIT STATUS and the README say the same rule in
# the same words: what 1 and 2 stand for, and 128 + the signal.
#   check_exit_statuses.sh BIN_DIR SOURCE_DIR
set -u
bin=${1:?usage: check_exit_statuses.sh BIN_DIR SOURCE_DIR}
source_dir=${2:?usage: check_exit_statuses.sh BIN_DIR SOURCE_DIR}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Text on one line, roff's escapes and Markdown's backquotes undone, spaces
# collapsed.
flat() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/`//g' | tr '\n' ' ' | tr -s ' '; }

page_section() { # page section
  awk -v want="$2" '/^\.SH/ { on = (substr($0, 5) == want); next } on { sub(/^\.[A-Z]+ ?/, ""); print }' "$1"
}

check() { # command phrase...
  local command=$1 help page readme
  shift
  help=$(timeout 60 "$bin/$command" --help 2>/dev/null | flat)
  page=$(page_section "$source_dir/man/$command.1" "EXIT STATUS" | flat)
  readme=$(flat < "$source_dir/README.md")
  for phrase in "$@"; do
    grep -qF -- "$phrase" <<<"$help" || fail "$command --help does not say: $phrase"
    grep -qF -- "$phrase" <<<"$page" || fail "man/$command.1 EXIT STATUS does not say: $phrase"
    grep -qF -- "$phrase" <<<"$readme" || fail "the README does not say, of $command: $phrase"
  done
}

check emberlux-compare "could not be written at the end" \
  "a usage error or a refusal before the first run" "128 + the signal"
check emberlux-report "could not be written at the end" \
  "a usage error or a refusal before anything is written" "128 + the signal"

[ $failures -eq 0 ] && echo "exit statuses: --help, the manual pages and the README agree"
[ $failures -eq 0 ]
