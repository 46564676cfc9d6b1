#!/bin/sh
# Renders the icon's PNG sizes from baccarat.svg (needs rsvg-convert, in
# Debian's librsvg2-bin). The PNGs are kept in the source, so building never
# needs it.
set -eu
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" baccarat.svg -o "$size.png"
done
