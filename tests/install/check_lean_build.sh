#!/usr/bin/env bash
# The builds and the runner alone: a tree configured where neither GoogleTest
# nor Google Benchmark can be found says once what it leaves out; and
# scripts/compare, in a tree of its own, builds the builds, the runner and the
# report, and nothing else: no test program, no stand-in among the builds.
set -u
# BUILDS_LIST: the builds that the full tree made, one line each (name ...).
source=${1:?usage: check_lean_build.sh SOURCE_DIR WORK_DIR BUILDS_LIST [JOBS]} work=${2:?}
list=${3:?} jobs=${4:-4}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A new tree every time: what a first build of a fresh clone meets (a folder
# made by one step and used by another, say) shows up here.
rm -rf "$work"
# As on a machine without either package.
absent=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
configure() { cmake -S "$source" -B "$work" -DCMAKE_BUILD_TYPE=Release "${absent[@]}" "$@"; }
said="leaving out the benchmark (no Google Benchmark: libbenchmark-dev) and the tests (no GoogleTest: libgtest-dev)"

configure >"$work.out" 2>"$work.err" ||
  { cat "$work.out" "$work.err"; fail "configuring without the packages failed"; exit 1; }
grep -qF "$said" "$work.err" || fail "the first configuration did not say on standard error: $said"
configure >"$work.out" 2>"$work.err" || fail "configuring again failed"
grep -qF "$said" "$work.err" && fail "the second configuration said it again on standard error"
grep -qF "$said" "$work.out" || fail "the second configuration's own output does not say it"

# What the main job builds: scripts/compare in a tree of its own, with the
# tests and the benchmark off, even where both packages are installed.
rm -rf "$work"
EMBERLUX_BUILD_DIR="$work" "$source/scripts/compare" --help >"$work.out" 2>"$work.err" ||
  { cat "$work.out" "$work.err"; fail "scripts/compare failed"; exit 1; }
grep -q "leaving out" "$work.err" && fail "turned off, they are still reported as left out"
grep -q "warning:" "$work.err" && fail "the build warned: $(grep warning: "$work.err")"
grep -q "^usage: emberlux-compare" "$work.out" || fail "scripts/compare did not end in the runner: $(head -3 "$work.out")"
grep -qE '^(BUILD_TESTING:BOOL=OFF)$' "$work/CMakeCache.txt" || fail "scripts/compare configured the tests"
grep -qE '^(EMBERLUX_BENCH:BOOL=OFF)$' "$work/CMakeCache.txt" || fail "scripts/compare configured the benchmark"

want="$(awk '{print $1}' "$list") emberlux-compare emberlux-report"
[ "$(wc -w <<<"$want")" -ge 5 ] || { fail "no list of builds in $list"; exit 1; }
got=$(ls "$work/bin" | sort)
[ "$got" = "$(tr ' ' '\n' <<<"$want" | grep -v '^$' | sort)" ] ||
  fail "the lean build made: $(echo $got)"
for exe in $want; do [ -x "$work/bin/$exe" ] || fail "$exe is not executable"; done

[ $failures -eq 0 ] && echo "lean build: all checks passed"
[ $failures -eq 0 ]
