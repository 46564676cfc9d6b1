#!/usr/bin/env bash
# Start-up against broken or hostile configuration servers (timeout_ms=5000):
# time from launch until the start question is on screen (the window and its
# question box both visible), and peak memory, one line per server. Runs
# inside an X server:
#   xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash bench/hostile.sh build/baccarat
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server_pid=
game_pid=
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cp "$exe" "$work/baccarat"

for mode in ${MODES:-bigline binary endless drip headers}; do
  rm -f "$work/port" "$work"/*.ini "$work"/*.vx "$work"/*.bmp
  python3 "$here/hostile_server.py" "$mode" "$work/port" & server_pid=$!
  while [ ! -s "$work/port" ]; do sleep 0.05; done
  printf '[site]\nserver=http://127.0.0.1:%s\ntimeout_ms=5000\n' "$(cat "$work/port")" > "$work/config.ini"

  start=$(date +%s%N)
  (cd "$work" && exec ./baccarat) >/dev/null 2>&1 & game_pid=$!
  outcome="no question after 150 s"
  peak=0
  while :; do
    now=$(date +%s%N)
    ms=$(( (now - start) / 1000000 ))
    if ! kill -0 "$game_pid" 2>/dev/null; then outcome="died after ${ms} ms"; break; fi
    kb=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status" 2>/dev/null || echo 0)
    [ "${kb:-0}" -gt "$peak" ] && peak=$kb
    if [ "$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | wc -l)" -ge 2 ]; then
      outcome="question after ${ms} ms"; break
    fi
    [ "$ms" -gt 150000 ] && break
    sleep 0.02
  done
  printf '%-8s %-26s peak memory %d MiB\n' "$mode" "$outcome" $((peak / 1024))
  kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; game_pid=
  kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; server_pid=
done
