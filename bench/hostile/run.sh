#!/bin/bash
# The damaged-file run, by hand (about two minutes for the default corpus): builds the
# reader driver with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan,
# writes damaged copies of the seed workbooks and of reports/*.chm, and reads each as the
# program would. Files that crash the driver, draw a sanitizer report or keep it busy
# past ten seconds are copied, with the report, into build-asan/hostile-found.
#
#   bash bench/hostile/run.sh [COPIES_PER_SEED [RANDOM_SEED]]     # default 150 35
#
# FREEXL_ASAN_LIB may name a folder holding a libfreexl.so.1 built with the same
# sanitizers (see bench/README.md); the library's own reads are then checked too.
set -euo pipefail
cd "$(dirname "$0")/../.."
copies=${1:-150}
seed=${2:-35}
san="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=$san" "-DCMAKE_C_FLAGS=$san" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
  "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j5 --target hostile_files >/dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
python3 bench/hostile/make_corpus.py "$corpus" "$copies" "$seed"
LD_LIBRARY_PATH=${FREEXL_ASAN_LIB:-} python3 bench/hostile/run_corpus.py build-asan/bench/hostile_files \
  "$corpus" build-asan/hostile-found 10
