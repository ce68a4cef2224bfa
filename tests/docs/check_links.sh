#!/usr/bin/env bash
# Every link between the README and the docs/ pages leads somewhere: the file
# is there, and so is the heading that a #fragment names (as GitHub makes
# its anchors: lower case, punctuation dropped, blanks to hyphens).
#   check_links.sh SOURCE_DIR
set -u
cd "${1:?usage: check_links.sh SOURCE_DIR}" || exit 1
failures=0
anchors() { # file
  grep -E '^#+ ' "$1" | sed -E 's/^#+ //' | tr 'A-Z' 'a-z' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}
for page in README.md docs/*.md; do
  dir=$(dirname "$page")
  while read -r link; do
    case $link in http*|mailto:*) continue ;; esac
    file=${link%%#*} fragment=
    [[ $link == *#* ]] && fragment=${link#*#}
    if [ -z "$file" ]; then target=$page; else target=$dir/$file; fi
    if [ ! -e "$target" ]; then
      echo "FAIL: $page links to $link: no $target"
      failures=$((failures + 1))
    elif [ -n "$fragment" ] && ! anchors "$target" | grep -qxF "$fragment"; then
      echo "FAIL: $page links to $link: no such heading in $target"
      failures=$((failures + 1))
    fi
  done < <(grep -oE '\]\([^) ]+\)' "$page" | sed -E 's/^\]\(//; s/\)$//')
done
[ $failures -eq 0 ] && echo "links: every link of the README and docs/ leads somewhere"
[ $failures -eq 0 ]
