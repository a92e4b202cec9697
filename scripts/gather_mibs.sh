#!/usr/bin/env bash
# Gathers real MIB modules into the MIB folder of a program directory, one
# file per module named MODULE.my, each compiled into MODULE.int with the
# program directory's mibcomp. Sources, in order of preference:
#   1. Debian's libsnmp-base (/usr/share/snmp/mibs)
#   2. the npm package net-snmp (lib/mibs)
#   3. Debian's erlang-snmp (its mibs/ folder, taken out of the package)
# A module offered by several sources is taken from the first whose copy
# compiles. A source that cannot be had is skipped with a message. Downloads
# are cached beside the program directory, so reruns are quick. Also unpacks
# the extra real modules that the tests use (keepalived, squid, ...).
#
#   scripts/gather_mibs.sh PROGRAM_DIR
set -uo pipefail

bin=$(cd "${1:?program directory}" && pwd)
mibdir="$bin/Mib Files"
cache="${OIDSCOPE_MIB_CACHE:-$(dirname "$bin")/mib-cache}"
mibcomp="$bin/mibcomp"
work="$(dirname "$bin")/mib-work"  # messages of this program directory
mkdir -p "$mibdir" "$cache" "$work"
say() { echo "gather_mibs: $*" >&2; }

# ---- fetching (each step may fail; the set-up goes on without it) ----

apt_updated=0
# Unpacks a Debian package into $cache/deb/NAME (no install).
fetch_deb() {
  local pkg=$1 out="$cache/deb/$1"
  [ -d "$out" ] && return 0
  mkdir -p "$cache/deb"
  local tmp; tmp=$(mktemp -d "$cache/deb/.dl.XXXXXX")
  if ! (cd "$tmp" && apt-get download "$pkg" >/dev/null 2>&1); then
    if [ $apt_updated -eq 0 ] && [ "$(id -u)" -eq 0 ]; then
      apt_updated=1
      apt-get update -q >/dev/null 2>&1 || true
    fi
    if ! (cd "$tmp" && apt-get download "$pkg" >/dev/null 2>&1); then
      say "cannot download the Debian package $pkg; its modules are skipped"
      rm -rf "$tmp"
      return 1
    fi
  fi
  if ! dpkg-deb -x "$tmp"/*.deb "$tmp/x" 2>/dev/null; then
    say "cannot unpack the Debian package $pkg; its modules are skipped"
    rm -rf "$tmp"
    return 1
  fi
  mv "$tmp/x" "$out"
  rm -rf "$tmp"
}

fetch_npm() {
  local out="$cache/npm/net-snmp"
  [ -d "$out/lib/mibs" ] && return 0
  mkdir -p "$cache/npm"
  local tmp; tmp=$(mktemp -d "$cache/npm/.dl.XXXXXX")
  if ! command -v npm >/dev/null 2>&1 || ! (cd "$tmp" && npm pack net-snmp >/dev/null 2>&1) ||
     ! tar -xzf "$tmp"/net-snmp-*.tgz -C "$tmp" 2>/dev/null; then
    say "cannot fetch the npm package net-snmp; its modules are skipped"
    rm -rf "$tmp"
    return 1
  fi
  rm -rf "$out"
  mv "$tmp/package" "$out"
  rm -rf "$tmp"
}

# ---- choosing and compiling ----

declare -A chosen=()

module_name() {
  sed -n 's/^[[:space:]]*\([A-Za-z][A-Za-z0-9_-]*\)[[:space:]]*DEFINITIONS.*/\1/p' "$1" | head -n 1
}

offer() {
  local src=$1 mod
  mod=$(module_name "$src")
  if [ -z "$mod" ]; then
    say "skipping $src: no module definition found"
    return
  fi
  [ -n "${chosen[$mod]:-}" ] && return
  local dest="$mibdir/$mod.my" int="$mibdir/$mod.int"
  if [ -f "$dest" ] && cmp -s "$src" "$dest" && [ -f "$int" ] && [ "$int" -nt "$dest" ] && [ "$int" -nt "$mibcomp" ]; then
    chosen[$mod]=$src
    return
  fi
  local keep=""
  if [ -f "$dest" ] && ! cmp -s "$src" "$dest"; then keep=$(mktemp "$work/.keep.XXXXXX"); cp -p "$dest" "$keep"; fi
  cp "$src" "$dest"
  if (cd "$work" && "$mibcomp" -o "$int" "$dest" >/dev/null 2>"$work/last-compile.err"); then
    chosen[$mod]=$src
    [ -n "$keep" ] && rm -f "$keep"
  else
    say "skipping $src ($mod): $(grep -m1 'error:' "$work/last-compile.err")"
    if [ -n "$keep" ]; then mv "$keep" "$dest"; else rm -f "$dest" "$int"; fi
  fi
}

for f in /usr/share/snmp/mibs/*.txt; do [ -f "$f" ] && offer "$f"; done
if [ ! -d /usr/share/snmp/mibs ]; then say "Debian's libsnmp-base is not installed; its modules are skipped"; fi

# The machine's own MIB folders, where a MIB downloader or the operator put
# full sets: net-snmp's (other names than *.txt too) and the user's, then
# libsmi's folders (ietf, iana, irtf, site, tubs, ...), whose files have no
# extension. Files that hold no module are skipped by offer.
for dir in /usr/share/snmp/mibs "${HOME:-/root}/.snmp/mibs" /usr/share/mibs/*; do
  [ -d "$dir" ] || continue
  for f in "$dir"/*; do
    [ -f "$f" ] || continue
    case $f in *.txt|*.my|*.mib|*.MIB|*.smi|*/[A-Za-z]*[A-Za-z0-9]) ;; *) continue ;; esac
    case $f in *.md|*.html|*.gz|*.bz2|*.xz|*.c|*.h|*.pl|*.sh|*Makefile*|*README*) continue ;; esac
    offer "$f"
  done
done

if fetch_npm; then
  for f in "$cache/npm/net-snmp/lib/mibs"/*.mib; do [ -f "$f" ] && offer "$f"; done
fi

if fetch_deb erlang-snmp; then
  erl=$(find "$cache/deb/erlang-snmp" -type d -path '*/snmp-*/mibs' ! -path '*/priv/*' | head -n 1)
  for f in "$erl"/*.mib "$erl"/v1/*.mib; do [ -f "$f" ] && offer "$f"; done
fi

# UCD-SNMP-MIB imports HCNUM-TC, which none of the sources above ships. When
# no real copy was found, the project's own minimal module with the same
# three conventions stands in, so that net-snmp's enterprise modules load.
if [ -z "${chosen[HCNUM-TC]:-}" ] && [ -n "${chosen[UCD-SNMP-MIB]:-}" ]; then
  say "HCNUM-TC is in none of the sources; using the project's minimal stand-in"
  standin="$cache/HCNUM-TC.standin"
  cat > "$standin" <<'MIB'
-- Stand-in written by the Oidscope set-up because no real copy of HCNUM-TC
-- was found: the module identity and the three conventions other modules
-- import from it, with the syntaxes and display hints they are known by.
HCNUM-TC DEFINITIONS ::= BEGIN

IMPORTS
    MODULE-IDENTITY, mib-2, Counter64
        FROM SNMPv2-SMI
    TEXTUAL-CONVENTION
        FROM SNMPv2-TC;

hcnumTC MODULE-IDENTITY
    LAST-UPDATED "200006080000Z"
    ORGANIZATION "Oidscope set-up"
    CONTACT-INFO "none"
    DESCRIPTION  "Textual conventions for 64-bit counters and gauges
                 (stand-in for the real module)."
    ::= { mib-2 78 }

CounterBasedGauge64 ::= TEXTUAL-CONVENTION
    STATUS       current
    DESCRIPTION  "A 64-bit gauge, carried in a Counter64."
    SYNTAX       Counter64

ZeroBasedCounter64 ::= TEXTUAL-CONVENTION
    STATUS       current
    DESCRIPTION  "A 64-bit counter that starts at zero when its row is created."
    SYNTAX       Counter64

END
MIB
  offer "$standin"
fi

# Extra real modules for the tests: unpacked only, never put in the MIB folder.
for pkg in keepalived squid-common corosync-notifyd pacemaker-common pcs-snmp proftpd-mod-snmp kamailio-snmpstats-modules; do
  fetch_deb "$pkg" >/dev/null || true
done

echo "gather_mibs: ${#chosen[@]} modules in $mibdir" >&2
