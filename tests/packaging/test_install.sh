#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and runs the installed program through its launcher.
# Usage: test_install.sh APPDIR BUILDDIR
set -euo pipefail
appdir=$1
builddir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmoor-install-test.XXXXXX")
trap 'stop_private_desktop; rm -rf "$work"' EXIT
# shellcheck source=tests/packaging/installed-app.sh
source "$(dirname "$0")/installed-app.sh"

prefix="$work/prefix"
cmake --install "$builddir" --prefix "$prefix" >"$work/install.log" || fail "install failed: $(cat "$work/install.log")"

[ -L "$prefix/bin/quillmoor" ] || fail "$prefix/bin/quillmoor is not a link"
[ "$(readlink "$prefix/bin/quillmoor")" = ../lib/quillmoor/quillmoor ] ||
  fail "the launcher points to $(readlink "$prefix/bin/quillmoor"), not into the application folder"
[ -x "$prefix/lib/quillmoor/quillmoor" ] || fail "no executable in $prefix/lib/quillmoor"
check_fixed_files "$appdir" "$prefix/lib/quillmoor"
for f in share/applications/quillmoor.desktop share/metainfo/example.marrowby.Quillmoor.metainfo.xml \
  share/icons/hicolor/scalable/apps/quillmoor.svg share/man/man1/quillmoor.1.gz share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/quillmoor.png \
  share/quillmoor/translations/quillmoor_{de,fr,es}.qm; do
  [ -s "$prefix/$f" ] || fail "$f was not installed"
done

help=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=fr_FR.UTF-8 "$prefix/bin/quillmoor" --help)
grep -q 'Convertit des fichiers MP3' <<<"$help" || fail "the installed program does not speak French under LANG=fr_FR.UTF-8"

start_private_desktop
check_launcher_runs "$prefix/bin/quillmoor" "$prefix/lib/quillmoor/quillmoor"
echo "PASS: installed into $prefix, the launcher opened the window from another folder"
