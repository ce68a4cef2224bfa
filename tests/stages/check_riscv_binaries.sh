#!/usr/bin/env bash
# Checks the 64-bit RISC-V executables themselves, with binutils (the cross
# tools on x86-64, the native ones on a RISC-V machine):
#  - the scalar builds hold no vector instruction anywhere (the compiler's
#    vectors would show here, and such a build must run without V);
#  - the RVV builds hold vector instructions in their two stage forms and
#    nowhere else, so that everything before the start-up check for V runs
#    on a processor without it; the compiler's RVV form in the routines its
#    compiler vectorised, and nowhere else;
#  - only the presenting builds reference SDL_UpperBlit and SDL_Flip.
set -u
bin=${1:?usage: check_riscv_binaries.sh BIN_DIR [OBJDUMP] [NM]}
objdump=${2:-objdump}
nm=${3:-nm}
source "$(dirname "${BASH_SOURCE[0]}")/binary_checks.sh"

# The routines of one executable that hold a vector instruction (a mnemonic
# starting with v, or a v register among the operands), demangled, joined by
# commas. A failed or empty disassembly is an error: no instructions would pass
# every check below.
vector_routines() {
  local exe=$1 listing
  listing=$("$objdump" -d -C --no-show-raw-insn "$exe") || { echo "$objdump failed on $exe" >&2; return 1; }
  grep -qE '^ +[0-9a-f]+:' <<<"$listing" || { echo "nothing disassembled in $exe" >&2; return 1; }
  awk '/^[0-9a-f]+ <.*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name) }
       /^ +[0-9a-f]+:/ {
         if ($2 ~ /^v/ || $0 ~ /[\t ,(]v[0-9]+([,)]|$)/) print name
       }' <<<"$listing" | sed 's/(.*//' | sort -u | paste -sd, -
}

# The compiler that built them (CMake's compiler id and major version).
compiler=${COMPILER:-unknown}
# The routines of the compiler's RVV form that its compiler vectorised, as
# docs/compiler-forms.md tells: GCC 12 vectorises nothing for V (both loops
# stay scalar). A compiler not listed may vectorise either routine or none.
auto_rvv_routines() {
  case $1 in
    GNU-12) echo "" ;;
    *) echo any ;;
  esac
}

count=0
while read -r name kernel present sources header needs; do
  count=$((count + 1))
  case $kernel in
    scalar) want="" form=Scalar ;;
    rvv) want=SpreadFireRvv,ZoomFireRvv form=Rvv ;;
    auto-rvv) want=$(auto_rvv_routines "$compiler") form=AutoRvv ;;
    *) fail "$name: a kernel this check does not know: $kernel"; continue ;;
  esac
  exe="$bin/$name"
  [ -x "$exe" ] || { fail "$exe is missing"; continue; }
  got=$(vector_routines "$exe") || { fail "$exe: cannot disassemble"; continue; }
  if [ "$want" = any ]; then
    # Only the form's own routines may hold vector instructions.
    [[ "$got" =~ ^((SpreadFireAutoRvv|ZoomFireAutoRvv),?)*$ ]] ||
      fail "$name: vector instructions outside its stage routines: $got ($compiler)"
  else
    [ "$got" = "$want" ] ||
      fail "$name: vector instructions in: ${got:-nothing} (expected: ${want:-nothing}; $compiler)"
  fi
  # Exactly one form of each stage is built in, and no other processor's.
  check_forms_and_links "$exe" "$form" "$present" Scalar Rvv AutoRvv Neon Sve Mmx Sse2 Avx2
done < "$list"
[ $count -gt 0 ] || fail "the list of builds $list is empty"

[ $failures -eq 0 ] && echo "all $count RISC-V executables hold their forms and their links"
exit $((failures > 0))
