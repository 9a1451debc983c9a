#!/usr/bin/env bash
# The .deb as Debian would take it: built with CPack, clean under lintian, its AppStream record valid, laid
# out as a games package, no path of the build in the program; then unpacked into a temporary root (no root
# needed) and played there: the installed game must find its assets in the package, not in the source tree,
# and print the expected trace of a scenario.
# Usage: run_package_test.sh BUILD_DIR SOURCE_DIR. Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
build=$1
source_dir=$2
for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli strings; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (bash tools/install-deps.sh package installs what this test needs)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log") ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb"), $(du -h "$deb" | cut -f1)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for package in libsdl2 libbullet libopenal libsqlite3 libcurl libepoxy fonts-dejavu-core fonts-wqy-microhei; do
  grep -q "$package" <<<"$depends" || { echo "the package does not depend on $package"; exit 1; }
done

# lintian: no error and no warning (informational tags are shown, and allowed).
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" ||
  { echo "lintian finds errors or warnings in the package"; exit 1; }

dpkg-deb -x "$deb" "$work/root"
root=$work/root
data=usr/share/games/chainshot/assets
expected=(usr/games/chainshot "$data/scenes/build.json" "$data/scenes/Game.json"
  usr/share/applications/com.chainshot.Chainshot.desktop usr/share/metainfo/com.chainshot.Chainshot.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/chainshot.svg usr/share/man/man6/chainshot.6.gz
  usr/share/doc/chainshot/copyright usr/share/doc/chainshot/changelog.gz)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/chainshot.png")
done
for file in "${expected[@]}"; do
  [ -e "$root/$file" ] || { echo "the package has no $file"; exit 1; }
done
for scene in AdsTest UiDemo TestLevel Demo dev; do
  [ ! -e "$root/$data/scenes/$scene.json" ] || { echo "the package holds the developer scene $scene"; exit 1; }
done
# The fonts stay in Debian's font packages: the assets hold links to them.
for font in DejaVuSans.ttf wqy-microhei.ttc; do
  link="$root/$data/fonts/$font"
  [ -L "$link" ] || { echo "$data/fonts/$font is not a link into a font package"; exit 1; }
  target=$(readlink "$link")
  [[ "$target" == ../*/fonts/truetype/* ]] || { echo "$data/fonts/$font links to $target"; exit 1; }
done
appstreamcli validate --no-net "$root/usr/share/metainfo/com.chainshot.Chainshot.metainfo.xml"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/com.chainshot.Chainshot.desktop"
fi
# No path of the source or the build tree in the program.
for tree in "$(realpath "$source_dir")" "$(realpath "$build")"; do
  if strings "$root/usr/games/chainshot" | grep -F "$tree"; then
    echo "the installed program holds the path $tree"
    exit 1
  fi
done

# The installed game, from a folder that is not the source tree, with its assets from the package and the
# fonts from the system's font packages, as the package's dependencies put them.
[ -e "$root/usr/share/fonts" ] || ln -s /usr/share/fonts "$root/usr/share/fonts"
for font in DejaVuSans.ttf wqy-microhei.ttc; do
  [ -f "$root/$data/fonts/$font" ] || { echo "$data/fonts/$font does not reach a font of the system"; exit 1; }
done
cd "$work"
scenario=game_win_next_level
"$root/usr/games/chainshot" --headless --data-dir "$work/data" \
  --scenario "$source_dir/tests/scenarios/$scenario.json" >"$work/trace.txt"
diff -u "$source_dir/tests/scenarios/$scenario.expected" "$work/trace.txt"
echo "the installed game played $scenario from $root"

# The developer scenes are not installed, and the game says so.
for option in "--scene AdsTest" "--build-list dev"; do
  name=${option#* }
  # shellcheck disable=SC2086  # the option and its value, as two words
  if "$root/usr/games/chainshot" --headless --data-dir "$work/data" $option >"$work/dev.txt" 2>&1; then
    echo "the installed game opened the developer scene of $option"
    exit 1
  fi
  grep -q "\"$name\" is a developer scene, which is not installed" "$work/dev.txt" ||
    { cat "$work/dev.txt"; echo "the installed game does not say that $name is not installed"; exit 1; }
done
echo "the installed game says that its developer scenes are not installed"
