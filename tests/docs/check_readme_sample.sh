#!/usr/bin/env bash
# The README's sample (between its readme-sample markers, made by
# scripts/readme-sample) has the shape of what the runner prints now: the
# same headings (lines that end in ':') and the same column heads of the
# table, in 80 columns. The measured numbers are not compared: they are a
# machine's. Run over four builds of BIN_DIR, three rounds.
#   check_readme_sample.sh BIN_DIR SOURCE_DIR
set -u
bin=${1:?usage: check_readme_sample.sh BIN_DIR SOURCE_DIR}
source_dir=${2:?usage: check_readme_sample.sh BIN_DIR SOURCE_DIR}
readme=$source_dir/README.md
begin='<!-- begin: scripts/readme-sample -->' end='<!-- end: scripts/readme-sample -->'
if ! grep -qxF "$begin" "$readme" || ! grep -qxF "$end" "$readme"; then
  echo "FAIL: README.md has no lines '$begin' and '$end' around its sample"
  exit 1
fi
sample=$(awk -v b="$begin" -v e="$end" '$0 == e { inside = 0 } inside { print } $0 == b { inside = 1 }' "$readme")
if ! now=$(COLUMNS=80 "$bin/emberlux-compare" --runs 3 --seed 1 --quiet \
    --only scalar,sse2,scalar-flip,sse2-flip 2>&1); then
  echo "FAIL: the runner failed: $now"
  exit 1
fi
# The shape: each heading, and the table's column heads, blanks squeezed.
shape() {
  grep -E '^[A-Z][^ ]*( [^ ]+)*:$|^build +run ' | sed -E 's/ +/ /g' | sort -u
}
want=$(printf '%s\n' "$now" | shape)
have=$(printf '%s\n' "$sample" | shape)
failures=0
if [ -z "$want" ]; then
  echo "FAIL: the runner printed no heading: $now"
  exit 1
fi
if [ "$want" != "$have" ]; then
  echo "FAIL: README.md's sample is not of the shape the runner prints now; rerun"
  echo "  scripts/readme-sample --update. Headings and column heads (< README, > runner):"
  diff <(echo "$have") <(echo "$want") | sed 's/^/  /'
  failures=1
fi
# Every line of the sample fits 80 columns, as the runner's do.
while IFS= read -r line; do
  [ ${#line} -le 80 ] || { echo "FAIL: a sample line of ${#line} columns: $line"; failures=1; }
done <<<"$sample"
[ $failures -eq 0 ] && echo "README.md: its sample has the shape the runner prints"
exit $failures
