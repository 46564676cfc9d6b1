#!/usr/bin/env bash
# Start-up to the first mapped window and peak memory, the game against the
# minimal reference window, plus the game's idle CPU while it waits in
# betting. Runs inside an X server (bench/run.sh starts Xvfb).
set -euo pipefail
b=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$b/baccarat" "$work/"
# An unreachable server: a closed port on this machine.
printf '[site]\r\nserver=http://127.0.0.1:9\r\n' > "$work/config.ini"

# Milliseconds from launch until a visible window with the title exists,
# polled every 2 ms by waitwindow, which then ends the program.
startup() { # program title-regex
  "$b/bench/waitwindow" "$2" "$1"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The two alternate, so a slow minute of this machine hits both alike.
ref_runs=() text_runs=() game_runs=()
for i in 1 2 3 4 5 6 7; do
  ref_runs+=("$(startup "$b/bench/minimal_window" minimal-reference-window)")
  text_runs+=("$(startup "$b/bench/labelled_window" labelled-reference-window)")
  game_runs+=("$(cd "$work" && startup ./baccarat "Pellam")")
done
ref=$(printf '%s\n' "${ref_runs[@]}" | median)
text=$(printf '%s\n' "${text_runs[@]}" | median)
game=$(printf '%s\n' "${game_runs[@]}" | median)
echo "runs, minimal (ms):  ${ref_runs[*]}"
echo "runs, labelled (ms): ${text_runs[*]}"
echo "runs, game (ms):     ${game_runs[*]}"
echo "start-up, minimal Qt window:  ${ref} ms"
echo "start-up, the same with two lines of Korean text: ${text} ms"
echo "start-up, the game:           ${game} ms   (target < 1.5 x minimal and < 1000 ms)"
awk -v g="$game" -v r="$ref" 'BEGIN { printf "  ratio:                      %.2f x\n", g / r }'

"$b/bench/minimal_window" & p=$!; sleep 2
ref_kb=$(awk '/VmHWM/ {print $2}' /proc/$p/status); kill $p; wait $p 2>/dev/null || true
"$b/bench/labelled_window" & p=$!; sleep 2
text_kb=$(awk '/VmHWM/ {print $2}' /proc/$p/status); kill $p; wait $p 2>/dev/null || true
(cd "$work" && ./baccarat) & p=$!; sleep 3
xdotool key n; sleep 2
game_kb=$(awk '/VmHWM/ {print $2}' /proc/$p/status)
echo "peak memory, minimal window:  $((ref_kb / 1024)) MiB"
echo "peak memory, with Korean text: $((text_kb / 1024)) MiB"
echo "peak memory, the game:        $((game_kb / 1024)) MiB"
awk -v g="$game_kb" -v r="$ref_kb" 'BEGIN { printf "  ratio:                      %.2f x\n", g / r }'

# Idle CPU while the table counts down a betting phase (ticks every second).
hz=$(getconf CLK_TCK)
t0=$(awk '{print $14 + $15}' /proc/$p/stat); sleep 10
t1=$(awk '{print $14 + $15}' /proc/$p/stat)
awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "idle CPU in betting:          %.2f %% of a core (target < 1 %%)\n", (b - a) / hz / 10 * 100 }'
kill $p; wait $p 2>/dev/null || true
