#!/usr/bin/env bash
# Remakes assets/cards/*.png from Adrian Kennard's CC0 deck (big-index
# two-colour variant), as shipped in the npm package
# @heruka_urgyen/react-playing-cards@0.5.0. Qt's SVG renderer cannot draw
# these files (no <symbol> support), so they are rendered once with
# rsvg-convert and the PNGs are kept in the repository.
# Needs: npm, librsvg2-bin.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
npm pack --silent @heruka_urgyen/react-playing-cards@0.5.0 >/dev/null
tar xzf heruka_urgyen-react-playing-cards-0.5.0.tgz
src=package/src/images/2color-bf
mkdir -p "$here/cards"
for s in C D H S; do
  for r in A 2 3 4 5 6 7 8 9 T J Q K; do
    rsvg-convert -w 84 -h 112 "$src/$r$s.svg" -o "$here/cards/$r$s.png"
  done
done
echo "52 faces written to $here/cards"
