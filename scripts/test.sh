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
# Every end-to-end test starts its own X server (tests/app/e2e_main.cpp) and
# spends most of its time waiting on the game's real timers, so up to twice
# as many games as cores play at once; the other tests take a core each.
cat >ctest-resources.json <<EOF
{ "version": { "major": 1, "minor": 0 },
  "local": [ { "cores": [ { "id": "0", "slots": $jobs } ], "games": [ { "id": "0", "slots": $((2 * jobs)) } ] } ] }
EOF
# A test that hangs fails after 15 minutes instead of holding up the run (the
# longest takes under two).
ctest --output-on-failure --timeout 900 -j$((3 * jobs)) --resource-spec-file ctest-resources.json
