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
echo "== window (offscreen)"
"$b/bench/bench_window"
echo "== memory over 500 coups, offscreen and in the real window (Xvfb)"
"$b/bench/bench_memory" 500
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$b/bench/bench_memory" 500
echo "== start-up, memory and idle CPU (Xvfb)"
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$root/bench/startup.sh" "$b"
echo "== start-up against broken or hostile configuration servers (Xvfb)"
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$root/bench/hostile.sh" "$b/baccarat"
