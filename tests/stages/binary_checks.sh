# What the checks of the executables on every processor share, sourced by
# check_binaries.sh (x86-64), check_arm_binaries.sh and check_riscv_binaries.sh
# after they have set $nm and $objdump (the cross tools, or the native ones).
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The builds, as the build configuration lists them (one per line: name
# kernel present sources header needs).
list=${BUILDS_LIST:?BUILDS_LIST names the list of builds, generated/builds.txt in the build tree}

# The disassembly of one routine, found by its (demangled) name. A failed or
# empty disassembly is an error: no instructions would pass every check.
routine() {
  local exe=$1 name=$2 symbols symbol listing code
  symbols=$("$nm" "$exe") || { echo "$nm failed on $exe" >&2; return 1; }
  symbol=$(awk -v n="$name" '$3 ~ n {print $3; exit}' <<<"$symbols")
  [ -n "$symbol" ] || { echo "no symbol $name in $exe" >&2; return 1; }
  listing=$("$objdump" -d --no-show-raw-insn --disassemble="$symbol" "$exe") ||
    { echo "$objdump failed on $symbol in $exe" >&2; return 1; }
  code=$(awk '/^ +[0-9a-f]+:/' <<<"$listing")
  [ -n "$code" ] || { echo "no instructions disassembled for $symbol in $exe" >&2; return 1; }
  printf '%s\n' "$code"
}

# check_forms_and_links EXE FORM PRESENT OTHER...: exactly one form of each
# stage is built in (FORM, none of the OTHER forms), and only a presenting
# build references SDL_UpperBlit and SDL_Flip. A failed or empty symbol
# listing fails: no symbol at all would pass both checks.
check_forms_and_links() {
  local exe=$1 form=$2 present=$3 symbols undefined other call
  shift 3
  symbols=$("$nm" "$exe") || { fail "$nm failed on $exe"; return; }
  for other in "$@"; do
    [ "$other" = "$form" ] && continue
    grep -qE "(SpreadFire|ZoomFire)$other" <<<"$symbols" && fail "$exe also holds the $other form"
  done
  undefined=$("$nm" -D --undefined-only "$exe") || { fail "$nm -D failed on $exe"; return; }
  [ -n "$undefined" ] || { fail "$exe lists no undefined dynamic symbols"; return; }
  for call in SDL_UpperBlit SDL_Flip; do
    if [ "$present" = 1 ]; then
      grep -qw "$call" <<<"$undefined" || fail "$exe does not reference $call"
    else
      grep -qw "$call" <<<"$undefined" && fail "$exe references $call"
    fi
  done
}
