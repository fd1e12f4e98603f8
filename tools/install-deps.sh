#!/bin/sh
# Installs the Debian 12 packages that building, running and testing 솔빛 needs.
# Only missing packages are installed; needs root (or sudo) when something is missing.
set -e

PACKAGES="
build-essential cmake ninja-build ccache pkg-config
qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6sql6-sqlite libqt6sql6-odbc qt6-translations-l10n
libsqlite3-dev libfontconfig-dev libfreetype-dev zlib1g-dev
mdbtools-dev mdbtools libshp-dev pxlib-dev libcsv-dev libxml2-dev
libzint-dev libwmf-dev libemf2svg-dev libsane-dev
unixodbc unixodbc-dev libsqliteodbc
fonts-nanum
xvfb xauth imagemagick xdotool xdg-utils optipng
clang libclang-rt-14-dev
cups printer-driver-cups-pdf zbar-tools poppler-utils qpdf sane-utils libsane1 strace
desktop-file-utils appstream shared-mime-info dpkg-dev librsvg2-bin
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "솔빛: 설치할 패키지:$missing"
SUDO=""
if [ "$(id -u)" != "0" ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
