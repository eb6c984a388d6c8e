#!/usr/bin/env bash
# Takes the screenshots in docs/screens: the headless ones from the driver scripts beside this file,
# then, when Xvfb, xdotool and ImageMagick's import are there (Debian: xvfb xdotool imagemagick),
# real-window ones: on a 1280 x 720 screen the window as it opens and stretched to the whole
# landscape screen; F11 full screen there and on a tall 720 x 1600 screen, with taps after the
# switch and the window back afterwards. Run from anywhere after a build (scripts/build).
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
run docs/screens/settings-shot.txt
run docs/screens/versus-turn-shot.txt --scene Game
run docs/screens/versus-result-shot.txt --scene Game
# The top tray with a wide, a tall and a long creature; the last game's result with both buttons.
for c in 2:panda 3:penguin 4:dragon; do
    sed -e "s/^frames 1$/set Menu_mgr.stage ${c%%:*}\nframes 1/" \
        -e "s#build/tray.png#docs/screens/tray-${c#*:}.png#" -e "s#build/result.png#$tmp/result.png#" \
        docs/screens/tray-shot.txt >"$tmp/tray.txt"
    run "$tmp/tray.txt" --scene Game
done
cp "$tmp/result.png" docs/screens/board-result-buttons.png
# Every creature found among the tiles that stay, twenty boards on one sheet (ImageMagick's montage).
if command -v montage >/dev/null; then
    for id in $(seq 1 20); do
        sed -e "s/^frames 1$/set Menu_mgr.stage $id\nframes 1/" -e "s#build/found.png#$tmp/found-$id.png#" \
            docs/screens/found-shot.txt >"$tmp/found.txt"
        run "$tmp/found.txt" --scene Game
        convert "$tmp/found-$id.png" -crop 540x600+0+230 +repage -resize 50% "$tmp/found-$id-s.png"
    done
    montage $(for id in $(seq 1 20); do echo "$tmp/found-$id-s.png"; done) -geometry +2+2 -tile 5x4 \
        -depth 8 docs/screens/found-creatures.png
else
    echo "montage missing: found-creatures.png skipped (apt-get install imagemagick)"
fi

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
    echo "Xvfb, xdotool or import missing: window screenshots skipped (apt-get install xvfb xdotool imagemagick)"
    exit 0
fi
xvfb=
wm=
game=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# A screen of W x H under Xvfb, optionally with openbox managing its windows.
screen_up() {
    export DISPLAY=:$((90 + RANDOM % 100))
    Xvfb "$DISPLAY" -screen 0 "$1x$2x24" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    if [ "${3:-}" = openbox ]; then
        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 1
    fi
}
screen_down() {
    local p
    for p in $game $wm $xvfb; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    game= wm= xvfb=
}
# A fresh data folder: the title plays, then the menu greets a new player with a dialog.
game_up() {
    rm -rf "$tmp/window"
    SDL_AUDIODRIVER=dummy "$bin" --data-dir "$tmp/window" --seed 1 &
    game=$!
    sleep 9
    win=$(xdotool search --onlyvisible --name . | tail -1)
}
geometry() { xdotool getwindowgeometry --shell "$win" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }
# Where a point of the portrait canvas (1080 wide, origin at the centre, y up) is on a full screen
# of W x H: the picture is as large as fits, centred.
on_screen() {
    awk -v W="$1" -v H="$2" -v x="$3" -v y="$4" 'BEGIN {
        h = H; w = int(H * 9 / 16); if (w > W) { w = W; h = int(W * 16 / 9) }
        k = w / 1080; printf "%d %d\n", (W - w) / 2 + w / 2 + x * k, (H - h) / 2 + h / 2 - y * k }'
}
# F11 and back: the window covers the screen, then comes back to where it was.
full_screen() {
    local W=$1 H=$2 shot=$3
    xdotool key --window "$win" F11
    sleep 2
    if [ "$(geometry)" != "X=0 Y=0 WIDTH=$W HEIGHT=$H " ]; then
        echo "F11 did not cover the $W x $H screen: $(geometry)" >&2
        exit 1
    fi
    import -window root "$shot"
}
leave_full_screen() {
    local before=$1
    xdotool key --window "$win" F11
    sleep 2
    if [ "$(geometry)" != "$before" ]; then
        echo "F11 again did not bring the window back: $before -> $(geometry)" >&2
        exit 1
    fi
}

# The window as it opens on a 1280 x 720 screen, then stretched to the whole landscape screen.
screen_up 1280 720
game_up
import -window root docs/screens/window-opened.png
xdotool windowmove "$win" 0 0
xdotool windowsize "$win" 1280 720
sleep 2
import -window root docs/screens/window-1280x720.png
screen_down

# F11 under a window manager, as a player has one; openbox when it is there (Debian: openbox),
# otherwise the bare X server, where the window covers the screen by itself.
manager=openbox
if ! command -v openbox >/dev/null; then
    echo "openbox missing: full-screen shots taken without a window manager (apt-get install openbox)"
    manager=none
fi
screen_up 1280 720 "$manager"
game_up
before=$(geometry)
full_screen 1280 720 docs/screens/window-f11-1280x720.png
# Taps after the switch land where the player sees the buttons: the welcome dialog's "そうだね"
# closes it, then the first card opens its start panel.
read -r x y < <(on_screen 1280 720 0 -430)
xdotool mousemove "$x" "$y" click 1
sleep 2
read -r x y < <(on_screen 1280 720 -416 410)
xdotool mousemove "$x" "$y" click 1
sleep 2
import -window root docs/screens/window-f11-tap.png
leave_full_screen "$before"
import -window root docs/screens/window-f11-back.png
screen_down

# A tall screen: bars above and below.
screen_up 720 1600 "$manager"
game_up
before=$(geometry)
full_screen 720 1600 docs/screens/window-f11-720x1600.png
leave_full_screen "$before"
screen_down
echo "screenshots written to docs/screens"
