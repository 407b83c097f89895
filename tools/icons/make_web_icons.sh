#!/usr/bin/env bash
# Renders the home-screen icons of the browser build from the game's icon
# drawing (web/icon.svg) into web/: PNGs at 192 and 512 pixels as drawn
# ("any"), the same with the drawing shrunk into the middle 70 % on black
# ("maskable": a launcher may cut the icon to a circle or a rounded square
# and keeps only the middle 80 %), and the 180-pixel apple-touch-icon (the
# maskable picture: iOS rounds the corners itself and wants no transparency).
# The PNGs are committed: run this after changing the drawing.
#   bash tools/icons/make_web_icons.sh     (needs rsvg-convert: Debian librsvg2-bin)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
web=$top/web
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The drawing nested, scaled to 70 % about the centre, on a black square.
{
  echo '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">'
  echo '<rect width="512" height="512" fill="#000"/>'
  echo '<g transform="translate(76.8 76.8) scale(0.7)">'
  sed -e '/<svg/d' -e '/<\/svg>/d' "$web/icon.svg"
  echo '</g></svg>'
} > "$tmp/maskable.svg"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" -o "$web/icon-$size.png" "$web/icon.svg"
  rsvg-convert -w "$size" -h "$size" -o "$web/icon-maskable-$size.png" "$tmp/maskable.svg"
done
rsvg-convert -w 180 -h 180 -b '#000000' -o "$web/apple-touch-icon.png" "$tmp/maskable.svg"
echo "make_web_icons: wrote web/icon-192.png, icon-512.png, icon-maskable-192.png, icon-maskable-512.png, apple-touch-icon.png"
