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
for f in "$mibdir"/*.my; do
  [ -f "$f" ] || continue
  modules+=("$(basename "$f" .my)")
done

is_private() {  # net-snmp's and UCD's enterprise modules, and other vendors' found
  case $1 in NET-SNMP-*|UCD-*|LM-SENSORS-MIB|OTP-*) return 0 ;; esac
  # A vendor's module gathered from the machine's MIB folders: it places its
  # tree directly below enterprises.
  grep -qE '::=[[:space:]]*\{[[:space:]]*enterprises[[:space:]]+[0-9]+[[:space:]]*\}' "$mibdir/$1.my" 2>/dev/null && return 0
  return 1
}

everyday=()
for m in RFC1213-MIB SNMPv2-MIB IF-MIB; do have "$m" && everyday+=("$m"); done
standard=("${everyday[@]}")
private=()
host=()
for m in "${modules[@]}"; do
  have "$m" || continue
  if is_private "$m"; then private+=("$m")
  else
    case " ${everyday[*]} " in *" $m "*) ;; *) standard+=("$m") ;; esac
  fi
  case $m in HOST-RESOURCES-*) host+=("$m") ;; esac
done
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
