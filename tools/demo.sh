#!/usr/bin/env bash
# The main job: the main command on the sample part in the stand-in host.
#   bash tools/demo.sh [--no-build] [--inch] [--library FILE] [--svg PATH]
# --no-build skips installing and building (for a second run). The build's
# own output is shown only when the build fails, so that the demo's lines
# come first.
set -euo pipefail
cd "$(dirname "$0")/.."
arguments=()
build=1
for argument in "$@"; do
  if [ "$argument" = "--no-build" ]; then build=0; else arguments+=("$argument"); fi
done
if [ "$build" -eq 1 ]; then
  tools/ensure-tools.sh
  build_log="$(mktemp)"
  trap 'rm -f "$build_log"' EXIT
  if ! tools/build.sh >"$build_log" 2>&1; then
    cat "$build_log" >&2
    exit 1
  fi
fi
/usr/bin/python3 tools/demo.py "${arguments[@]+"${arguments[@]}"}"
