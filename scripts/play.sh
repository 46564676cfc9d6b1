#!/usr/bin/env bash
# Builds the game (installing what it needs) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" >/dev/null
bin="$root/build/baccarat"
# A first run gets a table configuration to play with: the sample text
# shipped in assets/ stands in for the maker's server.
if [ ! -f "$root/build/config.ini" ]; then
  printf '[site]\r\nserver=file://%s/assets/sample-server\r\n' "$root" > "$root/build/config.ini"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the game on a virtual screen (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$bin"
fi
exec "$bin"
