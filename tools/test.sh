#!/usr/bin/env bash
# Builds the add-in and runs every test. Installs what a fresh machine lacks.
set -euo pipefail
cd "$(dirname "$0")/.."
PYTHON=/usr/bin/python3
tools/ensure-tools.sh
tools/build.sh
exec "$PYTHON" -m pytest -q -p no:cacheprovider tests "$@"
