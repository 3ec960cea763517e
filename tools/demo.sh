#!/usr/bin/env bash
# The main job: the main command on a sample part in the stand-in host.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure-tools.sh
tools/build.sh >/dev/null
exec /usr/bin/python3 tools/demo.py
