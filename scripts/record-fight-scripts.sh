#!/bin/sh
# Records the scripts that win the fighting levels, the two zone levels with enemies on the way (3, 8)
# and the two chases (5, 9) (tests/e2e/scripts/levelN.txt, read by Levels.ZoneLevelsAreWonByTheirObjectives and
# Levels.FightingLevelsAreWonByFighting) by letting the built-in player win each level with --seed 3 and
# writing down its session. Run it when the fight changes and the recorded scripts no longer win.
set -eu
cd "$(dirname "$0")/.."
game=build/release/streak
[ -x "$game" ] || { echo "build the release preset first" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for level in 2 3 4 5 6 7 8 9 10; do
    rm -rf "$tmp/data"
    "$game" --headless --autoplay --level "$level" --seed 3 --data-dir "$tmp/data" --events "$tmp/events.jsonl" \
        --seconds 300 --record "tests/e2e/scripts/level$level.txt" >/dev/null 2>&1
    grep -q '"result":"won"' "$tmp/events.jsonl" || { echo "the built-in player lost level $level" >&2; exit 1; }
    echo "level $level: tests/e2e/scripts/level$level.txt"
done
