#!/usr/bin/env bash
# CI's android stage: compiles every source of libchainshot.so in its Android configuration and links it,
# without an NDK (tools/android/standin-toolchain.cmake), third-party libraries included, built from their
# pinned sources (cmake/AndroidDependencies.cmake). The build folder is kept between runs, so an unchanged
# third-party source is not built again.
# Usage: tools/android/check-native-build.sh [build folder]   (default build-android; CHAINSHOT_CI_JOBS jobs)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-android}
jobs=${CHAINSHOT_CI_JOBS:-2}
bash tools/install-deps.sh android
mkdir -p "$build"
if ! cmake -S . -B "$build" -G Ninja -DCHAINSHOT_WERROR=ON --toolchain tools/android/standin-toolchain.cmake \
  >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  exit 1
fi
# Says whether OpenAL Soft is built from its source or only compiled against by its headers.
grep -E "^-- OpenAL Soft" "$build/configure.log" || true
cmake --build "$build" -j"$jobs"
# The APK carries libchainshot.so alone: a third-party library built shared would be missing on the phone.
shared=$(ninja -C "$build" -t commands libchainshot.so | tail -n 1 | tr ' ' '\n' |
  grep -E '\.so(\.[0-9.]+)?$' | grep -v -E '(^|,)libchainshot\.so$|^standin-libs/' || true)
if [ -n "$shared" ]; then
  echo "android: third-party libraries built as shared libraries, which the APK would not carry:" >&2
  echo "$shared" >&2
  exit 1
fi
echo "android: every source of libchainshot.so compiles for Android, and it links with every symbol resolved"
