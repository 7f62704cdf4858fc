#!/usr/bin/env bash
# The folders of the program depend one way. Layer by layer, from the bottom:
#   0 platform/                                 the class library's stand-ins
#   1 evaluator/ charting/                      the formula library and the charting component
#   2 app/                                      what every window shares: no window in it
#   3 documents/ data/ dialogs/ printing/       the windows and dialogs
#   4 shell/                                    the main window, which wires them together
# A folder includes its own layer or those below, never one above, and no two folders include each other,
# directly or round a longer circle. This derives the folder graph from the #include lines and fails on
# either fault, naming the folders.
#   scripts/check-layers.sh [SOURCE_DIR]   (default: the repository this script lies in)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A layer=([platform]=0 [evaluator]=1 [charting]=1 [app]=2 [documents]=3 [data]=3 [dialogs]=3
                  [printing]=3 [shell]=4)

edges=$(for from in "${!layer[@]}"; do
  [ -d "$from" ] || continue
  grep -rhoE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$from" |
    sed -E 's/.*"([^"/]+)\/$/\1/' | sort -u |
    while read -r to; do
      if [ "$to" != "$from" ] && [ -n "${layer[$to]:-}" ]; then echo "$from $to"; fi
    done
done | sort)

status=0
while read -r from to; do
  [ -n "$from" ] || continue
  if [ "${layer[$to]}" -gt "${layer[$from]}" ]; then
    echo "check-layers: $from/ includes $to/, a layer above it" >&2
    status=1
  fi
done <<< "$edges"
# tsort names the folders of a circle on its standard error and fails.
if ! loops=$(echo "$edges" | tsort 2>&1 >/dev/null); then
  echo "check-layers: the folders include each other in a circle:" >&2
  echo "$loops" | grep -v 'input contains a loop' | sed 's/^tsort: /  /' >&2
  status=1
fi
if [ $status -eq 0 ]; then
  echo "check-layers: $(echo "$edges" | wc -l) folder dependencies, all one way."
fi
exit $status
