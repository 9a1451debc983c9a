#!/bin/sh
# Takes the docs' screenshots: the test level as it opens, with the aim line held, the domino chain falling and the win's
# celebration, and the interface demo scene.
# Usage: tools/render/take_screenshots.sh [build folder]   (runs under xvfb-run when there is no display)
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
shoot level_start.json level-start.png 0.5
shoot level_aim.json level-aim.png 1.4
shoot level_chain.json level-chain.png 2.3
shoot level_win.json level-win.png 3.9
shoot ui_panel.json ui-panel.png 0.5
