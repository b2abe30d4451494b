#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon's PNG sizes from its SVG drawings into packaging/icons/.
# 16, 24 and 32 come from their own drawings on a pixel grid; the larger sizes from quillmoor.svg.
# The PNGs are committed, so building never needs this script; run it after changing a drawing
# and look at the results. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
icons="$(cd "$(dirname "$0")/../packaging/icons" && pwd)"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }
for size in 16 24 32 48 64 128 256; do
  drawing="$icons/quillmoor-$size.svg"
  [ -e "$drawing" ] || drawing="$icons/quillmoor.svg"
  rsvg-convert --width "$size" --height "$size" --output "$icons/quillmoor-$size.png" "$drawing"
  echo "$icons/quillmoor-$size.png from $(basename "$drawing")"
done
