#!/usr/bin/env bash
# Start-up to the first mapped window and peak memory, the game against the
# minimal reference window, plus the game's idle CPU while it waits in
# betting. Runs inside an X server (bench/run.sh starts Xvfb).
set -euo pipefail
b=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$b/baccarat" "$work/"
# An unreachable server: a closed port on this machine.
printf '[site]\r\nserver=http://127.0.0.1:9\r\n' > "$work/config.ini"

# Milliseconds from launch until a visible window with the title exists.
startup() { # program title-regex
  local start end
  start=$(date +%s%N)
  "$1" >/dev/null 2>&1 &
  local pid=$!
  xdotool search --sync --onlyvisible --name "$2" >/dev/null
  end=$(date +%s%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo $(( (end - start) / 1000000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

ref=$(for i in 1 2 3 4 5; do startup "$b/bench/minimal_window" minimal-reference-window; done | median)
game=$(for i in 1 2 3 4 5; do (cd "$work" && startup ./baccarat "Pellam"); done | median)
echo "start-up, minimal Qt window:  ${ref} ms"
echo "start-up, the game:           ${game} ms   (target < 1.5 x minimal and < 1000 ms)"
awk -v g="$game" -v r="$ref" 'BEGIN { printf "  ratio:                      %.2f x\n", g / r }'

"$b/bench/minimal_window" & p=$!; sleep 2
ref_kb=$(awk '/VmHWM/ {print $2}' /proc/$p/status); kill $p; wait $p 2>/dev/null || true
(cd "$work" && ./baccarat) & p=$!; sleep 3
xdotool key n; sleep 2
game_kb=$(awk '/VmHWM/ {print $2}' /proc/$p/status)
echo "peak memory, minimal window:  $((ref_kb / 1024)) MiB"
echo "peak memory, the game:        $((game_kb / 1024)) MiB"
awk -v g="$game_kb" -v r="$ref_kb" 'BEGIN { printf "  ratio:                      %.2f x\n", g / r }'

# Idle CPU while the table counts down a betting phase (ticks every second).
hz=$(getconf CLK_TCK)
t0=$(awk '{print $14 + $15}' /proc/$p/stat); sleep 10
t1=$(awk '{print $14 + $15}' /proc/$p/stat)
awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "idle CPU in betting:          %.2f %% of a core (target < 1 %%)\n", (b - a) / hz / 10 * 100 }'
kill $p; wait $p 2>/dev/null || true
