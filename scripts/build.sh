#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info).
#   bash scripts/build.sh            builds everything (program, tests, benchmarks)
#   bash scripts/build.sh TARGET...  builds only the named CMake targets (e.g. tallywick)
# TALLYWICK_WARNINGS_AS_ERRORS=ON turns compiler warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALLYWICK_WARNINGS_AS_ERRORS="${TALLYWICK_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target "$@"
else
  cmake --build build -j"$(nproc)"
fi
