#!/usr/bin/env bash
# Starts the main program from the prepared program directory; until the
# desktop program is built, starts the zuzavi command-line tool instead.
set -euo pipefail
bin=${1:-build/bin}
if [ -x "$bin/oidscope" ]; then
  exec "$bin/oidscope"
elif [ -x "$bin/zuzavi" ]; then
  db="$bin/user.bin"
  if [ -f "$db" ]; then exec "$bin/zuzavi" -f "$db"; else exec "$bin/zuzavi"; fi
else
  echo "The build produced:"; ls -l "$bin"
fi
