#!/usr/bin/env bash
# Builds the game for the browser into BUILD/web (default build-web/web): index.html, chainshot.js,
# chainshot.wasm, the assets archive and the scenarios. Needs Debian's emscripten (tools/deps/web.txt);
# the third-party libraries are built once into ~/.cache/chainshot/web-libraries and reused.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-web}
jobs=${CHAINSHOT_WEB_JOBS:-4}
# Debian's emscripten finds its acorn module through Node's search path.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B "$build" -G Ninja -DCHAINSHOT_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  -DCHAINSHOT_UNITY_BUILD=ON -DCHAINSHOT_WEB_LIBRARY_JOBS="$jobs" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
rm -f "$build.configure.log"
cmake --build "$build" -j"$jobs"
echo "Built $build/web/index.html; play it with: python3 tools/web/serve.py $build/web"
