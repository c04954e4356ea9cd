#!/bin/sh
# Regenerates the committed PNG renderings from the SVG sources.
# The build uses the PNGs as they are, so it needs no SVG converter;
# run this after changing an SVG (needs rsvg-convert from librsvg2-bin).
set -eu
cd "$(dirname "$0")"

for svg in icons/*.svg; do
    name=${svg%.svg}
    rsvg-convert "$svg" -o "$name.png"
    rsvg-convert --zoom=2 "$svg" -o "$name@2x.png"
done

rsvg-convert stamp.svg -o stamp.png
rsvg-convert --zoom=2 stamp.svg -o stamp@2x.png

# The smallest sizes come from a simplified drawing that stays legible.
for size in 16 22 24 32 48 64 128 256; do
    src=app/pelmora.svg
    [ "$size" -le 24 ] && src=app/pelmora-small.svg
    rsvg-convert -w "$size" -h "$size" "$src" -o "app/pelmora-$size.png"
done

