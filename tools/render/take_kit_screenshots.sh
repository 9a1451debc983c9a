#!/bin/sh
# Takes the docs' screenshots of the kit's scene-per-level game: the menu, the same menu in Chinese, the
# promotion cover view opened from the menu's icon, and the loading screen with the promoted app's cover.
# Usage: tools/render/take_kit_screenshots.sh [build folder]   (runs under xvfb-run when there is no display)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
run=""
if [ -z "$DISPLAY" ]; then run="xvfb-run -a -s '-screen 0 640x480x24'"; fi
shoot() {
    eval $run "'$build/chainshot'" --headless $4 --scenario "'$here/$1'" --screenshot "'$root/docs/$2'" --at "$3" > /dev/null
    echo "wrote docs/$2"
}
mkdir -p "$root/docs"
shoot kit_menu.json kit-menu.png 1.0
shoot kit_menu.json menu-zh.png 1.0 "--language ChineseSimplified"
shoot kit_promo_cover.json promo-cover.png 3.0
shoot kit_loading.json loading.png 2.0
