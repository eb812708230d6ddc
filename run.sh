#!/bin/sh
# Sets up the machine, builds the program and starts it: ./run.sh [FOLDER]
set -e
cd "$(dirname "$0")"
ROOT=$(pwd)
tools/setup
cmake --preset default >/dev/null
cmake --build --preset default --target quillet
cd "$OLDPWD"
# A window needs a display: X11, Wayland, or a platform named in QT_QPA_PLATFORM.
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ] && [ -z "$QT_QPA_PLATFORM" ]; then
    echo "run.sh: built $ROOT/build/default/src/app/quillet, but there is no display to show" >&2
    echo "its window on (DISPLAY and WAYLAND_DISPLAY are not set). Run it from a desktop" >&2
    echo "session, or under a virtual X server: xvfb-run -a ./run.sh [FOLDER]" >&2
    exit 2
fi
exec "$ROOT/build/default/src/app/quillet" "$@"
