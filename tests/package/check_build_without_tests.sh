#!/usr/bin/env bash
# The game builds without the test suite's packages: configured with -DBUILD_TESTING=OFF while GoogleTest,
# Google Benchmark, Java and JNI cannot be found, the engine's platform module (where the phone's JNI bridge
# lives) compiles without jni.h.
# Usage: check_build_without_tests.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Java=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_JNI=ON >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; echo "the build without tests does not configure without the test packages"; exit 1; }
cmake --build "$work" -j2 --target chainshot_engine_platform >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; echo "the build without tests does not compile without jni.h"; exit 1; }
if grep -q "jni.h\|/usr/lib/jvm" "$work/build.ninja"; then
  echo "the build without tests still compiles against the JDK"
  exit 1
fi
echo "configured and compiled with -DBUILD_TESTING=OFF and no GoogleTest, Google Benchmark, Java or JNI"
