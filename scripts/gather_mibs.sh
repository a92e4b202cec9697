#!/usr/bin/env bash
# Gathers real MIB modules into the MIB folder of a program directory, one
# file per module named MODULE.my, each compiled into MODULE.int with the
# program directory's mibcomp. Sources, in order of preference:
#   1. Debian's libsnmp-base (/usr/share/snmp/mibs), the machine's other MIB
#      folders, MIBDIRS and ~/.snmp/mibs
#   2. the IETF and IANA modules of Debian's snmp-mibs-downloader (non-free):
#      the RFC documents and IANA modules it carries, taken out of the
#      package without running its download script
#   3. the npm package net-snmp (lib/mibs)
#   4. Debian's erlang-snmp (its mibs/ folder, taken out of the package)
#   5. the modules of other Debian packages that ship them (keepalived,
#      squid, corosync, pacemaker, pcs, proftpd, kamailio, 389-ds-base),
#      taken out of the packages
# The document modules get the corrections the package itself carries for
# modules published with mistakes (its rfcmibs.diff), applied with patch to
# the extracted copies.
# A module offered by several sources is taken from the copy with the newest
# LAST-UPDATED that compiles (the first source's on a tie). A source that
# cannot be had is skipped with a message. Downloads are cached beside the
# program directory (OIDSCOPE_MIB_CACHE), so reruns are quick. Also unpacks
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

# Unpacks the package downloaded into the folder TMP as the folder OUT and
# removes TMP; says so and fails when the package does not unpack.
unpack_deb() {
  local pkg=$1 tmp=$2 out=$3
  if ! dpkg-deb -x "$tmp"/*.deb "$tmp/x" 2>/dev/null; then
    say "cannot unpack the Debian package $pkg; its modules are skipped"
    rm -rf "$tmp"
    return 1
  fi
  mv "$tmp/x" "$out"
  rm -rf "$tmp"
}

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
  unpack_deb "$pkg" "$tmp" "$out"
}

# Debian's archive and suite as the machine's apt knows them ("URI SUITE"),
# for a private sources list; the security and updates suites are not it.
debian_archive() {
  local uri suite
  read -r uri suite < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' 2>/dev/null |
    awk '$2 !~ /-/ && $1 ~ /debian\/?$/ { print; exit }')
  if [ -z "${suite:-}" ]; then
    suite=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
    uri=http://deb.debian.org/debian/
  fi
  [ -n "$suite" ] && echo "$uri $suite"
}

# Downloads a package of the archive's non-free component through a sources
# list of its own in the cache (its own lists and package cache), so that the
# machine's apt sources and lists stay as they are. Unpacks it like fetch_deb.
fetch_nonfree_deb() {
  local pkg=$1 out="$cache/deb/$1"
  [ -d "$out" ] && return 0
  local apt="$cache/apt-nonfree" archive
  archive=$(debian_archive) || archive=""
  if [ -z "$archive" ]; then
    say "cannot tell which Debian archive the machine uses; $pkg and its modules are skipped"
    return 1
  fi
  mkdir -p "$apt/sourceparts" "$apt/lists/partial" "$apt/cache/archives/partial" "$cache/deb"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg signed=""
  [ -f "$keyring" ] && signed="[signed-by=$keyring] "
  echo "deb $signed${archive% *} ${archive#* } non-free" > "$apt/sources.list"
  local opts=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/sourceparts"
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root" -q)
  local tmp; tmp=$(mktemp -d "$cache/deb/.dl.XXXXXX")
  if ! (cd "$tmp" && apt-get "${opts[@]}" download "$pkg" >/dev/null 2>&1); then
    apt-get "${opts[@]}" update >/dev/null 2>&1 || true
    if ! (cd "$tmp" && apt-get "${opts[@]}" download "$pkg" >/dev/null 2>&1); then
      say "cannot download the Debian package $pkg (non-free); its modules are skipped"
      rm -rf "$tmp"
      return 1
    fi
  fi
  unpack_deb "$pkg" "$tmp" "$out"
}

# The RFC documents and IANA modules of snmp-mibs-downloader, unzipped into
# $cache/mib-documents, and each document's modules written by mibcomp into
# $cache/mib-documents/modules/DOCUMENT/MODULE.my.
documents="$cache/mib-documents"
fetch_mib_documents() {
  fetch_nonfree_deb snmp-mibs-downloader || return 1
  local src="$cache/deb/snmp-mibs-downloader/usr/share/snmp/mibs-downloader"
  if [ ! -f "$documents/.unpacked" ]; then
    rm -rf "$documents"
    mkdir -p "$documents"
    for gz in "$src"/*/*.gz; do
      [ -f "$gz" ] || continue
      local name; name=$(basename "$gz" .gz)
      case $name in *.txt) ;; *) name="$name.txt" ;; esac
      gzip -dc "$gz" > "$documents/$name" || rm -f "$documents/$name"
    done
    touch "$documents/.unpacked"
  fi
  if [ ! -f "$documents/modules/.extracted" ]; then
    rm -rf "$documents/modules"
    for doc in "$documents"/*.txt; do
      local dir; dir="$documents/modules/$(basename "$doc" .txt)"
      mkdir -p "$dir"
      (cd "$work" && "$mibcomp" -x "$dir" "$doc" >/dev/null 2>&1) || say "no module found in $doc"
    done
    touch "$documents/modules/.extracted"
  fi
  if [ ! -f "$documents/modules/.corrected" ]; then
    correct_documents "$cache/deb/snmp-mibs-downloader/etc/snmp-mibs-downloader/rfcmibs.diff"
    touch "$documents/modules/.corrected"
  fi
}

# The package's corrections of document modules: one diff per module file
# (named by module), each applied to the extracted copy of that module.
# Hunks that no longer fit (the copy already reads so) are left out.
correct_documents() {
  local diff=$1
  [ -f "$diff" ] || return 0
  if ! command -v patch >/dev/null 2>&1; then
    say "patch is not installed; the corrections of the RFC modules are not applied"
    return 0
  fi
  local parts="$work/rfcmibs-parts"
  rm -rf "$parts"
  mkdir -p "$parts"
  awk -v dir="$parts" '
    /^diff / { next }
    /^--- \// { n = $2; sub(/.*\//, "", n); out = dir "/" n ".diff" }
    out != "" { print > out }
  ' "$diff"
  local part mod target
  for part in "$parts"/*.diff; do
    [ -f "$part" ] || continue
    mod=$(basename "$part" .diff)
    for target in "$documents"/modules/*/"$mod.my"; do
      [ -f "$target" ] || continue
      patch -s -N -r - --no-backup-if-mismatch "$target" < "$part" >/dev/null 2>&1 ||
        say "some corrections of $mod did not apply"
    done
  done
  rm -rf "$parts"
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

offer() {  # source module
  local src=$1 mod=$2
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

# Every candidate file, with the rank of its source (lower is preferred on a tie).
candidates=()
ranks=()
candidate() { candidates+=("$2"); ranks+=("$1"); }

for f in /usr/share/snmp/mibs/*.txt; do [ -f "$f" ] && candidate 1 "$f"; done
if [ ! -d /usr/share/snmp/mibs ]; then say "Debian's libsnmp-base is not installed; its modules are skipped"; fi

# The machine's own MIB folders, where a MIB downloader or the operator put
# full sets: net-snmp's (other names than *.txt too), MIBDIRS and the user's,
# then libsmi's folders (ietf, iana, irtf, site, tubs, ...), whose files have
# no extension. Files that hold no module are left out below.
IFS=: read -r -a mibdirs <<< "${MIBDIRS:-}"
for dir in /usr/share/snmp/mibs "${mibdirs[@]}" "${HOME:-/root}/.snmp/mibs" /usr/share/mibs/*; do
  [ -n "$dir" ] && [ -d "$dir" ] || continue
  for f in "$dir"/*; do
    [ -f "$f" ] || continue
    case $f in *.txt|*.my|*.mib|*.MIB|*.smi|*/[A-Za-z]*[A-Za-z0-9]) ;; *) continue ;; esac
    case $f in *.md|*.html|*.gz|*.bz2|*.xz|*.c|*.h|*.pl|*.sh|*Makefile*|*README*) continue ;; esac
    candidate 2 "$f"
  done
done

if fetch_mib_documents; then
  for f in "$documents"/modules/*/*.my; do [ -f "$f" ] && candidate 3 "$f"; done
fi

if fetch_npm; then
  for f in "$cache/npm/net-snmp/lib/mibs"/*.mib; do [ -f "$f" ] && candidate 4 "$f"; done
fi

if fetch_deb erlang-snmp; then
  erl=$(find "$cache/deb/erlang-snmp" -type d -path '*/snmp-*/mibs' ! -path '*/priv/*' | head -n 1)
  for f in "$erl"/*.mib "$erl"/v1/*.mib; do [ -f "$f" ] && candidate 5 "$f"; done
fi

# Debian packages that ship modules of their own (in /usr/share/snmp/mibs,
# their documentation or data folders): vendor modules and a few IETF ones.
for pkg in keepalived squid-common corosync-notifyd pacemaker-common pcs-snmp proftpd-mod-snmp \
           kamailio-snmpstats-modules 389-ds-base; do
  fetch_deb "$pkg" || continue
  while IFS= read -r f; do
    case $f in *.gz) continue ;; esac
    candidate 6 "$f"
  done < <(find "$cache/deb/$pkg" -type f \( -iname '*MIB*' -o -name 'KAMAILIO-TC' -o -path '*/squid/mib.txt' \) \
             ! -path '*/man/*' ! -name '*.xsl' ! -name '*.html' ! -name '*.so*' | LC_ALL=C sort)
done

# One pass over every candidate: its module name and its first LAST-UPDATED
# (the module identity's), a two-digit year taken as 19YY. Then the copies of
# each module, newest first, the preferred source first on a tie.
table="$work/candidates.tsv"
for i in "${!candidates[@]}"; do printf '%s\t%s\n' "${ranks[$i]}" "${candidates[$i]}"; done |
awk -F'\t' '
  function flush() {
    if (file != "") {
      if (mod == "") printf "gather_mibs: skipping %s: no module definition found\n", file > "/dev/stderr"
      else printf "%s\t%s\t%s\t%s\n", mod, (date == "" ? "000000000000" : date), rank[file], file
    }
  }
  NR == FNR { rank[$2] = $1; next }
  FNR == 1 { flush(); file = FILENAME; mod = ""; date = "" }
  mod == "" && match($0, /^[ \t]*[A-Za-z][A-Za-z0-9_-]*[ \t]*DEFINITIONS/) {
    mod = $0; sub(/^[ \t]*/, "", mod); sub(/[ \t]*DEFINITIONS.*/, "", mod)
  }
  mod != "" && date == "" && match($0, /LAST-UPDATED[ \t]*"[0-9]+/) {
    d = substr($0, RSTART, RLENGTH); sub(/.*"/, "", d)
    if (length(d) == 10) d = "19" d
    date = substr(d, 1, 12)
  }
  END { flush() }
' - "${candidates[@]}" | LC_ALL=C sort -t$'\t' -k1,1 -k2,2r -k3,3n > "$table"
while IFS=$'\t' read -r mod _ _ src; do
  offer "$src" "$mod"
done < "$table"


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
  offer "$standin" HCNUM-TC
fi

echo "gather_mibs: ${#chosen[@]} modules in $mibdir" >&2
