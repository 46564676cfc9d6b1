#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then configures and
# builds in build/, saying what it does at each step. Safe to run again:
# nothing is redone when nothing changed.
#   setup.sh            everything: the game, the tools, the tests, the benchmarks
#   setup.sh TARGET     only what TARGET needs (scripts/play.sh: baccarat)
#   setup.sh package    what the Debian package needs (scripts/package.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-}

# Configuring needs all of these, GoogleTest included; the font draws the
# Korean captions and Xvfb gives a screen where there is none. The sounds
# play through Qt Multimedia, which on Debian 12 decodes WAV itself and
# plays through libpulse (its dependency) to the desktop's PulseAudio or
# PipeWire server, so no GStreamer or FFmpeg plugin is needed; libpulse-dev
# lets the game ask that server first. Without a server the game is silent.
packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-translations-l10n qt6-multimedia-dev libpulse-dev
  libssl-dev libcurl4-openssl-dev libgtest-dev libxcb1-dev libxcb-keysyms1-dev libgl-dev
  fonts-nanum xvfb
)
if [ -z "$target" ]; then
  # The tests and benchmarks drive the window through a virtual X server;
  # GNU parallel spreads the odds tool's sharded run in its test. The menu
  # entry and the AppStream metadata are checked by their validators, the
  # completion through bash-completion, and the Debian package is made and
  # checked as scripts/package.sh does.
  packages+=(qt6-svg-dev googletest libbenchmark-dev xdotool x11-utils xterm imagemagick python3 parallel
    desktop-file-utils appstream bash-completion dpkg-dev lintian)
fi
# The package: the two programs and their manual pages, then CPack, whose
# dependencies dpkg-shlibdeps works out; lintian checks the result.
build_targets=("$target")
if [ "$target" = package ]; then
  packages+=(dpkg-dev lintian)
  build_targets=(baccarat baccarat-sim baccarat_docs)
fi

echo "== Checking ${#packages[@]} Debian packages"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "== Installing ${#missing[@]} missing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends -o Dpkg::Use-Pty=0 \
    "${missing[@]}"
else
  echo "   all installed"
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  echo "== Configuring build/"
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
echo "== Building ${target:-everything} ($jobs jobs; only what changed)"
if [ -n "$target" ]; then
  cmake --build "$root/build" -j"$jobs" --target "${build_targets[@]}"
else
  cmake --build "$root/build" -j"$jobs"
fi
