#!/usr/bin/env bash
# Takes the screenshots in docs/screens: the headless ones from the driver scripts beside this file,
# then, when Xvfb, xdotool and ImageMagick's import are there (Debian: xvfb xdotool imagemagick),
# real-window ones on a 1280 x 720 screen: the window as it opens and stretched to the whole
# landscape screen. Run from anywhere after a build (scripts/build).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${MOFU_BIN:-$root/build/mofu}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$root"

run() {
    local script=$1
    shift
    rm -rf "$tmp/data"
    "$bin" --headless --data-dir "$tmp/data" --seed 1 --clock "2026/12/22 10:00:00" "$@" --script "$script"
}

run docs/screens/menu-cards-shot.txt
run docs/screens/looks-shots.txt
run docs/screens/board-shots.txt --scene Game
run docs/screens/dialog-shots.txt
run docs/screens/versus-menu-shot.txt
# The top tray with a wide, a tall and a long creature; the last game's result with both buttons.
for c in 2:panda 3:penguin 4:dragon; do
    sed -e "s/^frames 1$/set Menu_mgr.stage ${c%%:*}\nframes 1/" \
        -e "s#build/tray.png#docs/screens/tray-${c#*:}.png#" -e "s#build/result.png#$tmp/result.png#" \
        docs/screens/tray-shot.txt >"$tmp/tray.txt"
    run "$tmp/tray.txt" --scene Game
done
cp "$tmp/result.png" docs/screens/board-result-buttons.png

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
    echo "Xvfb, xdotool or import missing: window screenshots skipped (apt-get install xvfb xdotool imagemagick)"
    exit 0
fi
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
game=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
# A fresh data folder: the title plays, then the menu greets a new player with a dialog.
SDL_AUDIODRIVER=dummy "$bin" --data-dir "$tmp/window" --seed 1 &
game=$!
sleep 9
win=$(xdotool search --onlyvisible --name . | tail -1)
import -window root docs/screens/window-opened.png
xdotool windowmove "$win" 0 0
xdotool windowsize "$win" 1280 720
sleep 2
import -window root docs/screens/window-1280x720.png
echo "screenshots written to docs/screens"
