#!/usr/bin/env bash
# Checks the built executables themselves, with binutils:
#  - the stage routines use the instructions of their form and no others;
#  - only the presenting builds reference SDL_UpperBlit and SDL_Flip;
#  - the AVX2 builds' start-up check asks the OS, not only the processor,
#    whether the YMM state is saved (XGETBV, then XCR0's SSE and AVX bits).
set -u
bin=${1:?usage: check_binaries.sh BIN_DIR [OBJDUMP] [NM]}
objdump=${2:-objdump}
nm=${3:-nm}
source "$(dirname "${BASH_SOURCE[0]}")/binary_checks.sh"

check_stage() {
  local exe=$1 form=$2 stage=$3 code
  code=$(routine "$exe" "${stage}${form}") || { fail "$exe: cannot disassemble ${stage}${form}"; return; }
  local where="$(basename "$exe"): ${stage}${form}"
  case $form in
    Scalar)
      grep -qE '%x?mm[0-9]|%[yz]mm' <<<"$code" && fail "$where uses vector registers" ;;
    Mmx)
      grep -qE '%mm[0-7]' <<<"$code" || fail "$where uses no %mm register"
      grep -qw emms <<<"$code" || fail "$where has no emms"
      grep -qE '%[xyz]mm' <<<"$code" && fail "$where uses %xmm, %ymm or %zmm" ;;
    Sse2)
      grep -qE '%xmm' <<<"$code" || fail "$where uses no %xmm register"
      grep -qE '%mm[0-7]' <<<"$code" && fail "$where uses %mm registers"
      grep -qE ':\s+v[a-z]' <<<"$code" && fail "$where has VEX-encoded instructions"
      grep -qE '%[yz]mm' <<<"$code" && fail "$where uses %ymm or %zmm" ;;
    Avx2)
      grep -qE '%ymm' <<<"$code" || fail "$where uses no %ymm register"
      grep -qE '%mm[0-7]' <<<"$code" && fail "$where uses %mm registers"
      grep -qE '%zmm|%k[0-7]' <<<"$code" && fail "$where uses %zmm or opmask registers"
      grep -qw vzeroupper <<<"$code" || fail "$where has no vzeroupper" ;;
    Avx512)
      grep -qE '%zmm' <<<"$code" || fail "$where uses no %zmm register"
      grep -qE '%mm[0-7]' <<<"$code" && fail "$where uses %mm registers"
      grep -qw vzeroupper <<<"$code" || fail "$where has no vzeroupper" ;;
  esac
}

# The compiler's forms (auto-*): the widest registers that the compiler put
# in each routine, as docs/compiler-forms.md tells from its optimisation
# report: none (the loop left scalar), xmm, ymm or zmm. A compiler not in the
# table is only held to its set: nothing wider, no %mm, no VEX below AVX.
auto_registers() {
  case "$1 $2 $3" in
    "GNU-12 auto-sse2 SpreadFire" | "GNU-12 auto-avx2 SpreadFire" | "GNU-12 auto-avx512 SpreadFire") echo none ;;
    "GNU-12 auto-sse2 ZoomFire" | "GNU-12 auto-avx2 ZoomFire" | "GNU-12 auto-avx512 ZoomFire") echo xmm ;;
    "Clang-14 auto-sse2 SpreadFire") echo none ;;
    "Clang-14 auto-avx2 SpreadFire") echo ymm ;;
    "Clang-14 auto-avx512 SpreadFire") echo zmm ;;
    "Clang-14 auto-sse2 ZoomFire" | "Clang-14 auto-avx2 ZoomFire" | "Clang-14 auto-avx512 ZoomFire") echo none ;;
    *) echo unknown ;;
  esac
}

check_auto_stage() {
  local exe=$1 kernel=$2 stage=$3 form code widest
  form=$(auto_form "$kernel")
  code=$(routine "$exe" "${stage}${form}") || { fail "$exe: cannot disassemble ${stage}${form}"; return; }
  local where="$(basename "$exe"): ${stage}${form} (${compiler})"
  grep -qE '%mm[0-7]' <<<"$code" && fail "$where uses %mm registers"
  case $kernel in
    auto-sse2)
      grep -qE ':\s+v[a-z]' <<<"$code" && fail "$where has VEX-encoded instructions"
      grep -qE '%[yz]mm' <<<"$code" && fail "$where uses %ymm or %zmm" ;;
    auto-avx2)
      grep -qE '%zmm|%k[0-7]' <<<"$code" && fail "$where uses %zmm or opmask registers" ;;
  esac
  widest=$(auto_registers "$compiler" "$kernel" "$stage")
  case $widest in
    none) grep -qE '%[xyz]mm' <<<"$code" && fail "$where uses vector registers, where the compiler left it scalar" ;;
    xmm)
      grep -qE '%xmm' <<<"$code" || fail "$where uses no %xmm register"
      grep -qE '%[yz]mm' <<<"$code" && fail "$where uses %ymm or %zmm, wider than the compiler made it" ;;
    ymm)
      grep -qE '%ymm' <<<"$code" || fail "$where uses no %ymm register"
      grep -qE '%zmm' <<<"$code" && fail "$where uses %zmm, wider than the compiler made it"
      grep -qw vzeroupper <<<"$code" || fail "$where has no vzeroupper" ;;
    zmm)
      grep -qE '%zmm' <<<"$code" || fail "$where uses no %zmm register"
      grep -qw vzeroupper <<<"$code" || fail "$where has no vzeroupper" ;;
  esac
}

# auto-avx2 gives AutoAvx2, the names its routines carry.
auto_form() {
  case $1 in
    auto-sse2) echo AutoSse2 ;; auto-avx2) echo AutoAvx2 ;; auto-avx512) echo AutoAvx512 ;;
  esac
}

# The processor's CPUID bits say that AVX2 exists; only XCR0 says that the
# OS saves the upper halves of the YMM registers on a switch.
check_avx2_start_up() {
  local exe=$1 code
  code=$(routine "$exe" CpuHasAvx2) || { fail "$exe: cannot disassemble CpuHasAvx2"; return; }
  grep -qw cpuid <<<"$code" || fail "$(basename "$exe"): CpuHasAvx2 asks no cpuid"
  grep -qw xgetbv <<<"$code" || { fail "$(basename "$exe"): CpuHasAvx2 never reads XCR0 (xgetbv)"; return; }
  sed -n '/xgetbv/,$p' <<<"$code" | grep -qE '\$0x6,' ||
    fail "$(basename "$exe"): CpuHasAvx2 does not test XCR0's bits 1 and 2 (0x6) after xgetbv"
}

# The compiler that built them (CMake's compiler id and major version: GNU-12).
compiler=${COMPILER:-unknown}
count=0
while read -r name kernel present sources header needs; do
  count=$((count + 1))
  case $kernel in
    scalar) form=Scalar ;; mmx) form=Mmx ;; sse2) form=Sse2 ;; avx2) form=Avx2 ;;
    avx512) form=Avx512 ;;
    auto-sse2 | auto-avx2 | auto-avx512) form=$(auto_form "$kernel") ;;
    *) fail "$name: a kernel this check does not know: $kernel"; continue ;;
  esac
  exe="$bin/$name"
  [ -x "$exe" ] || { fail "$exe is missing"; continue; }
  if [ "${kernel#auto-}" != "$kernel" ]; then
    check_auto_stage "$exe" "$kernel" SpreadFire
    check_auto_stage "$exe" "$kernel" ZoomFire
  else
    check_stage "$exe" "$form" SpreadFire
    check_stage "$exe" "$form" ZoomFire
  fi
  # Exactly one form of each stage is built in.
  check_forms_and_links "$exe" "$form" "$present" Scalar Mmx Sse2 Avx2 Avx512 \
    AutoSse2 AutoAvx2 AutoAvx512
  [ "$needs" = avx2 ] && check_avx2_start_up "$exe"
done < "$list"
[ $count -gt 0 ] || fail "the list of builds $list is empty"

[ $failures -eq 0 ] && echo "all $count executables hold their forms and their links"
exit $((failures > 0))
