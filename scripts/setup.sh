#!/usr/bin/env bash
# Installs what the game needs (only what is missing), then configures and
# builds it in build/. Safe to run again: nothing is redone when nothing changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-svg-dev qt6-translations-l10n
  libssl-dev libcurl4-openssl-dev libgtest-dev googletest libbenchmark-dev libxcb1-dev libxcb-keysyms1-dev libgl-dev
  fonts-nanum
  xvfb xdotool x11-utils xterm imagemagick python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$root/build" -j"$jobs"
