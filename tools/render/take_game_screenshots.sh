#!/bin/sh
# Takes the docs' screenshots of the game's own flow: the home screen over level 0, a level being aimed,
# the win screen and the level list.
# Usage: tools/render/take_game_screenshots.sh [build folder]   (runs under xvfb-run when there is no display)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
run=""
if [ -z "$DISPLAY" ]; then run="xvfb-run -a -s '-screen 0 640x480x24'"; fi
shoot() {
    eval $run "'$build/chainshot'" --headless --scenario "'$here/$1'" --screenshot "'$root/docs/$2'" --at "$3" > /dev/null
    echo "wrote docs/$2"
}
mkdir -p "$root/docs"
shoot game_home.json home.png 1.5
shoot game_aim.json aim.png 4.4
shoot game_win.json win.png 9.4
shoot game_level_list.json level-list.png 2.0
