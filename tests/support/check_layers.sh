#!/usr/bin/env bash
# The layers of the source tree, checked on every quoted include:
#
#   4  app/ tools/                                   the programs
#   3  agents/ browser/ monitor/ compiler/ traps/    the pages
#   2  snmp/ widgets/ workspace/
#   1  platform/ mibdb/ res/
#
# A file may include files of its own layer and of the layers below; an
# include that runs back up fails, and so does one from a page folder into
# another page folder. Tests and benchmarks may include anything, and no
# layer may include them.
#
#   check_layers.sh [SOURCE_DIR]   checks the tree (default: this checkout)
#   check_layers.sh --self-test    checks the check on a planted tree
set -euo pipefail

declare -A layer=(
  [app]=4 [tools]=4
  [agents]=3 [browser]=3 [monitor]=3 [compiler]=3 [traps]=3
  [snmp]=2 [widgets]=2 [workspace]=2
  [platform]=1 [mibdb]=1 [res]=1
  [tests]=5 [bench]=5 [fuzz]=5
)
pages=" agents browser monitor compiler traps "

# Prints one line per include that breaks the layers; gives 1 when any does.
check_tree() {
  local root=$1 broken=0 file number text include target from to
  cd "$root"
  local folders=()
  for from in "${!layer[@]}"; do
    if ((layer[$from] < 5)) && [[ -d $from ]]; then folders+=("$from"); fi
  done
  local include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
  while IFS=: read -r file number text; do
    [[ $text =~ $include_line ]] || continue
    include=${BASH_REMATCH[1]}
    # As the compiler looks: beside the including file, then from the top.
    if [[ -f $(dirname "$file")/$include ]]; then
      target=$(realpath -m --relative-to=. "$(dirname "$file")/$include")
    elif [[ -f $include ]]; then
      target=$include
    else
      continue  # a system, generated or third-party header
    fi
    from=${file%%/*}
    to=${target%%/*}
    [[ -n ${layer[$to]:-} ]] || continue
    if ((layer[$to] > layer[$from])); then
      echo "$file:$number: includes $target, which lies above it ($to/ over $from/)"
      broken=1
    elif [[ $from != "$to" && $pages == *" $from "* && $pages == *" $to "* ]]; then
      echo "$file:$number: includes $target, from one page folder into another ($from/ into $to/)"
      broken=1
    fi
  done < <(grep -rn --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' --include='*.def' \
             -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${folders[@]}")
  return $broken
}

self_test() {
  local tree
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' RETURN
  mkdir -p "$tree"/{app,browser/walk,monitor,snmp,mibdb,tests}
  touch "$tree"/app/shell.h "$tree"/monitor/graph.h "$tree"/snmp/request.h "$tree"/mibdb/mib.h "$tree"/tests/fixture.h
  touch "$tree"/browser/walk/walk_row.h
  printf '#include "snmp/request.h"\n#include "mibdb/mib.h"\n#include "walk_row.h"\n#include <vector>\n' \
    >"$tree"/browser/walk/walk_page.cpp
  printf '#include "monitor/graph.h"\n#include "browser/walk/walk_row.h"\n' >"$tree"/app/frame.cpp
  if ! (check_tree "$tree" >/dev/null); then
    echo "self-test: a tree that keeps the layers was refused"
    return 1
  fi
  printf '#include "monitor/graph.h"\n' >>"$tree"/browser/walk/walk_page.cpp
  printf '  #  include "app/shell.h"\n' >"$tree"/mibdb/up.cpp
  printf '#include "tests/fixture.h"\n' >"$tree"/snmp/seam.cpp
  local found
  found=$(check_tree "$tree") && {
    echo "self-test: the broken tree passed"
    return 1
  }
  local expected=(
    "browser/walk/walk_page.cpp:5: includes monitor/graph.h, from one page folder into another (browser/ into monitor/)"
    "mibdb/up.cpp:1: includes app/shell.h, which lies above it (app/ over mibdb/)"
    "snmp/seam.cpp:1: includes tests/fixture.h, which lies above it (tests/ over snmp/)"
  )
  local line
  for line in "${expected[@]}"; do
    if ! grep -qxF "$line" <<<"$found"; then
      printf 'self-test: missing "%s" in:\n%s\n' "$line" "$found"
      return 1
    fi
  done
  if (($(wc -l <<<"$found") != ${#expected[@]})); then
    printf 'self-test: more than expected:\n%s\n' "$found"
    return 1
  fi
  echo "self-test: passed"
}

if [[ ${1:-} == --self-test ]]; then
  self_test
else
  check_tree "${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
fi
