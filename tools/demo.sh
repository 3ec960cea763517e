#!/usr/bin/env bash
# The main job: the main command on the sample part in the stand-in host.
#   bash tools/demo.sh [--no-build] [--inch] [--library FILE] [--svg PATH]
# --no-build skips installing and building (for a second run).
set -euo pipefail
cd "$(dirname "$0")/.."
arguments=()
build=1
for argument in "$@"; do
  if [ "$argument" = "--no-build" ]; then build=0; else arguments+=("$argument"); fi
done
if [ "$build" -eq 1 ]; then
  # Quiet unless something fails: then the whole log is shown.
  log="$(mktemp)"
  if ! { tools/ensure-tools.sh && tools/build.sh; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
fi
exec /usr/bin/python3 tools/demo.py "${arguments[@]+"${arguments[@]}"}"
