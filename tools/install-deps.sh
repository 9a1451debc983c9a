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

# No package may start a service while it installs (nginx-light would serve its default site on port 80):
# a policy-rc.d that refuses every start (exit 101, as invoke-rc.d and deb-systemd-invoke read it) is in
# place while apt runs, and goes afterwards. One that was there already is left as it is.
# CHAINSHOT_POLICY_RC_D moves it, for the installer's own test.
policy=${CHAINSHOT_POLICY_RC_D:-/usr/sbin/policy-rc.d}
if [ -e "$policy" ] || [ -L "$policy" ]; then
  echo "install-deps: keeping the existing $policy"
else
  remove_policy() { "${sudo_cmd[@]}" rm -f "$policy"; }
  trap remove_policy EXIT
  trap "exit 1" INT TERM
  printf '#!/bin/sh\n# Written by install-deps.sh while it installs: no service starts.\nexit 101\n' |
    "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod 755 "$policy"
  echo "install-deps: services stay stopped while installing ($policy)"
fi
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
