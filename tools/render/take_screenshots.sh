#!/bin/sh
# Takes every screenshot of docs/: the test level (opening, aim line held, domino chain falling, the win's
# celebration) and the interface demo scene; the game's own flow (home screen over level 0, a level being
# aimed, the win screen, the level list, a level's hint after three failed tries, the pause popup, the home screen in a wide window, where the portrait game stands
# between bars); and the kit's scene-per-level game (the menu, the same menu in
# Chinese, the promotion cover opened from the menu's icon, the loading screen with the promoted app's cover);
# and the desktop ad simulator's placeholder for a rewarded video. Drawn with 4 samples a pixel, as a phone
# draws them, also on a software renderer.
# Usage: tools/render/take_screenshots.sh [build folder]   (runs under xvfb-run when there is no display)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
run=""
if [ -z "$DISPLAY" ]; then run="xvfb-run -a -s '-screen 0 640x480x24'"; fi
# shoot SCENARIO PICTURE SECONDS [EXTRA OPTIONS]
shoot() {
    eval $run "'$build/chainshot'" --headless --samples 4 $4 --scenario "'$here/$1'" --screenshot "'$root/docs/$2'" --at "$3" > /dev/null
    echo "wrote docs/$2"
}
mkdir -p "$root/docs"

shoot level_start.json level-start.png 0.5
shoot level_aim.json level-aim.png 1.4
shoot level_chain.json level-chain.png 2.3
shoot level_win.json level-win.png 3.9
shoot ui_panel.json ui-panel.png 0.5

shoot game_home.json home.png 1.5
shoot game_aim.json aim.png 4.4
shoot game_win.json win.png 9.4
shoot game_level_list.json level-list.png 2.0
shoot game_hint.json hint.png 3.0
shoot game_pause.json pause.png 3.2
shoot game_home.json wide-window.png 1.5 "--window-size 1280x720"

shoot kit_menu.json kit-menu.png 1.0
shoot kit_menu.json menu-zh.png 1.0 "--language ChineseSimplified"
shoot kit_promo_cover.json promo-cover.png 3.0
shoot kit_loading.json loading.png 2.0

shoot ads_rewarded.json fake-ad.png 0.4

# Every level at its start, on one sheet.
python3 "$here/make_contact_sheet.py" "$build"
