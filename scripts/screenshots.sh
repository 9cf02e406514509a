#!/usr/bin/env bash
# Retakes the README's screenshots (docs/screenshots/) from the real game window under Xvfb.
# Usage: scripts/screenshots.sh [path/to/streak]   (default: build/release/streak)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/streak}
out=${STREAK_SHOTS_OUT:-docs/screenshots}  # another folder to compare before and after a change
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
mkdir -p "$out"

shoot() {  # shoot NAME SCRIPT [extra game options...]
    local name=$1 script=$2
    shift 2
    printf '%b' "$script" > "$work/$name.txt"
    env -u WAYLAND_DISPLAY DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
        STREAK_CROSSPROMO_HOST=127.0.0.1:9 "$game" --data-dir "$work/data-$name" --script "$work/$name.txt" \
        --screenshot-dir "$work/shots" --seed 3 "$@" >/dev/null 2>&1
    cp "$work/shots/$name.png" "$out/$name.png"
    echo "$out/$name.png"
}

shoot consent 'frames 5\nscreenshot consent\n'
shoot main-menu 'frames 2\npress Ok\nwait 1.5\nscreenshot main-menu\n'
# The stand turns once in seven seconds: the shot waits until the hero faces the front again.
shoot shop 'frames 2\npress Ok\nwait 1.5\npress Play\nwait 4.6\nscreenshot shop\n'
shoot settings 'frames 2\npress Ok\nwait 1.5\npress Settings\nframes 2\nscreenshot settings\n'
to_level1='frames 2\npress Ok\nwait 1.5\npress Play\nwait 0.5\npress Next\nwait 0.5\npress Level 1\nwait 2\n'
shoot cutscene-skip "${to_level1}screenshot cutscene-skip\n"
shoot cutscene "${to_level1}wait 2.5\nscreenshot cutscene\n"
shoot cutscene-skipped "${to_level1}press Skip\nframes 2\nscreenshot cutscene-skipped\n"
shoot level1-banner "${to_level1}press Skip\nwait 5.5\npress Objective Next\nwait 1\nscreenshot level1-banner\n"
# Popups: the objective dims the level, a failed purchase's popup keeps its title, the no-ad notice covers
# it (its words give way), the pause menu.
shoot objective 'frames 5\nscreenshot objective\n' --level 7
to_cash='frames 2\npress Ok\nwait 1.5\npress Play\nwait 0.5\npress Next Car\npress Buy 2\n'
shoot not-enough-cash "${to_cash}wait 2.5\nscreenshot not-enough-cash\n"
shoot popups "${to_cash}wait 0.5\nrewarded unavailable\npress Watch\nframes 3\nscreenshot popups\n"
shoot pause-menu 'frames 2\npress Objective Next\nwait 1\npress Pause\nframes 3\nscreenshot pause-menu\n' --level 7
# The stonemen behind the hero close in between it and the camera, and fade.
shoot crowd-fade 'frames 2\npress Objective Next\nwait 2.4\nscreenshot crowd-fade\n' --level 7
fight="$(grep -v '^#' tests/e2e/scripts/level1.txt)"
walk='frames 2\npress Objective Next\njoystick 0 1\nwait 1.2\njoystick 0 0\nwait 1.5\n'
shoot level1-fight "${walk}press Punch\nwait 0.12\nscreenshot level1-fight\n" --level 1
# The first thug down: the fight script's first blows, then a step aside so the camera sees past the hero.
first_down="$(grep -v '^#' tests/e2e/scripts/level1.txt | head -15)"
shoot knocked-down "${first_down}\nwait 0.5\njoystick -1 0\nwait 0.45\njoystick 0 0\nwait 0.3\nscreenshot knocked-down\n" --level 1
shoot fireball "frames 2\npress Objective Next\njoystick 0 1\nwait 0.6\njoystick 0 0\nwait 0.2\nkey F\nwait 1.15\nscreenshot fireball\n" --level 1
shoot storm "frames 2\npress Objective Next\njoystick 0 1\nwait 0.6\njoystick 0 0\nwait 0.2\nkey T\nwait 0.7\nscreenshot storm\n" --level 1
shoot high-speed "frames 2\npress Objective Next\npress Blur\njoystick 0 1\nwait 0.8\nscreenshot high-speed\n" --level 1
shoot level-won "${fight}\nwait 4.4\nscreenshot level-won\n" --level 1
# The three lighting treatments, cycled from the pause menu's "Sky" button.
sky='frames 2\npress Objective Next\njoystick 0 1\nwait 1.0\njoystick 0 0\n'
shoot lighting-day "${sky}wait 0.3\nscreenshot lighting-day\n" --level 1
shoot lighting-sunset "${sky}press Pause\npress Sky\npress Resume\nwait 0.3\nscreenshot lighting-sunset\n" --level 1
shoot lighting-night "${sky}press Pause\npress Sky\npress Sky\npress Resume\nwait 0.3\nscreenshot lighting-night\n" --level 1
# The city's markers and cars as a player meets them, caught from the built-in player's own run: its session
# is recorded headless, cut a given number of frames before the level ends and played back in the window up
# to a screenshot.
from_autoplay() {  # from_autoplay NAME LEVEL FRAMES-BEFORE-THE-END
    local name=$1 level=$2 before=$3
    local rec="$work/rec-$name"
    "$game" --headless --autoplay --level "$level" --seed 3 --data-dir "$rec-data" --record "$rec.txt" \
        --events "$rec.jsonl" >/dev/null 2>&1
    local end
    end=$(grep '"type":"autoplay"' "$rec.jsonl" | sed 's/.*"frame":\([0-9]*\).*/\1/')
    local script
    script=$(awk -v stop=$((end - before)) '/^#/ { next }
        $1 == "frame" { k = NF > 2 ? $3 : 1; if (n + k >= stop) { print "frame", $2, stop - n; exit } n += k }
        { print }' "$rec.txt")
    shoot "$name" "${script}\nscreenshot $name\n" --level "$level"
}
# The countdown's last ten seconds, from a copy of the content whose levels start at 14 s.
short="$work/short-countdown"
cp -r data "$short"
sed -i 's/"timer": 260/"timer": 14/' "$short/prefabs/GameController.json"
shoot countdown-red 'frames 2\npress Objective Next\nwait 5.5\nscreenshot countdown-red\n' --level 1 --content-dir "$short"
shoot city-street 'frames 2\npress Objective Next\nwait 0.8\nscreenshot city-street\n' --level 7
from_autoplay runaway-car 5 200
from_autoplay finish-marker 8 22
from_autoplay rescue-marker 3 45

