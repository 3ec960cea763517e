#!/usr/bin/env bash
# The main job: the main command on a sample part in the stand-in host.
# The build's own output is shown only when the build fails, so that the
# demo's lines come first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure-tools.sh
build_log="$(mktemp)"
trap 'rm -f "$build_log"' EXIT
if ! tools/build.sh >"$build_log" 2>&1; then
  cat "$build_log" >&2
  exit 1
fi
/usr/bin/python3 tools/demo.py
