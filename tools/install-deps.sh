#!/usr/bin/env bash
# Installs the Debian 12 packages of the named sets (tools/deps/SET.txt; "build" when none is named).
# Quiet when all are present.
set -euo pipefail
cd "$(dirname "$0")/deps"

sets=("$@")
[ ${#sets[@]} -eq 0 ] && sets=(build)
packages=()
for set in "${sets[@]}"; do
  [ -f "$set.txt" ] || { echo "install-deps: no package set '$set' (tools/deps/$set.txt)" >&2; exit 2; }
  read -r -a line <<<"$(grep -v '^#' "$set.txt" | tr '\n' ' ')"
  packages+=("${line[@]}")
done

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
