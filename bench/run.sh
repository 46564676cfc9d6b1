#!/usr/bin/env bash
# Runs every benchmark and prints its figures (see bench/README.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" >/dev/null
b="$root/build"
echo "== core (Google Benchmark)"
"$b/bench/bench_core" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
echo "== odds tool, whole command"
/usr/bin/time -f "baccarat-sim odds --json: %e s" "$b/baccarat-sim" odds --json >/dev/null
echo "== strategy lab (Google Benchmark)"
"$b/bench/bench_strategy"
echo "== strategy lab, whole command: time and peak memory (1,000 coups, 10,000 units; a refusal says why)"
for s in flat martingale paroli fibonacci dalembert labouchere 1326 oscar follow oppose; do
  for bet in player banker tie; do
    case "$s/$bet" in follow/tie | oppose/tie) continue ;; esac
    /usr/bin/time -f "strategy --system $s --bet $bet --exact: %e s, %M KiB" \
      "$b/baccarat-sim" strategy --system $s --bet $bet --unit 1000 --bankroll 10000000 --coups 1000 --exact --json \
      >/dev/null || true
  done
done
echo "== strategy lab at the exact engine's bounds (each refused, status 2)"
for args in "labouchere --bet player --coups 60" "oscar --bet player --coups 400" \
  "martingale --bet tie --unit 1 --min 1 --max 2000000000 --bankroll 1000000000000 --coups 60"; do
  # shellcheck disable=SC2086
  /usr/bin/time -f "strategy --system $args --exact: %e s, %M KiB" "$b/baccarat-sim" strategy --system $args \
    --exact --json $(case "$args" in *--unit*) ;; *) echo --unit 1000 --bankroll 10000000 ;; esac) >/dev/null || true
done
echo "== window (offscreen)"
"$b/bench/bench_window"
echo "== the table's pace: seconds a coup and coups an hour at each speed (offscreen, real timers)"
"$b/bench/bench_pace"
echo "== memory over 500 coups, offscreen and in the real window (Xvfb)"
"$b/bench/bench_memory" 500
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$b/bench/bench_memory" 500
echo "== start-up, memory and idle CPU (Xvfb)"
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$root/bench/startup.sh" "$b"
echo "== start-up against broken or hostile configuration servers (Xvfb)"
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$root/bench/hostile.sh" "$b/baccarat"
