#!/usr/bin/env bash
# Builds the Debian package of the game with CPack and checks it: the files
# it installs (dpkg-deb -c), its dependencies (worked out by dpkg-shlibdeps)
# and lintian, which must find no error. Prints the package's path last.
#   package.sh              installs what is missing, builds the two programs
#                           and the manual pages in build/, packs into build/package/
#   package.sh --no-build BUILD OUT
#                           packs what the build folder BUILD holds into OUT
#                           and checks it (the test command's way: it builds
#                           nothing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
out="$build/package"
if [ "${1:-}" = --no-build ]; then
  build=${2:?"--no-build needs the build folder and the folder to pack into"}
  out=${3:?"--no-build needs the build folder and the folder to pack into"}
else
  "$root/scripts/setup.sh" package
fi

echo "== Packing into $out"
mkdir -p "$out"
rm -f "$out"/*.deb
# CPack's own lines say little when it works and where to look when not.
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  find "$out/_CPack_Packages" -name '*.log' -exec tail -n 20 {} + 2>/dev/null || true
  exit 1
}
deb=$(ls "$out"/*.deb)
rm -rf "$out/_CPack_Packages"

echo "== Checking its files"
listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
id=kr.pellam.baccarat
missing=0
for path in ./usr/games/baccarat ./usr/games/baccarat-sim \
  ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/$id.svg \
  ./usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$id.png \
  ./usr/share/man/man6/baccarat.6.gz ./usr/share/man/man6/baccarat-sim.6.gz \
  ./usr/share/bash-completion/completions/baccarat-sim \
  ./usr/share/doc/baccarat/copyright ./usr/share/doc/baccarat/changelog.Debian.gz; do
  if ! grep -qxF "$path" <<<"$listing"; then
    echo "missing from the package: $path"
    missing=1
  fi
done
# Nothing but what the game installs: no build folder, no test program.
if grep -vE '^\./(usr/?$|usr/(games|share)(/|$))' <<<"$listing"; then
  echo "the package holds files outside /usr/games and /usr/share (above)"
  missing=1
fi
[ "$missing" -eq 0 ]

echo "== Checking its dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "   Depends: $depends"
for needed in libqt6widgets6 libqt6multimedia6 libc6 libcurl4 fonts-nanum; do
  grep -q "$needed" <<<"$depends" || { echo "Depends lacks $needed"; exit 1; }
done

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "$deb"
