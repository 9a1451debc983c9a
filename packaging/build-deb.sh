#!/usr/bin/env bash
# Builds the release .deb as a Debian package is built: the game alone (no tests), with the compiler and
# linker flags of dpkg-buildflags and every hardening feature (stack protector, fortified functions,
# read-only relocations bound at start), then packed by CPack into BUILD_DIR (default build-deb).
# Usage: packaging/build-deb.sh [BUILD_DIR] (CMAKE_BUILD_PARALLEL_LEVEL=N limits the jobs). Needs the build
# and package sets of tools/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
# CMake reads CFLAGS, CXXFLAGS and LDFLAGS; the preprocessor's flags go with the compilers'.
CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS" \
  cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"
(cd "$build" && cpack -G DEB)
ls "$build"/chainshot_*.deb
