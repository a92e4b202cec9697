#!/usr/bin/env bash
# Prepares the program directory beside the built programs: the MIB folder with
# the gathered MIB modules and their compiled forms, the seed list files and the
# four MIB databases. Quick when everything is already there.
set -euo pipefail
bin=${1:?program directory}
mkdir -p "$bin/Mib Files"
if [ -x "$(dirname "$0")/gather_mibs.sh" ] && [ -x "$bin/mibcomp" ] && [ -x "$bin/rivirir" ]; then
  "$(dirname "$0")/gather_mibs.sh" "$bin"
fi
