#!/usr/bin/env bash
# Remakes the README's pictures from the real window. The end-to-end test
# Cues.ATableReadAtAGlance has the fast driver play a shoe almost to its end,
# continues that table in the game on a virtual X server, stakes, pauses,
# deals and settles a coup, and leaves a screen of every step in
# build/test-artefacts/. Run at 1920 x 1080, three of its screens become
# docs/table-betting.png, docs/coup-settled.png (the table band of the settled
# coup) and docs/scoreboard.png (the big road above the lower band). The
# test runs at 1366 x 768 too; those screens stay in build/test-artefacts/.
# The end-to-end test Keyboard.ANewcomersFirstCoupOnEverySupportedScreen
# plays a first coup by keyboard alone on X servers of its own at 1920 x 1080,
# 1366 x 768 and 1280 x 720; three of its 1366 x 768 screens become
# docs/small-screen-stakes.png, docs/small-screen-settled.png and
# docs/small-screen-scoreboard.png. The end-to-end test
# Pace.TwentyCoupsAtTheFastestPaceWithBettingClosedByHand plays twenty coups
# at the fastest pace and ends with 설정 open: docs/practice-fast.png.
# Needs the packages of scripts/setup.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
art="$build/test-artefacts"
convert=/usr/bin/convert # another convert may come first on PATH

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target test_e2e
for size in 1920x1080 1366x768; do
  echo "== the table at $size"
  # The test starts its own X server, of the size E2E_SCREEN gives.
  E2E_SCREEN=$size "$build/tests/app/test_e2e" --gtest_filter='Cues.*'
done

echo "== twenty coups at the fastest pace"
"$build/tests/app/test_e2e" --gtest_filter='Pace.*'

echo "== a first coup by keyboard, on three screen sizes"
"$build/tests/app/test_e2e" --gtest_filter='Keyboard.*'

shots="$art/cues-1920x1080"
cp "$shots-1-betting.png" "$root/docs/table-betting.png"
# The felts, the bet areas, the records and the bottom bar (rows 328 to 759).
"$convert" "$shots-5-settled.png" -crop 1920x432+0+328 +repage "$root/docs/coup-settled.png"
# The big road (rows 50 to 327) over the derived roads and the bead plate
# (rows 760 to 1079).
"$convert" \( "$shots-5-settled.png" -crop 1920x278+0+50 +repage \) \
  \( "$shots-5-settled.png" -crop 1920x320+0+760 +repage \) -append "$root/docs/scoreboard.png"
keys="$art/keyboard-1366x768"
cp "$keys-3-stakes.png" "$root/docs/small-screen-stakes.png"
cp "$keys-4-settled.png" "$root/docs/small-screen-settled.png"
cp "$keys-5-scoreboard.png" "$root/docs/small-screen-scoreboard.png"
# 설정 open at the fastest pace over the bar's 배팅 마감, at half size.
"$convert" "$art/pace-3-settings.png" -resize 50% "$root/docs/practice-fast.png"
echo "== docs/table-betting.png, docs/coup-settled.png, docs/scoreboard.png, docs/small-screen-*.png, docs/practice-fast.png"
