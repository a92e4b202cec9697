#!/usr/bin/env bash
# Whole-process time to make a Prometheus SNMP exporter module for ifTable,
# ifXTable and hrStorageTable: `zuzavi -f DB prometheus NAME OBJECTS` against
# `prometheus-snmp-generator generate` for a generator.yml of the same walk
# and lookups over the MIB folder's modules, interleaved in one run. Prints
# the median wall time of each and the ratio.
#
# usage: bench/prom/prom_export_bench.sh [BUILD_DIR] [RUNS]
# environment (defaults in brackets):
#   ZUZAVI   the zuzavi program            [BUILD_DIR/bin/zuzavi]
#   MIB_DB   compiled database             [BUILD_DIR/bin/rfc.bin]
#   MIB_DIR  folder of the MIB modules     [BUILD_DIR/bin/Mib Files]
# hrStorageTable is left out (and the line says so) when the database has no
# HOST-RESOURCES-MIB. Exit status 77 when a program or the database is missing.
set -euo pipefail

build=${1:-build}
runs=${2:-21}
zuzavi=${ZUZAVI:-$build/bin/zuzavi}
db=${MIB_DB:-$build/bin/rfc.bin}
mibdir=${MIB_DIR:-$build/bin/Mib Files}

for need in "$zuzavi" "$db" "$mibdir"; do
  if [ ! -e "$need" ]; then
    echo "prom_export_bench: $need not found (build the programs and prepare the program directory first)" >&2
    exit 77
  fi
done
command -v prometheus-snmp-generator >/dev/null ||
  { echo "prom_export_bench: prometheus-snmp-generator not installed (scripts/install_deps.sh)" >&2; exit 77; }

# The runs happen in a folder of their own (the generator reads and writes there).
zuzavi=$(realpath "$zuzavi") db=$(realpath "$db") mibdir=$(realpath "$mibdir")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SNMPCONFPATH=$work
unset MIBS SNMP_VARIABLES_FILE NMS_HOME
export OIDSCOPE_HOME=$(cd "$(dirname "$db")" && pwd)

objects=(ifTable ifXTable)
lookups=$'    - source_indexes: [ifIndex]\n      lookup: ifDescr\n    - source_indexes: [ifIndex]\n      lookup: ifName\n'
if "$zuzavi" -f "$db" lookup hrStorageTable >/dev/null 2>&1; then
  objects+=(hrStorageTable)
  lookups+=$'    - source_indexes: [hrStorageIndex]\n      lookup: hrStorageDescr\n'
  note=""
else
  note=" (hrStorageTable left out: no HOST-RESOURCES-MIB in the database)"
fi
{
  printf 'modules:\n  bench:\n    walk: [%s]\n    lookups:\n%s' "$(IFS=,; echo "${objects[*]}")" "$lookups"
  printf '    version: 2\n    auth:\n      community: public\n'
} >"$work/generator.yml"

zuzavi_cmd=("$zuzavi" -f "$db" "version 2c; prometheus bench ${objects[*]}")
ref_cmd=(env MIBDIRS="$mibdir" prometheus-snmp-generator generate)

# Both must make the same metrics before their times mean anything.
(cd "$work" && "${ref_cmd[@]}" >/dev/null 2>&1) || { echo "prom_export_bench: the generator failed" >&2; exit 1; }
ours=$("${zuzavi_cmd[@]}" | grep -c '^  - name:' || true)
theirs=$(grep -c '^  - name:' "$work/snmp.yml" || true)
echo "metrics: zuzavi $ours, generator $theirs (the generator also lists not-accessible index objects)"
[ "$ours" -gt 0 ] || { echo "prom_export_bench: zuzavi made no metric" >&2; exit 1; }

elapsed() {
  local start=$EPOCHREALTIME
  (cd "$work" && "$@" >/dev/null 2>&1)
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} ))
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

zfile=$work/z rfile=$work/r
for ((i = 0; i < 3; i++)); do elapsed "${zuzavi_cmd[@]}" >/dev/null; elapsed "${ref_cmd[@]}" >/dev/null; done
for ((i = 0; i < runs; i++)); do
  elapsed "${zuzavi_cmd[@]}" >>"$zfile"
  elapsed "${ref_cmd[@]}" >>"$rfile"
done
zmed=$(median <"$zfile")
rmed=$(median <"$rfile")
awk -v z="$zmed" -v r="$rmed" -v n="$runs" -v o="${objects[*]}" -v note="$note" 'BEGIN {
  printf "exporter module for %s%s, %d runs each\n", o, note, n
  printf "  zuzavi prometheus                  median %8.0f us\n", z
  printf "  prometheus-snmp-generator generate median %8.0f us\n", r
  printf "  ratio                              %8.1fx\n", r / z
}'
