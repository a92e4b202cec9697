#!/usr/bin/env bash
# Whole-process speed of a name lookup: `zuzavi -f DB lookup NAME` against
# `snmptranslate -On NAME` over the same MIB modules, interleaved in one run.
# Prints the median wall time of each and the ratio.
#
# usage: bench/interp/lookup_process_bench.sh [BUILD_DIR] [RUNS]
# environment (defaults in brackets):
#   ZUZAVI   the zuzavi program            [BUILD_DIR/bin/zuzavi]
#   MIB_DB   compiled database             [BUILD_DIR/bin/rfc.bin]
#   MIB_DIR  folder of the MIB modules     [BUILD_DIR/bin/Mib Files]
#   MODULES  modules snmptranslate loads   [the modules of MIB_DB, from 1 on]
#   NAME     the name looked up            [ifInOctets.3]
# Exit status 77 when the database or the modules are not there yet.
set -euo pipefail

build=${1:-build}
runs=${2:-51}
zuzavi=${ZUZAVI:-$build/bin/zuzavi}
db=${MIB_DB:-$build/bin/rfc.bin}
mibdir=${MIB_DIR:-$build/bin/Mib Files}
modules=${MODULES:-}
name=${NAME:-ifInOctets.3}

for need in "$zuzavi" "$db"; do
  if [ ! -e "$need" ]; then
    echo "lookup_process_bench: $need not found (build the programs and prepare the program directory first)" >&2
    exit 77
  fi
done
if [ ! -d "$mibdir" ]; then
  echo "lookup_process_bench: MIB folder '$mibdir' not found" >&2
  exit 77
fi
command -v snmptranslate >/dev/null || { echo "lookup_process_bench: snmptranslate not installed" >&2; exit 77; }

# net-snmp reads no configuration of the machine (Debian's turns MIB loading off).
conf=$(mktemp -d)
trap 'rm -rf "$conf"' EXIT
export SNMPCONFPATH=$conf
unset MIBS MIBDIRS SNMP_VARIABLES_FILE NMS_HOME

# snmptranslate loads the modules that were compiled into the database (the
# first entry of its module table is the built-in base, not a module file).
if [ -z "$modules" ]; then
  modules=$("$zuzavi" -f "$db" modulelist | tail -n +2 | paste -sd:)
fi
zuzavi_cmd=("$zuzavi" -f "$db" lookup "$name")
ref_cmd=(snmptranslate -M "$mibdir" -m "$modules" -IR -On "$name")

# Both must give the same identifier before their times mean anything.
ours=$("${zuzavi_cmd[@]}" | awk '{print $1}')
theirs=$("${ref_cmd[@]}" 2>/dev/null)
if [ -z "$ours" ] || [ "$ours" != "$theirs" ]; then
  echo "lookup_process_bench: results differ: zuzavi '$ours', snmptranslate '$theirs'" >&2
  exit 1
fi

# Wall time of one run in microseconds; EPOCHREALTIME costs no process.
elapsed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} ))
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

zfile=$(mktemp) rfile=$(mktemp) bfile=$(mktemp)
trap 'rm -rf "$conf" "$zfile" "$rfile" "$bfile"' EXIT
# The floor: starting and ending a process that does nothing.
floor_cmd=(/bin/true)
for ((i = 0; i < 3; i++)); do elapsed "${zuzavi_cmd[@]}" >/dev/null; elapsed "${ref_cmd[@]}" >/dev/null; done
for ((i = 0; i < runs; i++)); do
  elapsed "${zuzavi_cmd[@]}" >>"$zfile"
  elapsed "${ref_cmd[@]}" >>"$rfile"
  elapsed "${floor_cmd[@]}" >>"$bfile"
done
zmed=$(median <"$zfile")
rmed=$(median <"$rfile")
bmed=$(median <"$bfile")
awk -v z="$zmed" -v r="$rmed" -v b="$bmed" -v n="$runs" -v name="$name" -v m="$modules" 'BEGIN {
  printf "lookup %s, %d runs each, snmptranslate -m %s\n", name, n, m
  printf "  zuzavi -f DB lookup     median %8.0f us\n", z
  printf "  snmptranslate -On       median %8.0f us\n", r
  printf "  /bin/true (start floor) median %8.0f us\n", b
  printf "  ratio                   %8.1fx\n", r / z
}'
