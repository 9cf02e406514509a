#!/usr/bin/env bash
# Records the game window's mix (SDL's disk audio driver) while the built-in player fights level 1 under
# Xvfb, and draws its spectrogram with sox. Usage: scripts/record-sound.sh [level] [path/to/streak]
# Writes fight.wav and fight-spectrogram.png into $STREAK_SOUND_OUT (default: the current directory).
set -euo pipefail
level=${1:-1}
game=$(realpath "${2:-$(dirname "$0")/../build/release/streak}")
out=${STREAK_SOUND_OUT:-.}
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
# 25 s of the level; the window plays a script frame by frame, so a slow machine records it more slowly.
printf 'wait 1\n' > "$work/script.txt"
env -u WAYLAND_DISPLAY DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/mix.raw" "$game" --offline --seed 4 --data-dir "$work/data" --level "$level" \
    --autoplay --frames 1500 --script "$work/script.txt" >/dev/null 2>&1
# The file holds the device's samples as they were mixed: 44.1 kHz, stereo, 32-bit floats.
sox -t f32 -r 44100 -c 2 "$work/mix.raw" "$out/fight.wav"
sox "$out/fight.wav" -n stats 2>&1 | grep -E "Pk lev dB|RMS lev dB"
sox "$out/fight.wav" -n remix 1,2 spectrogram -x 1000 -y 300 -z 90 -t "Level $level, recorded from the window" \
    -o "$out/fight-spectrogram.png"
echo "$out/fight.wav $out/fight-spectrogram.png"
