#!/usr/bin/env bash
# The main job: the main command on the sample part in the stand-in host.
#   bash tools/demo.sh [--no-build] [--inch] [--library FILE] [--svg PATH]
# The options are checked first; then the add-in is installed and built
# (not with --no-build, for a second run), its output shown only when the
# build fails, so that the demo's lines come first. Paths are taken from
# where the demo is started.
set -euo pipefail
project="$(cd "$(dirname "$0")/.." && pwd)"
python=/usr/bin/python3
# The options are read by the interpreter, which a fresh machine may lack.
[ -x "$python" ] || "$project/tools/ensure-tools.sh"
"$python" "$project/tools/demo/options.py" "$@"
build=1
for argument in "$@"; do
  case "$argument" in
    -h|--help) exit 0 ;;  # the help is all that was asked for
    --no-build) build=0 ;;
  esac
done
if [ "$build" -eq 1 ]; then
  "$project/tools/ensure-tools.sh"
  if ! compgen -G "$project/build/Borvia/cam_core*" >/dev/null; then
    # About 8 minutes of processor time, shared over the cores.
    minutes=$(( (8 + $(nproc) - 1) / $(nproc) ))
    echo "Building the add-in first: roughly $minutes to $(( 3 * minutes )) min on this machine, once; later runs reuse it."
  fi
  build_log="$(mktemp)"
  trap 'rm -f "$build_log"' EXIT
  if ! "$project/tools/build.sh" >"$build_log" 2>&1; then
    cat "$build_log" >&2
    exit 1
  fi
  rm -f "$build_log"
fi
exec "$python" "$project/tools/demo.py" "$@"
