#!/usr/bin/env bash
# The tool as a user installs it, two ways:
#   prefix   `cmake --install` of the build tree into a temporary prefix;
#   package  the Debian package that cpack makes, checked by lintian, its
#            control fields and its file list, then unpacked with dpkg-deb -x
#            into a temporary root (never installed into this machine).
# Either way every executable, manual page and document is there and nothing
# else is, and the installed runner, told nothing of where the builds are,
# runs two of them under SDL's dummy driver and prints their rows.
# Environment: EMBERLUX_VERSION_WANTED (the project's version), EMBERLUX_BENCH
# (ON when emberlux-bench is built), EMBERLUX_COMPILER_WANTED, EMBERLUX_SDL_WANTED.
set -u
mode=${1:?usage: check_install.sh prefix|package BUILD_DIR SOURCE_DIR BUILDS_LIST}
# BUILDS_LIST: the builds this tree made, one line each (name kernel present ...).
build=${2:?} source=${3:?} list=${4:?}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

builds=$(awk '{print $1}' "$list")
[ "$(wc -w <<<"$builds")" -ge 4 ] || { fail "no list of builds in $list"; exit 1; }
# Two builds that do not present and need no processor check: the scalar one
# and the last vector one (SSE2, or NEON on 64-bit ARM).
two=$(awk '$3 == 0 && $6 == "-" {sub(/^emberlux-/, "", $1); print $1}' "$list" | sed -n '1p;$p' | paste -sd,)
programs="$builds emberlux-compare emberlux-report"
[ "${EMBERLUX_BENCH:-OFF}" = ON ] && programs="$programs emberlux-bench"
docs="README.md copyright changelog.gz"
for f in "$source"/docs/*; do docs="$docs docs/$(basename "$f")"; done

sorted() { tr ' ' '\n' | grep -v '^$' | sort; }

# Exactly these files in ROOT/DIR (relative names, recursing).
check_exactly() {
  local dir=$1 want=$2 got
  got=$(cd "$dir" 2>/dev/null && find . ! -type d | sed 's|^\./||' | sort)
  [ "$got" = "$(sorted <<<"$want")" ] ||
    fail "$dir holds other files than expected:
$(diff <(sorted <<<"$want") <(printf '%s\n' "$got") | grep '^[<>]')"
}

# ROOT is an installed prefix (bin/, share/).
check_tree() {
  local root=$1 pages=""
  check_exactly "$root/bin" "$programs"
  for p in $programs; do
    [ -x "$root/bin/$p" ] || fail "$p is not executable"
    pages="$pages $p.1.gz"
  done
  check_exactly "$root/share/man/man1" "$pages emberlux-builds.1.gz"
  check_exactly "$root/share/doc/emberlux" "$docs"
  # Every program's page, found by man under its own name, reads without a warning.
  for p in $programs; do
    local page warnings
    page=$(MANPATH="$root/share/man" man -w "$p" 2>/dev/null)  # links resolved
    [ -n "$page" ] && [ "$(readlink -f "$page")" = "$(readlink -f "$root/share/man/man1/$p.1.gz")" ] ||
      { fail "man finds no page for $p"; continue; }
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the page of $p: $warnings"
    zcat "$page" | grep -q "^\.SH NAME" || fail "the page of $p has no NAME section"
  done
  grep -q "MIT License\|License: Expat" "$root/share/doc/emberlux/copyright" ||
    fail "the copyright file names no licence"
  zcat "$root/share/doc/emberlux/changelog.gz" | head -1 |
    grep -q "^emberlux (${EMBERLUX_VERSION_WANTED:?}" || fail "the changelog is not of this version"
}

# The installed runner, from another folder and with no --bin, runs two
# builds; with one of them gone from the installed folder it says so and fails,
# so what it ran was the installed builds.
check_runs() {
  local root=$1 out err status
  out=$(cd / && "$root/bin/emberlux-compare" --dummy --runs 1 --only "$two" 2>"$tmp/err")
  status=$?
  [ $status -eq 0 ] || fail "the installed runner exited $status: $(cat "$tmp/err")"
  for b in $(tr , ' ' <<<"$two"); do
    grep -qE "^$b +[0-9]+(\.[0-9])?\*? " <<<"$out" || fail "no row of $b in:
$out"
  done
  # The table's rows: those up to the blank line after its head.
  rows=$(awk '/^build / {t = 1; next} t && /^$/ {exit} t' <<<"$out" | wc -l)
  [ "$rows" -eq 2 ] || fail "not exactly two rows in:
$out"
  local gone=emberlux-${two#*,}
  mv "$root/bin/$gone" "$tmp/moved"
  (cd / && "$root/bin/emberlux-compare" --dummy --only "$gone" >/dev/null 2>"$tmp/err")
  status=$?
  mv "$tmp/moved" "$root/bin/$gone"
  [ $status -ne 0 ] && grep -q "$gone" "$tmp/err" ||
    fail "the installed runner did not miss the build taken from its folder (exit $status)"
}

# The installed runner saves a results file, and the installed report reads
# the folder back with a row per build.
check_report() {
  local root=$1 out status
  (cd / && "$root/bin/emberlux-compare" --dummy --runs 1 --only "$two" --save "$tmp/results" \
     --label installed >/dev/null 2>"$tmp/err") || fail "the installed runner could not save: $(cat "$tmp/err")"
  out=$("$root/bin/emberlux-report" "$tmp/results" 2>"$tmp/err")
  status=$?
  [ $status -eq 0 ] || fail "the installed report exited $status: $(cat "$tmp/err")"
  grep -q "^== installed (" <<<"$out" || fail "the report has no heading of the set in:
$out"
  for b in $(tr , ' ' <<<"$two"); do
    grep -qE "^$b +[0-9]+(\.[0-9])?\*? " <<<"$out" || fail "the report has no row of $b in:
$out"
  done
  rm -rf "$tmp/results"
}

# --version: the version, the compiler and the SDL 1.2 headers.
check_version() {
  local root=$1 tool=$2 text
  text=$("$root/bin/$tool" --version) || { fail "$tool --version failed"; return; }
  grep -qE "^$tool ${EMBERLUX_VERSION_WANTED}( |$)" <<<"$text" || fail "$tool --version: no version in: $text"
  grep -qF "built with ${EMBERLUX_COMPILER_WANTED:?}, " <<<"$text" || fail "$tool --version: no compiler in: $text"
  grep -qF "against the SDL ${EMBERLUX_SDL_WANTED:?} headers" <<<"$text" ||
    fail "$tool --version: no SDL headers in: $text"
}

case $mode in
  prefix)
    cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/log" 2>&1 ||
      { cat "$tmp/log"; fail "cmake --install failed"; exit 1; }
    root=$tmp/prefix ;;
  package)
    # Under a umask that lets the group write, as many desktops have: the
    # package's folders must come out rwxr-xr-x all the same.
    (umask 002 && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pack" >"$tmp/log" 2>&1) ||
      { cat "$tmp/log"; fail "cpack failed"; exit 1; }
    deb=$(ls "$tmp"/pack/emberlux_*.deb)
    # No errors and no warnings (information tags are listed in docs/install.md).
    lintian --fail-on error,warning "$deb" >"$tmp/lintian" 2>&1 ||
      fail "lintian: $(grep -v 'root privileges' "$tmp/lintian")"
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = emberlux ] || fail "package name $(field Package)"
    field Version | grep -q "^${EMBERLUX_VERSION_WANTED}" || fail "version $(field Version)"
    # Computed from the binaries: the SDL 1.2 runtime, the C and C++ runtimes.
    for d in 'libsdl1\.2' 'libc6 ' 'libstdc\+\+6 '; do
      field Depends | grep -qE "(^|, )$d" || fail "Depends has no $d: $(field Depends)"
    done
    field Depends | grep -qE -- '-dev( |,|$)|valgrind|gtest|nlohmann|xvfb' && fail "Depends has what only builds or tests need"
    [ "$(field Recommends)" = xvfb ] || fail "Recommends: $(field Recommends)"
    [ "$(field Suggests)" = libsdl1.2-compat ] || fail "Suggests: $(field Suggests)"
    # The listing as dpkg will unpack it; then the unpacked tree.
    dpkg-deb -c "$deb" | awk '{print $6}' | grep -vE '/$' | grep -v '^\./usr/' &&
      fail "files outside /usr"
    dpkg-deb -x "$deb" "$tmp/root" || { fail "dpkg-deb -x failed"; exit 1; }
    root=$tmp/root/usr ;;
  *)
    echo "usage: check_install.sh prefix|package BUILD_DIR SOURCE_DIR" >&2; exit 2 ;;
esac

check_tree "$root"
check_runs "$root"
check_report "$root"
check_version "$root" emberlux-compare
check_version "$root" emberlux-report
[ "${EMBERLUX_BENCH:-OFF}" = ON ] && check_version "$root" emberlux-bench

[ $failures -eq 0 ] && echo "install ($mode): all checks passed"
[ $failures -eq 0 ]
