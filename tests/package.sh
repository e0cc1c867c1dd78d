#!/usr/bin/env bash
# Installs into a staging folder and builds the Debian package from a build folder,
# then checks what a desktop and apt-get will see.
# Usage: package.sh <build folder>
set -euo pipefail
BUILD=$1
for tool in cpack dpkg-deb desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cmake --install "$BUILD" --prefix "$WORK/stage" >/dev/null
desktop-file-validate "$WORK/stage/share/applications/ink-skiff.desktop"
grep -qx 'Name=墨舟' "$WORK/stage/share/applications/ink-skiff.desktop"
grep -qx 'Categories=Office;' "$WORK/stage/share/applications/ink-skiff.desktop"
grep -qx 'Icon=ink-skiff' "$WORK/stage/share/applications/ink-skiff.desktop"
for size in 16 32 48 64 128 256; do
    f="$WORK/stage/share/icons/hicolor/${size}x${size}/apps/ink-skiff.png"
    file_size=$(od -An -tu1 -j16 -N8 "$f" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$file_size" = "${size}x${size}" ] || { echo "FAIL: $f is $file_size"; exit 1; }
done
[ -x "$WORK/stage/bin/ink-skiff" ]

(cd "$BUILD" && cpack -G DEB -B "$WORK/pkg" >/dev/null)
deb=$(ls "$WORK"/pkg/ink-skiff_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt5widgets5 libqt5sql5-sqlite libsodium23 libqt5printsupport5 libxlsxwriter4 libcsv3 libzint2.11 fonts-wqy-microhei qttranslations5-l10n; do
    grep -q "$dep" <<<"$depends" || { echo "FAIL: package does not depend on $dep"; exit 1; }
done
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/ink-skiff ./usr/share/applications/ink-skiff.desktop \
         ./usr/share/icons/hicolor/48x48/apps/ink-skiff.png ./usr/share/icons/hicolor/scalable/apps/ink-skiff.svg; do
    grep -qx "$f" <<<"$files" || { echo "FAIL: package lacks $f"; exit 1; }
done
echo "install and package ok: $(basename "$deb")"
