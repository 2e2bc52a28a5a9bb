#!/bin/sh
# Renders the program icon for the desktop's icon theme (hicolor) from the same drawing the
# windows use, into packaging/icons/<size>x<size>.png; the drawing itself is installed as the
# scalable icon. Needs rsvg-convert (Debian: librsvg2-bin).
set -eu
art=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$art/../.." && pwd)
out=$root/packaging/icons
mkdir -p "$out"

for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$art/svg/pictures/icon.svg" -o "$out/${size}x${size}.png"
done
