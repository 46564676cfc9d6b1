#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs the whole test suite:
# the game logic and window tests once more under AddressSanitizer and UBSan
# (offscreen), then every test of the normal build, each end-to-end game on a
# virtual X server of its own.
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
  ctest --output-on-failure --timeout 900 -j"$jobs" -R '^(core|window)\.')

echo "== all tests"
cd "$root/build"
# The end-to-end tests play side by side, up to twice as many as there are
# cores, beside the other tests (the build's ctest-resources.json says how
# many of each at once).
# A test that hangs fails after 15 minutes instead of holding up the run (the
# longest takes under two).
ctest --output-on-failure --timeout 900 -j$((3 * jobs))
