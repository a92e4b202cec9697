#!/usr/bin/env bash
# Start-up of the whole program on a large database: time from the process's
# start to the first painted main window (oidscope --startup-time), the
# process's wall time and its peak memory (maximum resident set size), as
# medians over several runs under Xvfb.
#
#   bench/gui/startup_bench.sh [BUILD_DIR] [RUNS]     (default: build, 9)
#
# Each configuration runs the program with a private program directory in
# which the database is "user.bin" (the file start-up loads):
#   user.bin       the installed database loaded at start-up (everyday modules)
#   rfc.bin        the installed database of every standard module
#   generated-50k  a generated database of 50,000 nodes (gui_tree_bench --write-db)
# The local host is 127.0.0.1 inside a network namespace of the benchmark's
# own, with an snmpd answering on 127.0.0.1:161, so the start-up probe of the
# local host gets its answer as on an operator's machine that runs an agent;
# one more configuration shows the start-up without any agent, where the
# host's refusal of the SNMP port ends the probe at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ "${1:-}" = "--inside" ]; then
  # In the private network namespace: $2 build dir, $3 runs, $4 work folder.
  build=$2 runs=$3 work=$4
  ip link set lo up
  conf=$work/snmpd.conf
  cat >"$conf" <<CONF
agentAddress udp:127.0.0.1:161
rocommunity public 127.0.0.1
CONF
  mkdir -p "$work/snmpd-state" "$work/empty-conf"
  /usr/sbin/snmpd -f -Lf "$work/snmpd.log" -C -c "$conf" -p "$work/snmpd.pid" \
    --persistentDir="$work/snmpd-state" &
  agent=$!
  trap 'kill "$agent" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    if SNMPCONFPATH="$work/empty-conf" snmpget -v1 -c public -t 0.2 -r 0 127.0.0.1 .1.3.6.1.2.1.1.2.0 >/dev/null 2>&1; then
      break
    fi
    sleep 0.1
  done

  one_config() {  # name database agent(yes/no) runs
    local name=$1 db=$2 withAgent=$3 n=$4 home=$work/home-$1
    mkdir -p "$home/config"
    cp "$db" "$home/user.bin"
    # Its definitions file too, as installed (read on a worker at start-up).
    if [ -f "$db.defs" ]; then cp "$db.defs" "$home/user.bin.defs"; else rm -f "$home/user.bin.defs"; fi
    if [ "$withAgent" = no ]; then kill "$agent" 2>/dev/null || true; wait "$agent" 2>/dev/null || true; fi
    local startup=() wall=() rss=()
    for _ in $(seq "$n"); do
      rm -f "$home/Options.Dat" "$home/IntFiles.Dat"
      local out
      out=$(OIDSCOPE_HOME="$home" OIDSCOPE_LOCAL_HOST=127.0.0.1 XDG_CONFIG_HOME="$home/config" \
        /usr/bin/time -f "time %e %M" "$build/bin/oidscope" --startup-time --no-splash 2>&1 | grep -E "^(startup_ms|time) ")
      startup+=("$(echo "$out" | awk '/^startup_ms/ {print $2}')")
      wall+=("$(echo "$out" | awk '/^time/ {print $2 * 1000}')")
      rss+=("$(echo "$out" | awk '/^time/ {print $3 / 1024}')")
    done
    median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
    printf '%-24s runs %2d  start-to-window median %7.1f ms  process wall median %7.1f ms  peak RSS median %6.1f MB\n' \
      "$name" "$n" "$(median "${startup[@]}")" "$(median "${wall[@]}")" "$(median "${rss[@]}")"
  }

  one_config "user.bin (agent)" "$build/bin/user.bin" yes "$runs"
  one_config "rfc.bin (agent)" "$build/bin/rfc.bin" yes "$runs"
  one_config "generated-50k (agent)" "$work/generated-50k.bin" yes "$runs"
  one_config "rfc.bin (no agent)" "$build/bin/rfc.bin" no 3
  exit 0
fi

build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-9}
for needed in "$build/bin/oidscope" "$build/bin/user.bin" "$build/bin/rfc.bin" "$build/bench/gui_tree_bench"; do
  [ -e "$needed" ] || { echo "startup_bench: $needed is missing" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/gui_tree_bench" --write-db "$work/generated-50k.bin" 50000 >/dev/null
echo "startup_bench: $(nproc) cores, $runs runs per configuration"
# A network namespace of our own: only its loopback exists, nothing leaves it.
unshare -n xvfb-run -a -s "-screen 0 1280x800x24" "$here/startup_bench.sh" --inside "$build" "$runs" "$work"
