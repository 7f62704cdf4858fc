#!/usr/bin/env bash
# scripts/check-layers.sh on small trees of its own: one that keeps the layers passes; an include a layer up
# and a circle inside one layer each fail and are named.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME FILE:INCLUDE... : a tree whose FILE holds #include "INCLUDE".
tree() {
  local root=$work/$1
  shift
  mkdir -p "$root"
  for pair in "$@"; do
    mkdir -p "$root/$(dirname "${pair%%:*}")"
    echo "#include \"${pair#*:}\"" >> "$root/${pair%%:*}"
  done
  echo "$root"
}

# expect NAME STATUS PATTERN ROOT: the check's exit status, and a pattern its messages hold.
expect() {
  local output status
  output=$(bash "$check" "$4" 2>&1)
  status=$?
  if [ "$status" -ne "$2" ] || ! grep -q -- "$3" <<< "$output"; then
    echo "FAIL $1: status $status, wanted $2 and \"$3\"; said:"
    echo "$output"
    failures=$((failures + 1))
  fi
}

expect "one way" 0 "all one way" "$(tree clean charting/chart.cpp:platform/colors.h app/session.cpp:charting/chart.h \
  documents/uChild.cpp:app/session.h data/uData.cpp:documents/uChild.h shell/uMain.cpp:data/uData.h)"
expect "a window includes the main window" 1 "documents/ includes shell/, a layer above it" \
  "$(tree up documents/uChild.cpp:shell/uMain.h shell/uMain.cpp:documents/uChild.h)"
expect "app includes a window" 1 "app/ includes dialogs/, a layer above it" \
  "$(tree app app/session.cpp:dialogs/uPropDlg.h)"
expect "a circle within one layer" 1 "in a circle" \
  "$(tree circle data/uData.cpp:printing/uView.h printing/uView.cpp:dialogs/uPropDlg.h \
     dialogs/uPropDlg.cpp:data/uData.h)"
exit $((failures > 0))
