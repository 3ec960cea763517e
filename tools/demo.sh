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
  tools/ensure-tools.sh >/dev/null
  tools/build.sh >/dev/null
fi
exec /usr/bin/python3 tools/demo.py "${arguments[@]+"${arguments[@]}"}"
