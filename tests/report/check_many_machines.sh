#!/usr/bin/env bash
# The many-machines recipe (docs/many-machines.md) for real: two sshd on
# loopback ports of this host, with host keys of their own and a client key
# made here, stand in for two machines; GNU parallel runs the runner on each
# over ssh and brings each result file back into one folder; emberlux-report
# reads that folder. Loopback only, every step under a time limit, every sshd
# stopped and every file removed when the test ends, however it ends.
#   check_many_machines.sh BIN_DIR
set -u
bin=${1:?usage: check_many_machines.sh BIN_DIR}
sshd=$(command -v sshd || echo /usr/sbin/sshd)
missing=()
[ -x "$sshd" ] || missing+=(sshd)
for tool in ssh ssh-keygen parallel; do command -v $tool >/dev/null || missing+=($tool); done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: missing ${missing[*]}, though CI=true (scripts/install-deps test brings them)"
    exit 1
  fi
  echo "SKIP: missing ${missing[*]}; scripts/install-deps test brings them"
  exit 77
fi

work=$(mktemp -d)
sshd_pids=()
cleanup() {
  for pid in "${sshd_pids[@]}"; do stop "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# As root sshd wants its privilege-separation folder; as another user it runs
# unprivileged and lets only that user in. The folder is the system's (the
# sshd service makes it too) and stays: removed at the end, it would pull it
# from under any other sshd started meanwhile, another run of this test's
# among them.
if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then
  mkdir -p /run/sshd && chmod 0755 /run/sshd
fi
user=$(id -un)

ssh-keygen -q -t ed25519 -N '' -C emberlux-test -f "$work/client_key" || { fail "ssh-keygen"; exit 1; }
cp "$work/client_key.pub" "$work/authorized_keys"
: >"$work/known_hosts"

# Starts an sshd for machine NAME on a free loopback port (another when the
# one tried is taken), in the background under a time limit; sets `port`.
# Its host key goes into the client's known hosts, so the client checks it.
start_sshd() {
  local name=$1 pid tries
  ssh-keygen -q -t ed25519 -N '' -f "$work/$name-host_key" || return 1
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    port=$((20000 + RANDOM % 40000))
    : >"$work/$name-sshd.log"
    # -D: stays in the foreground, a child of ours; -f /dev/null: none of
    # this host's own settings; -E: its log in our folder.
    timeout -k 5 300 "$sshd" -D -f /dev/null -E "$work/$name-sshd.log" \
      -h "$work/$name-host_key" -o ListenAddress=127.0.0.1 -o Port=$port \
      -o AuthorizedKeysFile="$work/authorized_keys" -o StrictModes=no \
      -o PasswordAuthentication=no -o KbdInteractiveAuthentication=no -o UsePAM=no \
      -o PermitRootLogin=prohibit-password -o AllowUsers="$user" \
      -o PidFile=none -o MaxStartups=20 -o LogLevel=VERBOSE </dev/null >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 50); do
      grep -q "Server listening on 127.0.0.1 port $port" "$work/$name-sshd.log" && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    if grep -q "Server listening on 127.0.0.1 port $port" "$work/$name-sshd.log"; then
      sshd_pids+=($pid)
      echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$work/$name-host_key.pub")" >>"$work/known_hosts"
      return 0
    fi
    stop $pid
  done
  return 1
}

# Stops one sshd we started: timeout passes the TERM on to it; should the
# pair not end within five seconds, both are killed.
stop() {
  local pid=$1 child
  child=$(pgrep -P "$pid" 2>/dev/null)
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" $child 2>/dev/null
  wait "$pid" 2>/dev/null
}

# The two machines, by the names ssh knows them by.
machines=(desk laptop)
for name in "${machines[@]}"; do
  start_sshd "$name" || { fail "no sshd for $name: $(tail -3 "$work/$name-sshd.log")"; exit 1; }
  printf 'Host %s\n  HostName 127.0.0.1\n  Port %s\n' "$name" "$port" >>"$work/ssh_config"
done
cat >>"$work/ssh_config" <<CONFIG
Host *
  User $user
  IdentityFile $work/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  ConnectTimeout 10
  ServerAliveInterval 5
  ServerAliveCountMax 3
CONFIG
# The ssh that parallel uses: this configuration only, nothing from ~/.ssh.
printf '#!/bin/sh\nexec ssh -F "%s" "$@"\n' "$work/ssh_config" >"$work/ssh"
chmod +x "$work/ssh"
export PARALLEL_HOME=$work/parallel-home  # parallel's own files, out of the user's home
mkdir -p "$PARALLEL_HOME"

timeout -k 5 30 "$work/ssh" desk true || fail "ssh to desk: $(tail -5 "$work/desk-sshd.log")"
timeout -k 5 30 "$work/ssh" laptop true || fail "ssh to laptop: $(tail -5 "$work/laptop-sshd.log")"

# The recipe of docs/many-machines.md, with two changes for one host playing
# two machines: the runner by its full path (sshd's PATH has not got it), and
# one results folder that both "machines" share (each file is named by its
# label, so each side cats its own).
remote_results=$work/remote-results
mkdir -p "$work/gathered"
set -o pipefail
timeout -k 5 240 parallel --plus --ssh "$work/ssh" -S desk,laptop --nonall --tag \
  "'$bin/emberlux-compare' --dummy --only scalar,sse2 --runs 1 --save '$remote_results' --label {host} >&2 &&
   cat \"\$(ls -t '$remote_results'/{host}-*.json | head -n 1)\"" 2>"$work/parallel.err" |
  awk -F'\t' -v dir="$work/gathered" '{ host = $1; sub(/^[^\t]*\t/, ""); print > (dir "/" host ".json") }'
status=$?
set +o pipefail
[ $status -eq 0 ] || fail "parallel and the gathering: exit $status: $(tail -5 "$work/parallel.err")"

# Each machine's file came back whole, and each sshd let our key in.
for name in "${machines[@]}"; do
  sent=$(ls -t "$remote_results/$name"-*.json 2>/dev/null | head -n 1)
  if [ -z "$sent" ]; then
    fail "$name: the runner saved no file"
  elif ! cmp -s "$sent" "$work/gathered/$name.json"; then
    fail "$name: the gathered file differs from the one the runner saved"
  fi
  grep -q "Accepted publickey for $user from 127.0.0.1" "$work/$name-sshd.log" ||
    fail "$name: its sshd let no one in: $(tail -3 "$work/$name-sshd.log")"
done

# The report over the gathered folder holds both machines: its table, and
# its rows per run by label (the table heads a machine's sets with the first
# label, and both "machines" here are one host, with one machine id).
timeout -k 5 60 "$bin/emberlux-report" "$work/gathered" --csv "$work/runs.csv" >"$work/report.txt" 2>&1 ||
  fail "emberlux-report: $(tail -3 "$work/report.txt")"
grep -q "^Emberlux results: 2 sets" "$work/report.txt" ||
  fail "the report does not have the two sets: $(head -3 "$work/report.txt")"
labels=$(awk -F, 'NR > 1 { print $1 }' "$work/runs.csv" | sort -u | tr '\n' ' ')
[ "$labels" = "desk laptop " ] || fail "the report's runs are labelled \"$labels\", not desk and laptop"

# Nothing of ours is left running.
for pid in "${sshd_pids[@]}"; do stop "$pid"; done
sshd_pids=()
left=$(pgrep -f -- "$work/" | tr '\n' ' ')
[ -z "$left" ] || fail "still running: $left"

if [ $failures -eq 0 ]; then
  echo "many machines over ssh: all checks passed"
  exit 0
fi
echo "many machines over ssh: $failures check(s) failed"
exit 1
