#!/usr/bin/env bash
# scripts/install-deps asks, for each job, for what that job's builds and
# tests need and nothing more, runs apt-get update once and only when
# something is missing. apt-get, dpkg-query, id and uname are stand-ins on a
# PATH of their own here: nothing is installed.
set -u
script=${1:?usage: check_install_deps.sh INSTALL_DEPS}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
# dpkg-query: installed are the packages named in $INSTALLED ("all": every one);
# $STATES gives others the status dpkg gives a package that it knows but that
# is not (wholly) installed, as PACKAGE:WANT,ERROR,STATE words ("cmake:unknown,
# ok,not-installed"), with exit status 0 as dpkg-query has then.
cat >"$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
p=${!#}
for entry in ${STATES:-}; do
  if [ "${entry%%:*}" = "$p" ]; then
    status=${entry#*:}
    echo "${status//,/ }"
    exit 0
  fi
done
[ "$INSTALLED" = all ] || [[ " $INSTALLED " == *" $p "* ]] || exit 1
echo "install ok installed"
STUB
# apt-get: one line per call in $APT_LOG.
printf '#!/usr/bin/env bash\necho "$*" >>"$APT_LOG"\n' >"$stubs/apt-get"
printf '#!/usr/bin/env bash\necho 0\n' >"$stubs/id"   # root: no sudo
printf '#!/usr/bin/env bash\necho "$MACHINE"\n' >"$stubs/uname"
chmod +x "$stubs"/*
# The shell and the one other command the set-up runs; nothing else of the
# host's is on its PATH, so whether an emulator is installed is the test's to say.
ln -s "$BASH" "$stubs/bash"
ln -s "$(command -v grep)" "$stubs/grep"

# Runs the set-up for JOB on MACHINE (uname -m) with INSTALLED; the calls to
# apt-get land in $calls, the packages asked for in $asked.
run() {
  export INSTALLED=$2 MACHINE=${3:-x86_64} APT_LOG=$stubs/apt.log STATES=${STATES:-}
  rm -f "$APT_LOG"
  PATH=$stubs "$BASH" "$script" $1 >/dev/null 2>"$stubs/err"
  status=$?
  calls=$(cat "$APT_LOG" 2>/dev/null)
  asked=" $(grep '^install' <<<"$calls" | sed 's/^install -y -qq --no-install-recommends //') "
}

# What each job needs, and for what. A job asks for its own packages and
# those of the jobs it builds on: package builds on compare, test on package.
needs=(
  # job     package                      what needs it
  "compare  g++                          the compiler"
  "compare  cmake                        the build"
  "compare  make                         the build"
  "compare  pkg-config                   finding SDL 1.2"
  "compare  libsdl1.2-dev                the builds' SDL 1.2 (no development package there)"
  "compare  nlohmann-json3-dev           the runner's JSON (CMake requires it)"
  "compare  libboost-dev                 the statistics' t distribution (CMake requires it)"
  "compare  xvfb                         the runner's own display"
  "compare  xauth                        xvfb-run"
  "package  libbenchmark-dev             emberlux-bench, which the package holds"
  "package  dpkg-dev                     dpkg-shlibdeps, for the package's dependencies"
  "package  file                         cpack's look at the binaries"
  "test     libgtest-dev                 the GoogleTest programs (without it none registers)"
  "test     binutils                     objdump and nm of the disassembly checks"
  "test     x11-utils                    xwininfo of the window test"
  "test     x11-apps                     xwd of the window test"
  "test     imagemagick                  the window test's screenshot"
  "test     valgrind                     memcheck and the instruction counts"
  "test     lintian                      the package check"
  "test     man-db                       the installed manual pages"
  "test     libsdl1.2-compat             the compatibility layer's runs (without it they never register)"
  "test     chromium                     the report's page in a real browser"
  "test     jq                           the page test's medians from the files"
  "test     parallel                     the many-machines recipe"
  "test     openssh-server               the recipe's two machines"
  "test     hyperfine                    scripts/bench-report's timing of the report"
  "test-x86 g++-aarch64-linux-gnu        the ARM cross build"
  "test-x86 binutils-aarch64-linux-gnu   the ARM disassembly checks"
  "test-x86 qemu-user                    the ARM and RISC-V tests' emulator"
  "test-x86 g++-riscv64-linux-gnu          the RISC-V cross build"
  "test-x86 binutils-riscv64-linux-gnu     the RISC-V disassembly checks"
  "test-x86 googletest                     GoogleTest's sources, built for RISC-V"
)
# Which of those a job asks for, on MACHINE.
wanted() {
  local job=$1 machine=$2 entry j p
  for entry in "${needs[@]}"; do
    read -r j p _ <<<"$entry"
    case $job:$j in
      compare:compare | package:compare | package:package | test:compare | test:package | test:test)
        echo "$p" ;;
      test:test-x86) [ "$machine" = x86_64 ] && echo "$p" ;;
    esac
  done
}
why() { for entry in "${needs[@]}"; do read -r _ p w <<<"$entry"; [ "$p" = "$1" ] && echo "$w"; done; }
every=$(for entry in "${needs[@]}"; do read -r _ p _ <<<"$entry"; echo "$p"; done)

for machine in x86_64 aarch64; do
  for job in compare package test ""; do
    name="${job:-no job} on $machine"
    run "$job" "" "$machine"
    want=$(wanted "${job:-test}" "$machine")
    [ $status -eq 0 ] || fail "$name: exit $status: $(cat "$stubs/err")"
    [ "$(grep -c '^update' <<<"$calls")" -eq 1 ] || fail "$name: apt-get update not run exactly once"
    [ "$(head -1 <<<"$calls" | cut -d' ' -f1)" = update ] || fail "$name: update is not first"
    for p in $want; do
      [[ $asked == *" $p "* ]] || fail "$name: does not install $p ($(why "$p"))"
    done
    for p in $every; do
      grep -qx "$p" <<<"$want" && continue
      [[ $asked == *" $p "* ]] && fail "$name: installs $p, which it does not need"
    done
  done
done

# Either emulator package will do: with qemu-aarch64-static and
# qemu-riscv64-static there (qemu-user-static), no qemu-user; with only the
# first, qemu-user still, for qemu-riscv64.
printf '#!/bin/true\n' >"$stubs/qemu-aarch64-static"
chmod +x "$stubs/qemu-aarch64-static"
run test ""
[[ $asked == *" qemu-user "* ]] || fail "with qemu-aarch64-static alone there, no qemu-user"
cp "$stubs/qemu-aarch64-static" "$stubs/qemu-riscv64-static"
run test ""
[[ $asked == *" qemu-user "* ]] && fail "installs qemu-user beside qemu-aarch64-static and qemu-riscv64-static"
[[ $asked == *" g++-aarch64-linux-gnu "* ]] || fail "with the static emulators there, no cross compiler"
rm "$stubs/qemu-aarch64-static" "$stubs/qemu-riscv64-static"

# Everything there: no apt-get at all.
for job in compare package test; do
  run $job all
  [ $status -eq 0 ] && [ -z "$calls" ] || fail "$job: with everything installed, apt-get ran: $calls"
done
# The compatibility layer's development package stands for the classic one.
run compare "libsdl1.2-compat-dev"
[[ $asked == *" libsdl1.2-dev "* ]] && fail "installs libsdl1.2-dev beside libsdl1.2-compat-dev"
[[ $asked == *" cmake "* ]] || fail "with only the layer there, cmake is not installed"
# Only what is missing.
run compare "g++ cmake"
[[ $asked == *" cmake "* || $asked == *" g++ "* ]] && fail "installs what is already there: $asked"
# Known to dpkg but not installed, or not wholly: each one installed again,
# and only those.
STATES="cmake:unknown,ok,not-installed g++:deinstall,ok,config-files \
make:install,ok,half-installed xvfb:install,ok,unpacked"
run compare all
for p in cmake g++ make xvfb; do
  for entry in $STATES; do
    [ "${entry%%:*}" = "$p" ] && said=${entry#*:}
  done
  [[ $asked == *" $p "* ]] || fail "$p counted as installed, which dpkg says is ${said//,/ }"
done
[ "$(wc -w <<<"$asked")" -eq 4 ] || fail "beside those four, installs what is there: $asked"
# The layer's development package known but not installed: the classic one is needed.
STATES="libsdl1.2-compat-dev:unknown,ok,not-installed"
run compare ""
[[ $asked == *" libsdl1.2-dev "* ]] || fail "a not-installed libsdl1.2-compat-dev stands for the classic one"
STATES=""
run nonsense ""
[ $status -eq 2 ] && [ -z "$calls" ] || fail "an unknown job is not refused"

[ $failures -eq 0 ] && echo "install-deps: all checks passed"
[ $failures -eq 0 ]
