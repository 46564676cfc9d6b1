#!/usr/bin/env bash
# Builds the game (installing what it needs) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" baccarat
bin="$root/build/baccarat"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "== No display found: starting the game on a virtual screen (xvfb-run)"
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$bin"
fi
echo "== Starting the game"
exec "$bin"
