#!/usr/bin/env bash
# Whole-process cost of a lookup on a large database against a bare start of
# the same program: `zuzavi -f DB lookup sysDescr.0` beside `zuzavi --help`
# (which loads no database), interleaved, medians of wall time. The database
# is generated (bench/make_synthetic_mib) unless MIB_DB names one.
# Goal: lookup within 1.5x of the bare start on 200,000 nodes.
#
#   bench/interp/large_db_lookup_bench.sh [BUILD_DIR] [RUNS] [NODES]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-51}
nodes=${3:-200000}
zuzavi=$build/bin/zuzavi
for need in "$zuzavi" "$build/bench/make_synthetic_mib"; do
  [ -x "$need" ] || { echo "large_db_lookup_bench: $need is not built" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=${MIB_DB:-$work/large.bin}
[ -n "${MIB_DB:-}" ] || "$build/bench/make_synthetic_mib" "$db" "$nodes" >/dev/null
unset SNMP_VARIABLES_FILE NMS_HOME

answer=$("$zuzavi" -f "$db" lookup sysDescr.0)
[ "$answer" = ".1.3.6.1.2.1.1.1.0 sysDescr.0" ] || { echo "large_db_lookup_bench: unexpected answer '$answer'" >&2; exit 1; }

elapsed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} ))
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
lfile=$work/lookup bfile=$work/bare
for ((i = 0; i < 3; i++)); do elapsed "$zuzavi" -f "$db" lookup sysDescr.0 >/dev/null; elapsed "$zuzavi" --help >/dev/null; done
for ((i = 0; i < runs; i++)); do
  elapsed "$zuzavi" -f "$db" lookup sysDescr.0 >>"$lfile"
  elapsed "$zuzavi" --help >>"$bfile"
done
awk -v l="$(median <"$lfile")" -v b="$(median <"$bfile")" -v n="$runs" -v size="$(stat -c %s "$db")" 'BEGIN {
  printf "lookup on a %.1f MB database, %d runs each\n", size / 1048576, n
  printf "  zuzavi -f DB lookup sysDescr.0  median %7.0f us\n", l
  printf "  zuzavi --help (bare start)      median %7.0f us\n", b
  printf "  ratio                           %7.2fx (goal 1.5x)\n", l / b
}'
