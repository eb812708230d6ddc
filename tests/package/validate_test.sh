#!/bin/sh
# The shipped desktop entries and AppStream metadata pass Debian's validators.
#   validate_test.sh SOURCE_FOLDER
set -e
SOURCE=$1
if ! command -v desktop-file-validate >/dev/null 2>&1 || ! command -v appstreamcli >/dev/null 2>&1; then
    echo "SKIP: desktop-file-validate and appstreamcli are needed (tools/setup installs them)"
    exit 77
fi
# The Dolphin service menu is KDE's own format, which desktop-file-validate does not know.
desktop-file-validate "$SOURCE/res/quillet.desktop" "$SOURCE/res/integration/quillet.desktop"
appstreamcli validate --no-net "$SOURCE/res/io.github.ashgrove.Quillet.metainfo.xml"
# The metadata launches the desktop entry that is installed, under the same name.
grep -q '<launchable type="desktop-id">quillet.desktop</launchable>' \
    "$SOURCE/res/io.github.ashgrove.Quillet.metainfo.xml"
[ "$(sed -n 's/^Name=//p' "$SOURCE/res/quillet.desktop")" = \
  "$(sed -n 's|.*<name>\(.*\)</name>.*|\1|p' "$SOURCE/res/io.github.ashgrove.Quillet.metainfo.xml")" ]
