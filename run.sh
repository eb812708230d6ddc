#!/bin/sh
# Sets up the machine, builds the program and starts it: ./run.sh [FOLDER]
set -e
cd "$(dirname "$0")"
ROOT=$(pwd)
tools/setup
cmake --preset default >/dev/null
cmake --build --preset default --target quillet
cd "$OLDPWD"
exec "$ROOT/build/default/src/app/quillet" "$@"
