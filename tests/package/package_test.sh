#!/bin/sh
# Builds the Debian package from a build folder into a temporary folder and checks what it holds
# and its control fields.   package_test.sh BUILD_FOLDER
set -e
BUILD=$1
if ! command -v dpkg-deb >/dev/null 2>&1 || ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
    echo "SKIP: dpkg-deb and dpkg-shlibdeps are needed (tools/setup installs dpkg-dev)"
    exit 77
fi
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
(cd "$BUILD" && cpack -G DEB -B "$OUT" >"$OUT/cpack.log" 2>&1) || { cat "$OUT/cpack.log"; exit 1; }
DEB=$(ls "$OUT"/quillet_*.deb)
FAILED=0
fail() { echo "FAIL: $*"; FAILED=1; }

LIST=$(dpkg-deb -c "$DEB" | awk '{print $1 " " $6}')
for ENTRY in \
    "-rwxr-xr-x ./usr/bin/quillet" \
    "-rw-r--r-- ./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/quillet/quillet-window.so" \
    "-rw-r--r-- ./usr/share/applications/quillet.desktop" \
    "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/quillet.svg" \
    "-rw-r--r-- ./usr/share/metainfo/io.github.ashgrove.Quillet.metainfo.xml" \
    "-rw-r--r-- ./usr/share/man/man1/quillet.1.gz" \
    "-rw-r--r-- ./usr/share/bash-completion/completions/quillet" \
    "-rw-r--r-- ./usr/share/zsh/vendor-completions/_quillet" \
    "-rw-r--r-- ./usr/share/doc/quillet/manual.html" \
    "-rw-r--r-- ./usr/share/doc/quillet/copyright" \
    "-rw-r--r-- ./usr/share/doc/quillet/changelog.gz" \
    "-rwxr-xr-x ./usr/share/quillet/integration/nautilus-script" \
    "-rw-r--r-- ./usr/share/quillet/integration/quillet-servicemenu.desktop" \
    "-rw-r--r-- ./usr/share/quillet/integration/quillet.desktop" \
    "-rw-r--r-- ./usr/share/quillet/integration/quillet.nemo_action"; do
    echo "$LIST" | grep -qxF -- "$ENTRY" || fail "the package lacks $ENTRY"
done
# Nothing outside /usr, and no file that belongs to the build (tests, benchmarks, libraries).
echo "$LIST" | awk '{print $2}' | grep -v '^\./usr/' | grep -v '^\./$' && fail "files outside /usr"
echo "$LIST" | grep -E '_tests|_bench|\.a$|\.h$' && fail "build files in the package"
# Every file is owned by root.
dpkg-deb -c "$DEB" | awk '$2 != "root/root" {print}' | grep . && fail "files not owned by root"

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = quillet ] || fail "Package is '$(field Package)'"
VERSION=$(sed -n 's/^project(Quillet VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ "$(field Version)" = "$VERSION" ] || fail "Version is '$(field Version)', the project's is $VERSION"
field Maintainer | grep -q '^The Quillet developers.* <[^ ]*@[^ ]*>$' || fail "Maintainer is '$(field Maintainer)'"
field Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt widgets library: '$(field Depends)'"
field Depends | grep -q 'libqscintilla2-qt6' || fail "Depends lacks QScintilla: '$(field Depends)'"
# Qt loads the SVG plugin that draws the toolbar images and the icon at run time, out of sight
# of the library scan.
field Depends | grep -q 'libqt6svg6' || fail "Depends lacks Qt's SVG plugin: '$(field Depends)'"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Description | sed -n 2p | cut -c1-8)" = " Quillet" ] || fail "no extended description"

# The copyright file carries the licence, the man page and changelog are real gzip files.
EXTRACT="$OUT/root"
dpkg-deb -x "$DEB" "$EXTRACT"
grep -q "All rights reserved" "$EXTRACT/usr/share/doc/quillet/copyright" || fail "copyright lacks the licence"
gzip -t "$EXTRACT/usr/share/man/man1/quillet.1.gz" || fail "the man page is no gzip file"
zcat "$EXTRACT/usr/share/man/man1/quillet.1.gz" | grep -q '^\.TH QUILLET 1' || fail "the man page has no .TH"
gzip -t "$EXTRACT/usr/share/doc/quillet/changelog.gz" || fail "the changelog is no gzip file"

# The installed program finds its window's library where the package put it.
mkdir -p "$OUT/home" "$OUT/folder" && : >"$OUT/folder/a.txt"
HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/home/config" XDG_STATE_HOME="$OUT/home/state" \
    XDG_RUNTIME_DIR="$OUT/home" QT_QPA_PLATFORM=offscreen \
    "$EXTRACT/usr/bin/quillet" --screenshot "$OUT/window.png" "$OUT/folder/" >"$OUT/run.log" 2>&1 ||
    { cat "$OUT/run.log"; fail "the installed program did not open its window"; }
[ -s "$OUT/window.png" ] || fail "the installed program's window left no picture"
exit $FAILED
