#!/usr/bin/env bash
# Installs the Debian 12 packages Chainshot builds, runs and tests with. Quiet when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libbullet-dev libopenal-dev libopenal1
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libstb-dev libglm-dev libcli11-dev libzip-dev
  libpng-dev libjpeg62-turbo-dev libvorbis-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  fonts-dejavu-core fonts-wqy-microhei
  xvfb xauth mesa-utils libgl1-mesa-dri libegl1 libgles2
  nginx-light curl dpkg-dev file
  clang libclang-rt-14-dev llvm
  python3 clang-format
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
