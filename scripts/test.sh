#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs the whole test suite:
# the core tests once more under AddressSanitizer and UBSan, then every test
# of the normal build on a private virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)

echo "== core tests with sanitizers"
if [ ! -f "$root/build-asan/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build-asan" -DBACCARAT_CORE_ONLY=ON -DBACCARAT_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs")

echo "== all tests"
cd "$root/build"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j"$jobs"
