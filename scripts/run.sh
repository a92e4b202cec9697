#!/usr/bin/env bash
# Starts the main program from the prepared program directory. Without a
# display it says so and names what works without one.
set -euo pipefail
bin=${1:-build/bin}
if [ ! -x "$bin/oidscope" ]; then
  echo "run: $bin/oidscope is not built. The build produced:" >&2
  ls -l "$bin" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
run: no display. Oidscope is a desktop program and needs an X11 or Wayland display
(DISPLAY or WAYLAND_DISPLAY is not set; log in to a desktop, or use ssh -X). Without one:
  - run it under a virtual display:        xvfb-run -a $bin/oidscope
  - take a picture of it running:          scripts/screenshot.sh   (writes docs/screenshot.png)
  - read the MIB database and talk SNMP from the command line:
                                           $bin/zuzavi -f $bin/user.bin
MSG
  exit 1
fi
exec "$bin/oidscope"
