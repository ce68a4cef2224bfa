#!/usr/bin/env bash
# A build tree where a CMake user makes one (build/, or the scripts' out/)
# leaves a clone's `git status` clean: build trees are ignored, and nothing
# the configuration writes lands among the tracked files.
set -u
source=${1:?usage: check_clean_tree.sh SOURCE_DIR}
# Without git, or outside a clone, there is nothing this can check: skipped
# (exit 77), not passed.
command -v git >/dev/null || { echo "SKIP: no git here"; exit 77; }
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || { echo "SKIP: $source is not a git checkout"; exit 77; }
tmp=$(mktemp -d) || { echo "FAIL: cannot make a temporary folder"; exit 1; }
trap 'rm -rf "$tmp"' EXIT
git clone -q "$source" "$tmp/clone" || { echo "FAIL: cannot clone $source"; exit 1; }
failures=0
for tree in build out; do
  if ! cmake -S "$tmp/clone" -B "$tmp/clone/$tree" -DBUILD_TESTING=OFF -DEMBERLUX_BENCH=OFF \
      >"$tmp/log" 2>&1; then
    echo "FAIL: cmake -S . -B $tree failed:"; cat "$tmp/log"; failures=$((failures + 1)); continue
  fi
  # One executable built too, so that what a build writes is seen as well.
  cmake --build "$tmp/clone/$tree" --target emberlux-scalar >"$tmp/log" 2>&1 ||
    { echo "FAIL: building in $tree failed:"; cat "$tmp/log"; failures=$((failures + 1)); }
  status=$(git -C "$tmp/clone" status --porcelain --ignore-submodules)
  [ -z "$status" ] || { echo "FAIL: a build tree in $tree/ leaves git status unclean:"; echo "$status"; failures=$((failures + 1)); }
done
[ $failures -eq 0 ] && echo "build/ and out/ leave git status clean"
exit $((failures > 0))
