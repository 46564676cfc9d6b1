#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs the whole test suite:
# the game logic and window tests once more under AddressSanitizer and UBSan
# (offscreen), then every test of the normal build, the end-to-end games on a
# private virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)

echo "== game logic and window tests with sanitizers (build-asan/)"
cmake -S "$root" -B "$root/build-asan" -DBACCARAT_CORE_ONLY=OFF -DBACCARAT_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-asan" -j"$jobs" --target test_core test_window
(cd "$root/build-asan" && \
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs" -R '^(core|window)\.')

echo "== all tests"
cd "$root/build"
# -noreset: otherwise the server resets each time its last client leaves, and
# a game started right after another one closed is refused (about 1 in 40
# connections measured here).
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure -j"$jobs"
