#!/usr/bin/env bash
# Checks the 64-bit ARM executables themselves, with binutils (the cross
# tools on x86-64, the native ones on an ARM machine):
#  - the NEON forms use the v registers, the SVE forms the z and p registers
#    with WHILELO predicates only, the scalar forms no vector or
#    floating-point register at all (the compiler's vectors would show here);
#  - the compiler's forms use what their compiler made of each loop (none,
#    NEON or SVE registers), as docs/compiler-forms.md tells;
#  - no code but the SVE forms (the compiler's too) holds an SVE instruction;
#  - only the presenting builds reference SDL_UpperBlit and SDL_Flip.
set -u
bin=${1:?usage: check_arm_binaries.sh BIN_DIR [OBJDUMP] [NM]}
objdump=${2:-objdump}
nm=${3:-nm}
source "$(dirname "${BASH_SOURCE[0]}")/binary_checks.sh"

# v0.16b and the like, or a q, d, s, h or b view of the same registers.
vector='\bv[0-9]+\.|\b[qdshb][0-9]+\b'
# SVE, for awk (which has no \b): an operand that is a z register (z0.b,
# {z1.b ...) or a predicate register (p0/z, p0.h, p0, ...), or a mnemonic of
# SVE's that takes x registers only (INCH, CNTB, ADDVL ...).
scalable_operand='[[:space:],{]z[0-9]+\.|[[:space:],{]p[0-9]+(/[zm]|\.[bhsd]|,|$)'
scalable_mnemonic='^([su]q)?(inc|dec|cnt)[bhwd]$|^(addvl|addpl|rdvl|while(l[eost]|h[is])|ptrues?|pfalse|setffr|rdffr)$'

check_stage() {
  local exe=$1 form=$2 stage=$3 code
  code=$(routine "$exe" "${stage}${form}") || { fail "$exe: cannot disassemble ${stage}${form}"; return; }
  local where="$(basename "$exe"): ${stage}${form}"
  case $form in
    Scalar)
      grep -qE "$vector" <<<"$code" && fail "$where uses vector registers" ;;
    Neon)
      grep -qE '\bv[0-9]+\.(16b|8b|8h)' <<<"$code" || fail "$where uses no v register"
      # v8-v15 belong to the caller.
      grep -qE '\b(v|q|d)(8|9|1[0-5])\b' <<<"$code" && fail "$where touches v8-v15" ;;
    Sve)
      grep -qE '\bz[0-9]+\.[bh]\b' <<<"$code" || fail "$where uses no z register"
      grep -qw whilelo <<<"$code" || fail "$where makes no WHILELO predicate"
      # Every load and store is governed by a WHILELO predicate, which ends
      # inside the band: an all-true one would run past it in the last step.
      grep -qE '\bptrue' <<<"$code" && fail "$where makes an all-true predicate"
      # The low halves of z8-z15 (v8-v15) belong to the caller.
      grep -qE '\b(z|v|q|d)(8|9|1[0-5])\b' <<<"$code" && fail "$where touches z8-z15" ;;
  esac
}

# The compiler's forms (auto-neon, auto-sve): what the compiler put in each
# routine, as docs/compiler-forms.md tells from its optimisation report:
# none (the loop left scalar), neon (v registers) or sve (z registers). A
# compiler not in the table is only held to its set (no SVE in auto-neon).
auto_registers() {
  case "$1 $2 $3" in
    "GNU-12 auto-neon SpreadFire" | "GNU-12 auto-sve SpreadFire") echo none ;;
    # GCC 12 finds no SVE loop here either: its 8-byte NEON vectors.
    "GNU-12 auto-neon ZoomFire" | "GNU-12 auto-sve ZoomFire") echo neon ;;
    *) echo unknown ;;
  esac
}

check_auto_stage() {
  local exe=$1 kernel=$2 form=$3 stage=$4 code widest
  code=$(routine "$exe" "${stage}${form}") || { fail "$exe: cannot disassemble ${stage}${form}"; return; }
  local where="$(basename "$exe"): ${stage}${form} (${compiler})"
  widest=$(auto_registers "$compiler" "$kernel" "$stage")
  case $widest in
    none) grep -qE "$vector|\bz[0-9]+\." <<<"$code" && fail "$where uses vector registers, where the compiler left it scalar" ;;
    neon)
      grep -qE '\bv[0-9]+\.[0-9]*[bhsd]' <<<"$code" || fail "$where uses no v register"
      grep -qE '\bz[0-9]+\.' <<<"$code" && fail "$where uses z registers, where the compiler made NEON" ;;
    sve) grep -qE '\bz[0-9]+\.' <<<"$code" || fail "$where uses no z register" ;;
  esac
}

# SVE instructions anywhere in an executable but in the SVE forms: the
# compiler's own code must run on a processor that has NEON only.
check_no_stray_sve() {
  local exe=$1 listing stray
  listing=$("$objdump" -d --no-show-raw-insn "$exe") || { fail "$objdump failed on $exe"; return; }
  stray=$(awk -v operand="$scalable_operand" -v mnemonic="$scalable_mnemonic" '
      /^[0-9a-f]+ <.*>:$/ { routine = $2; sub(/:$/, "", routine); next }
      /^ +[0-9a-f]+:/ && ($0 ~ operand || $2 ~ mnemonic) && routine !~ /(SpreadFire|ZoomFire)(Auto)?Sve/ {
        print routine ": " $0
      }
    ' <<<"$listing" | head -3)
  [ -z "$stray" ] || fail "$(basename "$exe") has SVE instructions outside the SVE forms: $stray"
}

# The compiler that built them (CMake's compiler id and major version).
compiler=${COMPILER:-unknown}
count=0
while read -r name kernel present sources header needs; do
  count=$((count + 1))
  case $kernel in
    scalar) form=Scalar ;; neon) form=Neon ;; sve) form=Sve ;;
    auto-neon) form=AutoNeon ;; auto-sve) form=AutoSve ;;
    *) fail "$name: a kernel this check does not know: $kernel"; continue ;;
  esac
  exe="$bin/$name"
  [ -x "$exe" ] || { fail "$exe is missing"; continue; }
  if [ "${kernel#auto-}" != "$kernel" ]; then
    check_auto_stage "$exe" "$kernel" "$form" SpreadFire
    check_auto_stage "$exe" "$kernel" "$form" ZoomFire
  else
    check_stage "$exe" "$form" SpreadFire
    check_stage "$exe" "$form" ZoomFire
  fi
  # Exactly one form of each stage is built in, and no x86 form at all.
  check_no_stray_sve "$exe"
  check_forms_and_links "$exe" "$form" "$present" Scalar Neon Sve AutoNeon AutoSve Mmx Sse2 Avx2
done < "$list"
[ $count -gt 0 ] || fail "the list of builds $list is empty"

[ $failures -eq 0 ] && echo "all $count ARM executables hold their forms and their links"
exit $((failures > 0))
