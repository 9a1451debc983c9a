#!/usr/bin/env bash
# Builds the .deb with CPack, unpacks it into a temporary root and plays a scenario with the installed game:
# it must find its assets in the package, not in the source tree, and print the expected trace.
# Usage: run_package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log") ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb"), $(du -h "$deb" | cut -f1)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for library in libsdl2 libbullet libopenal libsqlite3 libcurl libepoxy; do
  grep -q "$library" <<<"$depends" || { echo "the package does not depend on $library"; exit 1; }
done

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/chainshot usr/share/applications/chainshot.desktop \
  usr/share/icons/hicolor/256x256/apps/chainshot.png usr/share/chainshot/assets/scenes/build.json \
  usr/share/chainshot/assets/fonts/DejaVuSans.ttf; do
  [ -e "$work/root/$file" ] || { echo "the package has no $file"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/chainshot.desktop"
fi

# The installed game, from a folder that is not the source tree, with its assets from the package.
cd "$work"
"$work/root/usr/bin/chainshot" --headless --data-dir "$work/data" \
  --scenario "$source_dir/tests/scenarios/engine_demo.json" >"$work/trace.txt"
diff -u "$source_dir/tests/scenarios/engine_demo.expected" "$work/trace.txt"
echo "the installed game played engine_demo from $work/root"
