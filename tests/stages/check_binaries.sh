#!/usr/bin/env bash
# Checks the built executables themselves, with binutils:
#  - the stage routines use the instructions of their form and no others;
#  - only the presenting builds reference SDL_UpperBlit and SDL_Flip.
set -u
bin=${1:?usage: check_binaries.sh BIN_DIR}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The builds, as the build configuration lists them (one per line: name
# kernel present sources header needs).
list=${BUILDS_LIST:?BUILDS_LIST names the list of builds, generated/builds.txt in the build tree}

# The disassembly of one routine, found by its (demangled) name. A failed or
# empty disassembly is an error: no instructions would pass every check below.
routine() {
  local exe=$1 name=$2 symbols symbol listing code
  symbols=$(nm "$exe") || { echo "nm failed on $exe" >&2; return 1; }
  symbol=$(awk -v n="$name" '$3 ~ n {print $3; exit}' <<<"$symbols")
  [ -n "$symbol" ] || { echo "no symbol $name in $exe" >&2; return 1; }
  listing=$(objdump -d --no-show-raw-insn --disassemble="$symbol" "$exe") ||
    { echo "objdump failed on $symbol in $exe" >&2; return 1; }
  code=$(awk '/^ +[0-9a-f]+:/' <<<"$listing")
  [ -n "$code" ] || { echo "no instructions disassembled for $symbol in $exe" >&2; return 1; }
  printf '%s\n' "$code"
}

check_stage() {
  local exe=$1 form=$2 stage=$3 code
  code=$(routine "$exe" "${stage}${form}") || { fail "$exe: cannot disassemble ${stage}${form}"; return; }
  local where="$(basename "$exe"): ${stage}${form}"
  case $form in
    Scalar)
      grep -qE '%x?mm[0-9]|%ymm' <<<"$code" && fail "$where uses vector registers" ;;
    Mmx)
      grep -qE '%mm[0-7]' <<<"$code" || fail "$where uses no %mm register"
      grep -qw emms <<<"$code" || fail "$where has no emms"
      grep -qE '%[xy]mm' <<<"$code" && fail "$where uses %xmm or %ymm" ;;
    Sse2)
      grep -qE '%xmm' <<<"$code" || fail "$where uses no %xmm register"
      grep -qE '%mm[0-7]' <<<"$code" && fail "$where uses %mm registers"
      grep -qE ':\s+v[a-z]' <<<"$code" && fail "$where has VEX-encoded instructions"
      grep -qE '%ymm' <<<"$code" && fail "$where uses %ymm" ;;
    Avx2)
      grep -qE '%ymm' <<<"$code" || fail "$where uses no %ymm register"
      grep -qE '%mm[0-7]' <<<"$code" && fail "$where uses %mm registers"
      grep -qw vzeroupper <<<"$code" || fail "$where has no vzeroupper" ;;
  esac
}

count=0
while read -r name kernel present sources header needs; do
  count=$((count + 1))
  case $kernel in
    scalar) form=Scalar ;; mmx) form=Mmx ;; sse2) form=Sse2 ;; avx2) form=Avx2 ;;
    *) fail "$name: a kernel this check does not know: $kernel"; continue ;;
  esac
  exe="$bin/$name"
  [ -x "$exe" ] || { fail "$exe is missing"; continue; }
  check_stage "$exe" "$form" SpreadFire
  check_stage "$exe" "$form" ZoomFire
  # Exactly one form of each stage is built in.
  symbols=$(nm "$exe") || { fail "nm failed on $exe"; continue; }
  for other in Scalar Mmx Sse2 Avx2; do
    [ "$other" = "$form" ] && continue
    grep -qE "(SpreadFire|ZoomFire)$other" <<<"$symbols" && fail "$exe also holds the $other form"
  done
  undefined=$(nm -D --undefined-only "$exe") || { fail "nm -D failed on $exe"; continue; }
  [ -n "$undefined" ] || { fail "$exe lists no undefined dynamic symbols"; continue; }
  for call in SDL_UpperBlit SDL_Flip; do
    if [ "$present" = 1 ]; then
      grep -qw "$call" <<<"$undefined" || fail "$exe does not reference $call"
    else
      grep -qw "$call" <<<"$undefined" && fail "$exe references $call"
    fi
  done
done < "$list"
[ $count -gt 0 ] || fail "the list of builds $list is empty"

[ $failures -eq 0 ] && echo "all $count executables hold their forms and their links"
exit $((failures > 0))
