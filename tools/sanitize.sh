#!/usr/bin/env bash
# Builds the add-in and the test probes with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs every test on
# them: the sanitizer runtime preloaded into the interpreter, the
# interpreter's own allocator off (PYTHONMALLOC=malloc) so that every object
# is an allocation the sanitizer watches and a reference-count mistake shows
# as a leak or a use after free, and leak detection on. Any report, in the
# test process or in an interpreter a test starts, fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
PYTHON=/usr/bin/python3
BUILD_DIR="$PWD/build-sanitize"
REPORTS_DIR="$BUILD_DIR/sanitizer-reports"

tools/ensure-tools.sh
cmake -S . -B "$BUILD_DIR" -DPython_EXECUTABLE="$PYTHON" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBORVIA_SANITIZE=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

asan_runtime="$(g++ -print-file-name=libasan.so)"
cxx_runtime="$(g++ -print-file-name=libstdc++.so)"
for runtime in "$asan_runtime" "$cxx_runtime"; do
  [ -f "$runtime" ] || { echo "Runtime not found: $runtime" >&2; exit 1; }
done
rm -rf "$REPORTS_DIR"
mkdir -p "$REPORTS_DIR"

# The modules and the probes the tests load: the add-in folder, with the
# probes folder beside it (tests/borvia_paths.py).
export BORVIA_ADDIN_DIR="$BUILD_DIR/Borvia"
# The sanitizer runtime must be the first library of the process. The
# interpreter does not link the C++ runtime, so it is preloaded as well: the
# runtime can then wrap the C++ throw that the modules' errors go through.
export LD_PRELOAD="$asan_runtime $cxx_runtime"
export PYTHONMALLOC=malloc
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:log_path=$REPORTS_DIR/asan"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizer/interpreter-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$REPORTS_DIR/ubsan"

# The sanitizer holds freed memory back to catch late uses, so the resident
# memory that the lifetime test bounds grows here by design; the leak check
# at each exit stands in for that bound.
status=0
"$PYTHON" -m pytest -q -p no:cacheprovider tests \
  --deselect "tests/lifetime/test_lifetime.py::test_repeated_use_leaves_memory_flat" "$@" || status=$?
unset LD_PRELOAD

if [ -n "$(ls -A "$REPORTS_DIR")" ]; then
  for report in "$REPORTS_DIR"/*; do
    echo "== $report"
    cat "$report"
  done
  echo "The sanitizers reported the errors above" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
