#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked with dpkg -x into a
# temporary folder, its files and manual pages checked, the tools run, and
# the program started under Xvfb as an unprivileged user (nobody, with a
# private HOME) from the unpacked tree: its window shows, and what it writes
# lands in the user's data folder, never in the unpacked share.
#
#   package_test.sh PACKAGE_DIR VERSION
set -euo pipefail
package_dir=${1:?package folder}
version=${2:?version}
deb="$package_dir/oidscope_${version}_amd64.deb"

fail() { echo "package_test: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "package_test: needs root to run the program as another user" >&2
  exit 77
fi
[ -f "$deb" ] || fail "no package $deb"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
root="$tmp/root"
dpkg -x "$deb" "$root"

# ---- the file list ----
expected=(
  usr/bin/oidscope usr/bin/zuzavi usr/bin/mibcomp usr/bin/rivirir
  usr/share/oidscope/user.bin usr/share/oidscope/rfc.bin usr/share/oidscope/private.bin usr/share/oidscope/windows.bin
  usr/share/oidscope/user.bin.defs usr/share/oidscope/rfc.bin.defs
  "usr/share/oidscope/Mib Files/rfc1213.int" "usr/share/oidscope/Mib Files/IF-MIB.my" "usr/share/oidscope/Mib Files/IF-MIB.int"
  "usr/share/oidscope/Mib Files/user.lst" "usr/share/oidscope/Mib Files/rfc.lst"
  "usr/share/oidscope/Mib Files/private.lst" "usr/share/oidscope/Mib Files/windows.lst"
  usr/share/applications/oidscope.desktop
  usr/share/icons/hicolor/scalable/apps/oidscope.svg usr/share/icons/hicolor/48x48/apps/oidscope.png
  usr/share/icons/hicolor/256x256/apps/oidscope.png
  usr/share/man/man1/oidscope.1.gz usr/share/man/man1/zuzavi.1.gz
  usr/share/man/man1/mibcomp.1.gz usr/share/man/man1/rivirir.1.gz
  usr/share/doc/oidscope/copyright usr/share/doc/oidscope/changelog.gz
  usr/share/bash-completion/completions/zuzavi usr/share/bash-completion/completions/mibcomp
  usr/share/bash-completion/completions/rivirir
)
for f in "${expected[@]}"; do
  [ -f "$root/$f" ] || fail "the package lacks $f"
done
for f in usr/bin/oidscope usr/bin/zuzavi usr/bin/mibcomp usr/bin/rivirir; do
  [ -x "$root/$f" ] || fail "$f is not executable"
done
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"
[ ! -e "$root/usr/share/oidscope/Mib Files/mibbin.lst" ] || fail "the build folder's loader list is packaged"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libc6* && $depends == *libqt6widgets6* ]] || fail "dependencies not found by dpkg-shlibdeps: $depends"

# ---- the manual pages render without complaint ----
for page in oidscope zuzavi mibcomp rivirir; do
  text=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>"$tmp/man.err") ||
    fail "man -l $page.1.gz failed: $(cat "$tmp/man.err")"
  [ ! -s "$tmp/man.err" ] || fail "man -l $page.1.gz: $(cat "$tmp/man.err")"
  grep -q "^NAME" <<<"$text" || fail "$page.1.gz has no NAME section"
  grep -q "^ *$page " <<<"$text" || fail "$page.1.gz does not name $page"
done

# ---- the unpacked programs, run by nobody with a HOME of its own ----
# Each runs in a network namespace of its own with only the loopback
# interface up, where ordinary users may ping (the program's discovery
# wants ICMP, and tells the user when it cannot have it).
home="$tmp/home"
work="$tmp/work"
mkdir -p "$home" "$work"
chown 65534:65534 "$home" "$work"
unshare --net true 2>/dev/null || { echo "package_test: no network namespaces" >&2; exit 77; }
as_user() {
  unshare --net sh -c '
    ip link set lo up && echo "0 2147483647" >/proc/sys/net/ipv4/ping_group_range || exit 125
    cd "$0" || exit 125
    home=$1
    shift
    exec setpriv --reuid=65534 --regid=65534 --clear-groups \
      env -i HOME="$home" PATH=/usr/bin:/bin OIDSCOPE_LOCAL_HOST=127.0.0.1 "$@"' "$work" "$home" "$@"
}

out=$(as_user "$root/usr/bin/zuzavi" --version) || fail "zuzavi --version failed"
[ "$out" = "zuzavi $version" ] || fail "zuzavi --version said: $out"
# Without -f it finds the installed database.
out=$(as_user "$root/usr/bin/zuzavi" lookup sysDescr.0) || fail "zuzavi lookup failed: $out"
[ "$out" = ".1.3.6.1.2.1.1.1.0 sysDescr.0" ] || fail "zuzavi lookup said: $out"
for tool in oidscope mibcomp rivirir; do
  out=$(as_user "$root/usr/bin/$tool" --help) || fail "$tool --help did not exit with 0"
  grep -q "^usage: $tool " <<<"$out" || fail "$tool --help said: $out"
  grep -q "^See $tool(1)\.$" <<<"$out" || fail "$tool --help does not point at its manual page: $out"
done
# No display is needed to ask the program its version.
out=$(as_user "$root/usr/bin/oidscope" --version) || fail "oidscope --version failed"
[ "$out" = "oidscope $version" ] || fail "oidscope --version said: $out"
status=0
as_user "$root/usr/bin/rivirir" >/dev/null 2>&1 || status=$?
[ $status -eq 2 ] || fail "rivirir without arguments exited with $status"
[ ! -e "$work/Error.out" ] || fail "--help or a usage error wrote Error.out"

# ---- the program: the window shows, and its files go to the user's folder ----
find "$root" -printf '%p %s %T@\n' | sort >"$tmp/before"
out=$(as_user timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$root/usr/bin/oidscope" --no-splash --startup-time 2>"$tmp/oidscope.err") ||
  fail "oidscope under Xvfb failed: $(tail -5 "$tmp/oidscope.err")"
grep -q '^startup_ms ' <<<"$out" || fail "the window did not show: $out $(tail -5 "$tmp/oidscope.err")"
data="$home/.local/share/oidscope"
[ -f "$data/Options.Dat" ] || fail "Options.Dat is not in $data: $(ls -A "$data" 2>&1)"
[ -f "$data/Mib Files/rfc1213.int" ] || fail "the user's MIB folder was not seeded"
find "$root" -printf '%p %s %T@\n' | sort >"$tmp/after"
cmp -s "$tmp/before" "$tmp/after" || fail "the program changed the unpacked tree: $(diff "$tmp/before" "$tmp/after" | head -5)"
echo "package_test: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) passed"
