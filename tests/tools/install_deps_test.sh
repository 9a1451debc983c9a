#!/usr/bin/env bash
# tools/install-deps.sh over stand-ins for apt-get, dpkg-query and sudo: while apt installs, a policy-rc.d
# refuses every service start (exit 101) and it is gone afterwards, also when apt fails; one that was there
# before stays untouched. Usage: install_deps_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"

# Every package reads as missing; apt-get install notes what the policy answers to starting nginx.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
[ "$1" = install ] || [ "$2" = install ] || [ "$3" = install ] || exit 0
if [ -x "$CHAINSHOT_POLICY_RC_D" ]; then
  "$CHAINSHOT_POLICY_RC_D" nginx start
  echo "policy answers $?" >>"$APT_LOG"
else
  echo "no policy" >>"$APT_LOG"
fi
exit "${APT_STATUS:-0}"
STUB
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
install() {
  PATH="$work/bin:$PATH" CHAINSHOT_POLICY_RC_D="$work/policy-rc.d" APT_LOG="$work/apt.log" \
    bash "$source_dir/tools/install-deps.sh" build >"$work/out.txt" 2>&1
}

# No policy before: services are refused while apt runs, and the policy goes afterwards.
: >"$work/apt.log"
install || fail "the installer failed: $(cat "$work/out.txt")"
grep -qx "policy answers 101" "$work/apt.log" || fail "apt ran without a policy refusing services: $(cat "$work/apt.log")"
[ ! -e "$work/policy-rc.d" ] || fail "the policy stayed after the install"

# apt fails: the installer fails and the policy still goes.
: >"$work/apt.log"
if APT_STATUS=100 install; then fail "the installer succeeded though apt failed"; fi
grep -qx "policy answers 101" "$work/apt.log" || fail "a failing apt ran without the policy"
[ ! -e "$work/policy-rc.d" ] || fail "the policy stayed after a failed install"

# A policy of the machine's own: kept as it is, during the install and after.
printf '#!/bin/sh\nexit 0\n' >"$work/policy-rc.d"
chmod 755 "$work/policy-rc.d"
cp "$work/policy-rc.d" "$work/own-policy"
: >"$work/apt.log"
install || fail "the installer failed with a policy in place: $(cat "$work/out.txt")"
grep -qx "policy answers 0" "$work/apt.log" || fail "the machine's own policy was replaced during the install"
cmp -s "$work/policy-rc.d" "$work/own-policy" || fail "the machine's own policy was changed or removed"

((failures == 0)) && echo "install-deps: services stay stopped while it installs"
exit $((failures > 0))
