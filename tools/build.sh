#!/usr/bin/env bash
# Configures and builds the add-in folder build/Borvia for Debian's python3.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DPython_EXECUTABLE=/usr/bin/python3 -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
