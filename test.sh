#!/bin/sh
# Sets up the machine, builds everything and runs every test.
#   ./test.sh          normal build (build/default)
#   ./test.sh --asan   address and undefined-behaviour sanitizers (build/asan), plus a short
#                      fuzz run of each fuzz target when clang is present
set -e
cd "$(dirname "$0")"
PRESET=default
[ "$1" = "--asan" ] && PRESET=asan
tools/setup
export QT_QPA_PLATFORM=offscreen
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET"
ctest --preset "$PRESET"
if [ "$PRESET" = asan ] && [ -x tools/fuzz ]; then
    tools/fuzz
fi
