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
#   MODULES  modules snmptranslate loads   [ALL: every module of MIB_DIR]
#   NAME     the name looked up            [ifInOctets.3]
# Exit status 77 when the database or the modules are not there yet.
set -euo pipefail

build=${1:-build}
runs=${2:-51}
zuzavi=${ZUZAVI:-$build/bin/zuzavi}
db=${MIB_DB:-$build/bin/rfc.bin}
mibdir=${MIB_DIR:-$build/bin/Mib Files}
modules=${MODULES:-ALL}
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

zuzavi_cmd=("$zuzavi" -f "$db" lookup "$name")
ref_cmd=(snmptranslate -M "$mibdir" -m "$modules" -On "$name")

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

zfile=$(mktemp) rfile=$(mktemp)
trap 'rm -rf "$conf" "$zfile" "$rfile"' EXIT
for ((i = 0; i < 3; i++)); do elapsed "${zuzavi_cmd[@]}" >/dev/null; elapsed "${ref_cmd[@]}" >/dev/null; done
for ((i = 0; i < runs; i++)); do
  elapsed "${zuzavi_cmd[@]}" >>"$zfile"
  elapsed "${ref_cmd[@]}" >>"$rfile"
done
zmed=$(median <"$zfile")
rmed=$(median <"$rfile")
awk -v z="$zmed" -v r="$rmed" -v n="$runs" -v name="$name" -v m="$modules" 'BEGIN {
  printf "lookup %s, %d runs each, snmptranslate modules: %s\n", name, n, m
  printf "  zuzavi -f DB lookup     median %8.0f us\n", z
  printf "  snmptranslate -On       median %8.0f us\n", r
  printf "  ratio                   %8.1fx\n", r / z
}'
