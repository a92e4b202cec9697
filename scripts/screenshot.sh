#!/usr/bin/env bash
# Pictures the program as an operator sees it and writes docs/screenshot.png:
# starts oidscope under Xvfb on the installed databases (copied into a
# private program directory, so the run writes nothing beside the programs),
# expands the whole MIB tree (names shown whole, with tree lines), selects
# ifInOctets with the keyboard, shows the MIB Information window beside the
# main window, and saves the screen.
#
#   scripts/screenshot.sh [BUILD_DIR]      (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

if [ "${1:-}" = "--inside-xvfb" ]; then
  # Runs on the Xvfb display: $2 program, $3 grabber, $4 output file.
  program=$2 grab=$3 out=$4
  "$program" --no-splash &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "VANTIS Oidscope" | head -1)
  xdotool windowmove "$win" 0 0
  xdotool windowfocus --sync "$win"
  sleep 0.5
  # Tree, Expand All; then the tree has the focus and typing a name selects
  # it: ifInOctets, whose definition the MIB Information window shows.
  xdotool key --delay 150 alt+t a
  sleep 0.5
  xdotool type --delay 60 ifInOctets
  sleep 0.3
  # View, MIB Information... (it opens beside the main window)
  xdotool key --delay 150 alt+v m
  pane=$(timeout 10 xdotool search --sync --onlyvisible --name "MIB Information" | head -1)
  xdotool windowsize "$pane" 470 600
  sleep 1
  "$grab" "$out"
  exit 0
fi

build=$(cd "${1:-$root/build}" && pwd)
bin="$build/bin"
grab="$build/tests/gui_screengrab"
for needed in "$bin/oidscope" "$grab"; do
  if [ ! -x "$needed" ]; then
    echo "screenshot: $needed is not built (cmake --build $build --target oidscope gui_screengrab)" >&2
    exit 1
  fi
done
if ! ls "$bin"/*.bin >/dev/null 2>&1; then
  echo "screenshot: no MIB databases in $bin (run scripts/prepare_progdir.sh $bin first)" >&2
  exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$bin"/*.bin "$home/"
# The companion definition files, where the databases have them.
cp "$bin"/*.bin.defs "$home/" 2>/dev/null || true
# The index of the MIB folder, which names what the databases lack.
cp "$bin/mibindex.txt" "$home/" 2>/dev/null || true
[ -d "$bin/Mib Files" ] && ln -s "$bin/Mib Files" "$home/Mib Files"
mkdir -p "$home/config" "$root/docs"
# The program's own directory is the private one; the local host is the
# loopback address, so the start-up probe sends nothing beyond this machine.
export OIDSCOPE_HOME="$home" OIDSCOPE_LOCAL_HOST=127.0.0.1 XDG_CONFIG_HOME="$home/config"
out="$root/docs/screenshot.png"
xvfb-run -a -s "-screen 0 1390x660x24" "$here/screenshot.sh" --inside-xvfb "$bin/oidscope" "$grab" "$out"
echo "screenshot: wrote $out"
