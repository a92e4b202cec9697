#!/usr/bin/env bash
# Pictures each page of the program at work against a real agent and writes
# docs/agents_page.png, docs/graph_page.png, docs/compiler_page.png,
# docs/table_view.png, docs/trap_log.png, docs/browser_page.png and
# docs/browser_readable.png.
#
# The run moves into a network namespace of its own (unshare -n, as root):
# there a private net-snmp snmpd answers on 127.0.0.1:161, the program finds
# it as the local agent at start-up (OIDSCOPE_LOCAL_HOST=127.0.0.1), the Trap
# Log listens on 127.0.0.1:162, and snmptrap sends to it. Nothing leaves the
# namespace's loopback. The program runs under Xvfb on a private copy of the
# installed databases and is driven with xdotool (keys and mouse), as an
# operator would; the grabber saves the screen after each step.
#
#   scripts/page_screenshots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

if [ "${1:-}" = "--inside-xvfb" ]; then
  # Runs on the Xvfb display: $2 program, $3 grabber, $4 docs folder.
  program=$2 grab=$3 docs=$4
  "$program" --no-splash &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "VANTIS Oidscope" | head -1)
  xdotool windowmove "$win" 0 0
  xdotool windowsize --sync "$win" 1390 660
  xdotool windowfocus --sync "$win"
  sleep 1
  click() { xdotool mousemove --sync "$1" "$2" click "${3:-1}"; sleep "${4:-0.5}"; }
  shot() { "$grab" "$docs/$1"; }
  # Page tabs of the main window (placed at 0,0 with no window manager).
  tab_agents() { click 497 75; }
  tab_browser() { click 567 75; }
  tab_graph() { click 634 75; }
  tab_compiler() { click 703 75; }

  # Agents: the local agent found at start-up, then a sweep of
  # 127.0.0.1 to 127.0.0.4 (each answers the ping; only .1 has an agent).
  tab_agents
  click 640 142 1 0.2
  xdotool key ctrl+a
  xdotool type --delay 40 127.0.0.4
  click 511 176
  sleep 8
  shot agents_page.png

  # Graph: the local agent's menu, Graph Network Performance (utilization
  # and errors of each interface), polled every 10 seconds (the shortest rate).
  click 747 228
  click 747 228 3
  xdotool key --delay 150 Down Down Return
  sleep 2
  click 880 112 1 0.2
  xdotool key ctrl+a
  xdotool type --delay 40 10
  xdotool key Tab
  click 511 112
  sleep 33
  shot graph_page.png
  click 597 112

  # Compiler: a source module of the MIB folder compiled.
  tab_compiler
  click 530 431
  click 609 602
  sleep 6
  shot compiler_page.png

  # Browser: the system group walked from the tree's selection (Tree,
  # Expand All; typing a name selects it).
  tab_browser
  click 60 59
  xdotool key --delay 150 alt+t a
  sleep 0.5
  xdotool type --delay 60 system
  sleep 0.3
  click 523 134
  sleep 4
  shot browser_page.png

  # The same page on the agent's event tables, short names: instances of
  # string indexes (an IMPLIED one in single quotes), identifier values by
  # name and enumerations through textual conventions, as net-snmp's tools
  # print them.
  click 730 169 3
  xdotool key --delay 150 Down Return
  click 60 59
  xdotool type --delay 60 mteEvent
  sleep 0.3
  click 523 134
  sleep 4
  shot browser_readable.png

  # Table View of ifTable: the tree's menu on the selected table.
  click 60 59
  xdotool type --delay 60 ifTable
  sleep 0.3
  xdotool key Menu
  sleep 0.5
  xdotool key --delay 150 Up Up Return  # above Export for Prometheus...
  table=$(timeout 10 xdotool search --sync --onlyvisible --name "Table View" | head -1)
  xdotool windowsize "$table" 1390 300
  sleep 4
  shot table_view.png

  # Trap Log: View, Trap Log; a few traps from snmptrap in both versions.
  xdotool key --delay 150 alt+v Up Return
  log=$(timeout 10 xdotool search --sync --onlyvisible --name "Trap Log" | head -1)
  xdotool windowmove "$log" 0 0
  xdotool windowsize "$log" 1390 660
  sleep 1
  snmptrap -v1 -c public 127.0.0.1:162 1.3.6.1.4.1.8072.2.3.1 127.0.0.1 6 17 '' \
    1.3.6.1.2.1.1.5.0 s "bench-router" >/dev/null 2>&1 || true
  snmptrap -v1 -c public 127.0.0.1:162 '' 127.0.0.1 2 0 '' \
    1.3.6.1.2.1.2.2.1.1.2 i 2 >/dev/null 2>&1 || true
  snmptrap -v2c -c public 127.0.0.1:162 '' 1.3.6.1.6.3.1.1.5.3 \
    1.3.6.1.2.1.2.2.1.1.1 i 1 1.3.6.1.2.1.2.2.1.2.1 s "lo" >/dev/null 2>&1 || true
  snmptrap -v2c -c public 127.0.0.1:162 '' 1.3.6.1.6.3.1.1.5.1 >/dev/null 2>&1 || true
  sleep 2
  # The first trap selected: its definition and bindings below the list.
  click 300 68
  sleep 0.5
  shot trap_log.png
  exit 0
fi

if [ "${1:-}" = "--in-netns" ]; then
  # Runs in the private network namespace: $2 build dir, $3 home, $4 docs.
  build=$2 home=$3 docs=$4
  ip link set lo up
  cat >"$home/snmpd.conf" <<CONF
agentAddress udp:127.0.0.1:161
rocommunity public 127.0.0.1
rwcommunity private 127.0.0.1
sysLocation Lab bench 3
sysContact operator@localhost
CONF
  /usr/sbin/snmpd -f -Lf "$home/snmpd.log" -C -c "$home/snmpd.conf" --persistentDir="$home/snmpd" &
  snmpd_pid=$!
  trap 'kill "$snmpd_pid" 2>/dev/null || true; wait "$snmpd_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    snmpget -v1 -c public -t 0.2 -r 0 127.0.0.1 sysObjectID.0 >/dev/null 2>&1 && break
    sleep 0.1
  done
  xvfb-run -a -s "-screen 0 1390x660x24" "$here/page_screenshots.sh" --inside-xvfb \
    "$build/bin/oidscope" "$build/tests/gui_screengrab" "$docs"
  exit 0
fi

build=$(cd "${1:-$root/build}" && pwd)
bin="$build/bin"
grab="$build/tests/gui_screengrab"
for needed in "$bin/oidscope" "$grab"; do
  if [ ! -x "$needed" ]; then
    echo "page_screenshots: $needed is not built (cmake --build $build --target oidscope gui_screengrab)" >&2
    exit 1
  fi
done
for tool in xvfb-run xdotool unshare /usr/sbin/snmpd snmptrap; do
  command -v "$tool" >/dev/null || { echo "page_screenshots: $tool is missing" >&2; exit 1; }
done
if ! ls "$bin"/*.bin >/dev/null 2>&1; then
  echo "page_screenshots: no MIB databases in $bin (run scripts/prepare_progdir.sh $bin first)" >&2
  exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$bin"/*.bin "$home/"
# The companion definition files, where the databases have them: instances
# decoded by INDEX, whole definitions.
cp "$bin"/*.bin.defs "$home/" 2>/dev/null || true
# The index of the MIB folder, which names what the databases lack.
cp "$bin/mibindex.txt" "$home/" 2>/dev/null || true
# The Compiler page runs mibcomp and rivirir from the program directory.
for tool in mibcomp rivirir zuzavi; do ln -s "$bin/$tool" "$home/$tool"; done
# The compiler writes into the MIB folder, so the private directory has a copy.
[ -d "$bin/Mib Files" ] && cp -r "$bin/Mib Files" "$home/Mib Files"
mkdir -p "$home/config" "$home/snmpd" "${DOCS:=$root/docs}"
export OIDSCOPE_HOME="$home" OIDSCOPE_LOCAL_HOST=127.0.0.1 XDG_CONFIG_HOME="$home/config"
unshare -n "$here/page_screenshots.sh" --in-netns "$build" "$home" "$DOCS"
echo "page_screenshots: wrote the pictures in $DOCS"
