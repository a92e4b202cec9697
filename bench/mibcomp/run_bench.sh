#!/usr/bin/env bash
# Whole-process timings of the MIB tools against their net-snmp counterparts
# over the same modules, each pair alternating in one run so both see the
# same machine state. Prints the median of each and the ratio ours/theirs.
#
#   bench/mibcomp/run_bench.sh PROGRAM_DIR [RUNS]
#
# Goals: mibcomp of IF-MIB <= 0.5x snmptranslate -m IF-MIB; rivirir building
# rfc.bin <= 0.5x snmptranslate -m ALL; zuzavi lookup >= 50x faster than
# snmptranslate -m ALL.
set -euo pipefail
bin=$(cd "${1:?program directory}" && pwd)
runs=${2:-31}
mibdir="$bin/Mib Files"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/snmpconf"
export SNMPCONFPATH="$work/snmpconf" MIBS= MIBDIRS=

for f in mibcomp rivirir zuzavi; do
  [ -x "$bin/$f" ] || { echo "run_bench: $bin/$f is not built" >&2; exit 1; }
done
[ -f "$mibdir/IF-MIB.my" ] && [ -f "$bin/rfc.bin" ] || { echo "run_bench: prepare the program directory first" >&2; exit 1; }

# rfc.bin's list as the Compiler page writes it, in the MIB folder.
list="$mibdir/bench-rfc.lst"
{ printf '%s\r\n' "$mibdir/rfc1213.int"
  while IFS= read -r l; do [ -n "$l" ] && printf '%s\r\n' "$mibdir/${l%.*}.int"; done < "$mibdir/rfc.lst"
} > "$list"
trap 'rm -rf "$work" "$list"' EXIT

now() { date +%s%N; }
# time_ns COMMAND...: wall time of one run in nanoseconds; output discarded.
time_ns() {
  local t0 t1
  t0=$(now)
  "$@" >/dev/null 2>&1 || true
  t1=$(now)
  echo $((t1 - t0))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

compare() {  # label, then ours and theirs as two arrays named by $2 and $3
  local label=$1; local -n ours=$2; local -n theirs=$3
  local a="$work/a" b="$work/b"
  : > "$a"; : > "$b"
  "${ours[@]}" >/dev/null 2>&1 || true      # warm the page cache for both
  "${theirs[@]}" >/dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    time_ns "${ours[@]}" >> "$a"
    time_ns "${theirs[@]}" >> "$b"
  done
  local ma mb
  ma=$(median < "$a"); mb=$(median < "$b")
  awk -v l="$label" -v a="$ma" -v b="$mb" -v n="$runs" 'BEGIN {
    printf "%-34s ours %8.2f ms   net-snmp %8.2f ms   ours/theirs %.3f   (%d runs each)\n", l, a/1e6, b/1e6, a/b, n }'
}

# CPU time of the same pairs (perf's task-clock, mean of RUNS), which leaves
# out the cost of starting a process that this machine adds to both sides.
cpu() {  # label, ours array, theirs array
  command -v perf >/dev/null 2>&1 || return 0
  local label=$1; local -n ours=$2; local -n theirs=$3
  local a b
  a=$(perf stat -x, -e task-clock -r "$runs" "${ours[@]}" 2>&1 >/dev/null | awk -F, '/task-clock/ {print $1}' || true)
  b=$(perf stat -x, -e task-clock -r "$runs" "${theirs[@]}" 2>&1 >/dev/null | awk -F, '/task-clock/ {print $1}' || true)
  [ -n "$a" ] && [ -n "$b" ] || return 0
  awk -v l="$label" -v a="$a" -v b="$b" 'BEGIN {
    printf "%-34s ours %8.2f ms   net-snmp %8.2f ms   ours/theirs %.3f   (CPU time)\n", l, a, b, a/b }'
}

cd "$work"
mibcomp_cmd=("$bin/mibcomp" -o "$work/IF-MIB.int" "$mibdir/IF-MIB.my")
translate_if=(snmptranslate -M "$mibdir" -m IF-MIB -On ifDescr)
compare "mibcomp IF-MIB" mibcomp_cmd translate_if
cpu "mibcomp IF-MIB" mibcomp_cmd translate_if

rivirir_cmd=("$bin/rivirir" "$list" "$work/rfc.bin")
translate_all=(snmptranslate -M "$mibdir" -m ALL -On sysDescr.0)
compare "rivirir rfc.bin" rivirir_cmd translate_all
cpu "rivirir rfc.bin" rivirir_cmd translate_all

lookup_cmd=("$bin/zuzavi" -f "$bin/rfc.bin" lookup sysDescr.0)
compare "zuzavi lookup sysDescr.0" lookup_cmd translate_all
cpu "zuzavi lookup sysDescr.0" lookup_cmd translate_all
true_cmd=(/bin/true)
compare "process start (/bin/true), for scale" true_cmd true_cmd
