#!/usr/bin/env bash
# Makes the include folder of the NDK-less check (standin-toolchain.cmake): links to the build machine's C
# library and kernel headers (glibc's in place of bionic's) and its Khronos GL ES 3 and EGL headers, and
# nothing else of /usr/include, so that a source including a header the NDK's sysroot does not have (SDL,
# libepoxy, a system libcurl) fails here as it would with the NDK. OpenAL's headers (libopenal-dev) go into
# a folder of their own, used only when OpenAL Soft's source is not at hand.
# Usage: tools/android/make-standin-sysroot.sh OUT
set -euo pipefail
out=$1
arch=$(dpkg --print-architecture)
rm -rf "$out.tmp"
mkdir -p "$out.tmp/usr/include/KHR" "$out.tmp/openal"
link_package() {
  local root=$1
  shift
  for package in "$@"; do
    dpkg-query -L "$package:$arch"
  done | grep '^/usr/include/' | while IFS= read -r path; do
    if [ -f "$path" ]; then
      local target="$root${path#/usr/include}"
      mkdir -p "$(dirname "$target")"
      ln -sf "$path" "$target"
    fi
  done
}
link_package "$out.tmp/usr/include" libc6-dev linux-libc-dev libgles-dev libegl-dev
# libgl-dev owns khrplatform.h together with the desktop GL headers, which a phone does not have.
ln -s /usr/include/KHR/khrplatform.h "$out.tmp/usr/include/KHR/khrplatform.h"
link_package "$out.tmp/openal" libopenal-dev
rm -rf "$out"
mv "$out.tmp" "$out"
