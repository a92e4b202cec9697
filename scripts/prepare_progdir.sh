#!/usr/bin/env bash
# Prepares the program directory beside the built programs: the MIB folder
# with the gathered MIB modules and their compiled forms (RFC1213-MIB also as
# rfc1213.int), the four seed list files and the four MIB databases, built
# with the program directory's own mibcomp and rivirir. Quick when everything
# is already up to date; a database the operator rebuilt later than its
# inputs is left alone. A source of modules that cannot be had is skipped
# with a message; the set-up itself does not fail for it.
#
#   scripts/prepare_progdir.sh PROGRAM_DIR
set -euo pipefail
bin=$(cd "${1:?program directory}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
mibdir="$bin/Mib Files"
cache="${OIDSCOPE_MIB_CACHE:-$(dirname "$bin")/mib-cache}"  # downloads, may be shared
work="$(dirname "$bin")/mib-work"  # lists and messages of this program directory
mkdir -p "$mibdir" "$cache" "$work"
say() { echo "prepare_progdir: $*" >&2; }

if [ ! -x "$bin/mibcomp" ] || [ ! -x "$bin/rivirir" ]; then
  say "mibcomp or rivirir is not built in $bin; no MIB databases prepared"
  exit 0
fi

"$here/gather_mibs.sh" "$bin" || say "gathering MIB modules failed; going on with what is there"

if [ -f "$mibdir/RFC1213-MIB.int" ] && ! cmp -s "$mibdir/RFC1213-MIB.int" "$mibdir/rfc1213.int"; then
  cp "$mibdir/RFC1213-MIB.int" "$mibdir/rfc1213.int"
fi

# ---- seed list files: one compiled module per line ----
have() { [ -f "$mibdir/$1.int" ]; }
modules=()
sources=()
for f in "$mibdir"/*.my; do
  [ -f "$f" ] || continue
  modules+=("$(basename "$f" .my)")
  sources+=("$f")
done

# A vendor's module places its tree directly below enterprises (one grep
# over every source).
declare -A vendor=()
if [ ${#sources[@]} -gt 0 ]; then
  while IFS= read -r f; do vendor[$(basename "$f" .my)]=1; done < <(
    grep -lE '::=[[:space:]]*\{[[:space:]]*enterprises[[:space:]]+[0-9]+[[:space:]]*\}' "${sources[@]}" 2>/dev/null)
fi
is_private() {  # net-snmp's and UCD's enterprise modules, and other vendors' found
  case $1 in NET-SNMP-*|UCD-*|LM-SENSORS-MIB|OTP-*) return 0 ;; esac
  [ -n "${vendor[$1]:-}" ]
}

# What every module imports (one awk pass over the sources): "MODULE IMPORTED".
imports="$work/imports.txt"
if [ ${#modules[@]} -gt 0 ]; then
  awk '
    FNR == 1 { mod = FILENAME; sub(/.*\//, "", mod); sub(/\.my$/, "", mod) }
    { sub(/--.*/, "") }
    { for (i = 1; i < NF; ++i) if ($i == "FROM") { x = $(i + 1); sub(/[;,].*/, "", x); if (x != "") print mod, x } }
  ' "${sources[@]}" | tr -d '\r' | sort -u > "$imports"
else
  : > "$imports"
fi
declare -A imported_by=()
while read -r m x; do imported_by[$m]+=" $x"; done < "$imports"

# A module that imports from a vendor's module is that vendor's too: its tree
# hangs below the vendor's own rather than directly below enterprises.
grown=1
while [ $grown = 1 ]; do
  grown=0
  for m in "${modules[@]}"; do
    is_private "$m" && continue
    for x in ${imported_by[$m]:-}; do
      if is_private "$x"; then vendor[$m]=1; grown=1; break; fi
    done
  done
done

# The modules given and every module they import, directly or not, that is
# compiled here: the given ones in their order, then the imports by name.
with_imports() {
  local -A seen=()
  local queue=("$@") out=() extra=() m x
  for m in "$@"; do seen[$m]=1; done
  while [ ${#queue[@]} -gt 0 ]; do
    m=${queue[0]}; queue=("${queue[@]:1}")
    for x in ${imported_by[$m]:-}; do
      [ -n "${seen[$x]:-}" ] && continue
      seen[$x]=1
      have "$x" || continue
      extra+=("$x"); queue+=("$x")
    done
  done
  for m in "$@"; do have "$m" && out+=("$m"); done
  [ ${#extra[@]} -gt 0 ] && mapfile -t extra < <(printf '%s\n' "${extra[@]}" | LC_ALL=C sort)
  printf '%s\n' "${out[@]}" "${extra[@]}"
}

# What everyday agents serve: MIB-II and its SMIv2 successors, the host,
# entity, bridge and Ethernet modules, the notification log, the event and
# schedule modules, the SNMP framework (RFC 3411 to 3418, 3584, 3826), IPv6,
# the mail transfer agent module (net-snmp's agent serves it), and net-snmp's
# own modules.
everyday_set=(RFC1213-MIB SNMPv2-MIB IF-MIB IP-MIB IP-FORWARD-MIB TCP-MIB UDP-MIB
  HOST-RESOURCES-MIB HOST-RESOURCES-TYPES ENTITY-MIB ENTITY-SENSOR-MIB ENTITY-STATE-MIB
  BRIDGE-MIB Q-BRIDGE-MIB EtherLike-MIB NOTIFICATION-LOG-MIB DISMAN-EVENT-MIB DISMAN-SCHEDULE-MIB
  SNMP-FRAMEWORK-MIB SNMP-MPD-MIB SNMP-TARGET-MIB SNMP-NOTIFICATION-MIB SNMP-PROXY-MIB
  SNMP-USER-BASED-SM-MIB SNMP-VIEW-BASED-ACM-MIB SNMPv2-TM SNMP-COMMUNITY-MIB SNMP-USM-AES-MIB
  IPV6-MIB IPV6-TC IPV6-ICMP-MIB IPV6-TCP-MIB IPV6-UDP-MIB IPV6-MLD-MIB MTA-MIB)
for m in "${modules[@]}"; do
  case $m in NET-SNMP-*|UCD-*|LM-SENSORS-MIB) everyday_set+=("$m") ;; esac
done
mapfile -t everyday < <(with_imports "${everyday_set[@]}")
standard=("${everyday[@]}")
private=()
host=()
for m in "${modules[@]}"; do
  have "$m" || continue
  case " ${everyday[*]} " in *" $m "*) continue ;; esac
  if is_private "$m"; then private+=("$m"); else standard+=("$m"); fi
done
# rfc.lst holds every IETF and IANA module: the everyday set's enterprise
# modules are in private.lst instead.
mapfile -t standard < <(for m in "${standard[@]}"; do is_private "$m" || echo "$m"; done)
for m in "${everyday[@]}"; do is_private "$m" && private+=("$m"); done
mapfile -t private < <(printf '%s\n' "${private[@]}" | LC_ALL=C sort -u)
mapfile -t host < <(with_imports RFC1213-MIB HOST-RESOURCES-MIB HOST-RESOURCES-TYPES)
[ ${#host[@]} -gt 0 ] || host=("${everyday[@]}")

write_list() {  # name entries...: rewritten only when its content changes
  local file="$mibdir/$1"; shift
  local tmp; tmp=$(mktemp "$work/.list.XXXXXX")
  for m in "$@"; do printf '%s.int\n' "$m"; done > "$tmp"
  if cmp -s "$tmp" "$file"; then rm -f "$tmp"; else mv "$tmp" "$file"; fi
}
write_list user.lst "${everyday[@]}"
write_list private.lst "${private[@]}"
write_list rfc.lst "${standard[@]}"
write_list windows.lst "${host[@]}"

# ---- the four databases, built the way the Compiler page's Save builds them:
# a list that starts with rfc1213.int, then the seed list's modules ----
build_db() {  # database seed-list
  local db="$bin/$1" seed="$mibdir/$2"
  local list="$work/${1%.bin}.mibbin.lst" mibbin="$mibdir/mibbin.lst"
  { printf '%s\r\n' "$mibdir/rfc1213.int"
    while IFS= read -r line; do [ -n "$line" ] && printf '%s\r\n' "$mibdir/${line%.*}.int"; done < "$seed"
  } > "$list.new"
  if [ -f "$db" ] && cmp -s "$list.new" "$list" && [ "$db" -nt "$bin/rivirir" ] &&
     [ -z "$(find "$mibdir" -name '*.int' -newer "$db" -print -quit)" ]; then
    rm -f "$list.new"
    return 0
  fi
  # The list goes where the Compiler page puts it, so imports are found in the MIB folder.
  cp "$list.new" "$mibbin"
  # rivirir exits with 1 when it wrote the database with modules left out.
  local status=0
  (cd "$work" && "$bin/rivirir" "$mibbin" "$db" >/dev/null 2>"$work/${1%.bin}.errors") || status=$?
  if [ $status -le 1 ]; then
    mv "$list.new" "$list"
    [ $status -eq 0 ] || say "$1 is built without some modules (see $work/${1%.bin}.errors)"
  else
    rm -f "$list.new"
    say "building $1 failed:"
    grep 'error:' "$work/${1%.bin}.errors" >&2 || true
    return 1
  fi
}
if [ -f "$mibdir/rfc1213.int" ]; then
  # A database that cannot be built (a module's import was in a source that
  # could not be had) is reported; the set-up goes on without it.
  for pair in user.bin:user.lst private.bin:private.lst rfc.bin:rfc.lst windows.bin:windows.lst; do
    build_db "${pair%%:*}" "${pair##*:}" || say "${pair%%:*} is not up to date"
  done
else
  say "RFC1213-MIB could not be gathered; no MIB databases built"
fi

# ---- the identifier index of every compiled module of the MIB folder,
# beside the databases: what names an identifier the loaded database lacks ----
index="$bin/mibindex.txt"
if [ -f "$mibdir/rfc1213.int" ] && { [ ! -f "$index" ] || [ "$bin/rivirir" -nt "$index" ] ||
     [ -n "$(find "$mibdir" -name '*.int' -newer "$index" -print -quit)" ]; }; then
  # The list lies in the MIB folder, so imports are found there.
  all="$mibdir/mibindex.lst"
  for f in "$mibdir"/*.int; do
    case $f in */rfc1213.int) ;; *) printf '%s\r\n' "$f" ;; esac
  done > "$all"
  # Exit code 1: written with modules left out, which the index then lacks.
  status=0
  (cd "$work" && "$bin/rivirir" --index "$index" "$all" "$work/all.bin" >/dev/null 2>"$work/index.errors") || status=$?
  [ "$status" -le 1 ] || say "the identifier index of the MIB folder could not be written (see $work/index.errors)"
  rm -f "$work/all.bin" "$all"
fi
