#!/usr/bin/env bash
# scripts/install-deps asks for what each job needs and nothing more, runs
# apt-get update once and only when something is missing. apt-get, dpkg-query
# and id are stand-ins on PATH here: nothing is installed.
set -u
script=${1:?usage: check_install_deps.sh INSTALL_DEPS}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
# dpkg-query: installed are the packages named in $INSTALLED ("all": every one).
cat >"$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
p=${!#}
[ "$INSTALLED" = all ] || [[ " $INSTALLED " == *" $p "* ]] || exit 1
echo "install ok installed"
STUB
# apt-get: one line per call in $APT_LOG.
printf '#!/usr/bin/env bash\necho "$*" >>"$APT_LOG"\n' >"$stubs/apt-get"
printf '#!/usr/bin/env bash\necho 0\n' >"$stubs/id"   # root: no sudo
chmod +x "$stubs"/*

# Runs the set-up for JOB with INSTALLED; the calls to apt-get land in $calls.
run() {
  export INSTALLED=$2 APT_LOG=$stubs/apt.log
  rm -f "$APT_LOG"
  PATH=$stubs:$PATH bash "$script" $1 >/dev/null 2>"$stubs/err"
  status=$?
  calls=$(cat "$APT_LOG" 2>/dev/null)
  asked=" $(grep '^install' <<<"$calls" | sed 's/^install -y -qq --no-install-recommends //') "
}

build="g++ cmake make pkg-config libsdl1.2-dev xvfb"
testing="libgtest-dev libbenchmark-dev valgrind imagemagick x11-apps lintian chromium jq parallel openssh-server"
packing="dpkg-dev file libbenchmark-dev"
#       job      must ask for              must not ask for
cross="g++-aarch64-linux-gnu binutils-aarch64-linux-gnu"
cases=("compare  $build                    ;$testing dpkg-dev file $cross"
       "package  $build $packing           ;libgtest-dev valgrind imagemagick x11-apps lintian chromium jq parallel openssh-server $cross"
       "test     $build $testing $packing  ;"
       "-        $build $testing           ;")   # no job named: everything
for c in "${cases[@]}"; do
  job=$(awk '{print $1}' <<<"$c"); [ "$job" = - ] && job=""
  want=${c#* }; want=${want%;*}; unwanted=${c#*;}
  run "$job" ""
  [ $status -eq 0 ] || fail "${job:-no job}: exit $status: $(cat "$stubs/err")"
  [ "$(grep -c '^update' <<<"$calls")" -eq 1 ] || fail "${job:-no job}: apt-get update not run exactly once"
  [ "$(head -1 <<<"$calls" | cut -d' ' -f1)" = update ] || fail "${job:-no job}: update is not first"
  for p in $want; do [[ $asked == *" $p "* ]] || fail "${job:-no job}: does not install $p"; done
  for p in $unwanted; do [[ $asked == *" $p "* ]] && fail "${job:-no job}: installs $p"; done
done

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
run nonsense ""
[ $status -eq 2 ] && [ -z "$calls" ] || fail "an unknown job is not refused"

[ $failures -eq 0 ] && echo "install-deps: all checks passed"
[ $failures -eq 0 ]
