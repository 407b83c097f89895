#!/usr/bin/env bash
# Renders the game's icon (web/icon.svg, the one drawing every icon comes
# from) as the PNG sizes a desktop's icon theme looks for, into dist/icons/.
# The PNGs are committed: run this after changing the drawing.
#   bash tools/icons/make_icons.sh     (needs rsvg-convert: Debian librsvg2-bin)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$top/dist/icons
mkdir -p "$out"
for size in 16 24 32 48 64 128 256 512; do
  rsvg-convert -w "$size" -h "$size" -o "$out/kurayami-$size.png" "$top/web/icon.svg"
done
echo "make_icons: wrote $(ls "$out" | wc -l) icons into dist/icons/"
