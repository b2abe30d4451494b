#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with cpack, checks what it says and holds, unpacks it with dpkg -x and
# runs the unpacked program through its launcher.
# Usage: test_deb.sh APPDIR BUILDDIR
set -euo pipefail
appdir=$1
builddir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmoor-deb-test.XXXXXX")
trap 'stop_private_desktop; rm -rf "$work"' EXIT
# shellcheck source=tests/packaging/installed-app.sh
source "$(dirname "$0")/installed-app.sh"

cpack -G DEB --config "$builddir/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$builddir/CPackConfig.cmake")
deb="$work/package/quillmoor_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb: $(ls "$work/package")"

# What the program needs at run time, beyond the libraries it links.
depends=$(dpkg-deb --field "$deb" Depends)
for p in sox libsox-fmt-mp3 libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-liberation qt6-translations-l10n libc6; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "the package does not depend on $p: $depends"
done
[ "$(dpkg-deb --field "$deb" Package)" = quillmoor ] || fail "wrong package name"
# Every file belongs to root; nothing is writable by others.
owners=$(dpkg-deb --contents "$deb" | awk '$2 != "root/root"')
[ -z "$owners" ] || fail "files not owned by root: $owners"
loose=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^l/ && substr($1, 9, 1) == "w"')
[ -z "$loose" ] || fail "files writable by others: $loose"

root="$work/root"
dpkg -x "$deb" "$root"
usr="$root/usr"
[ "$(readlink "$usr/bin/quillmoor")" = ../lib/quillmoor/quillmoor ] || fail "usr/bin/quillmoor is not the launcher link"
[ -x "$usr/lib/quillmoor/quillmoor" ] || fail "no executable in usr/lib/quillmoor"
file -L "$usr/lib/quillmoor/quillmoor" | grep -q ', stripped$' || fail "the packaged executable is not stripped"
check_fixed_files "$appdir" "$usr/lib/quillmoor"
[ -s "$usr/share/applications/quillmoor.desktop" ] || fail "no desktop entry"
unit="$usr/lib/systemd/user/quillmoor-watch@.service"
grep -q '^ExecStart=/usr/bin/quillmoor --watch ' "$unit" 2>/dev/null || fail "no user service for watch mode"
grep -qx 'Exec=quillmoor %F' "$usr/share/applications/quillmoor.desktop" || fail "the desktop entry passes no files"
# The manual page, compressed, where man finds it, and readable.
page="$usr/share/man/man1/quillmoor.1.gz"
gzip -t "$page" 2>/dev/null || fail "no compressed manual page at usr/share/man/man1/quillmoor.1.gz"
# Read whole first: grep -q ending early would make man fail on a closed pipe.
shown=$(MANWIDTH=80 man -l "$page" 2>"$work/man.log" | tr -s ' ')
grep -q -- 'quillmoor --convert --bitrate KBPS' <<<"$shown" ||
  fail "the packaged manual page does not show the synopsis: $(cat "$work/man.log")"
grep -q '^License: GPL-3.0-or-later' "$usr/share/doc/quillmoor/copyright" 2>/dev/null ||
  fail "no machine-readable copyright file naming the licence"
[ -s "$usr/share/icons/hicolor/scalable/apps/quillmoor.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/quillmoor.png"
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not a $size-pixel PNG"
done
# The translations, where the installed program looks for them, and the program speaking German.
for language in de fr es; do
  [ -s "$usr/share/quillmoor/translations/quillmoor_$language.qm" ] || fail "no $language translation in the package"
done
help=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 "$usr/bin/quillmoor" --help)
grep -q 'Konvertiert MP3-Dateien' <<<"$help" || fail "the packaged program does not speak German under LANG=de_DE.UTF-8"
appstreamcli validate-tree --no-net "$root" >"$work/validate.log" 2>&1 || fail "$(cat "$work/validate.log")"

start_private_desktop
check_launcher_runs "$usr/bin/quillmoor" "$usr/lib/quillmoor/quillmoor"
echo "PASS: $(basename "$deb") unpacked; its launcher opened the window from another folder"
