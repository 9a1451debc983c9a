#!/usr/bin/env bash
# The game on arm64, checked against x86-64: cross-builds the headless launcher with Debian's aarch64 cross
# toolchain, checks that no fused multiply-add went into it (the physics would drift from x86-64's), plays
# every scenario of tests/scenarios under qemu's user mode comparing each trace byte for byte with its
# .expected file, and solves a few levels comparing the rows with the x86-64 table, docs/levels-solve.txt.
#
#   bash tools/arm64/run.sh [BUILD_DIR]        (build-arm64 by default; CHAINSHOT_CI_JOBS jobs, 2 by default)
#
# CHAINSHOT_ARM64_LEVELS picks the solved levels (numbers apart by spaces; empty for none): by default four
# whose winning windows are a degree or two wide, two with moving parts, one with a decoy mirror. qemu runs without
# QEMU_LD_PREFIX: libc6:arm64 puts the arm64 loader at /lib/ld-linux-aarch64.so.1, and pointing qemu at the
# cross toolchain's own glibc instead mixes two glibcs, under which a host-name look-up never returns.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build-arm64}
jobs=${CHAINSHOT_CI_JOBS:-2}
levels=${CHAINSHOT_ARM64_LEVELS-32 38 42 52}
# A scenario takes a second or two under qemu, a level's solve a minute or two: one that hangs fails instead.
scenario_timeout=300
solve_timeout=900

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" dpkg --add-architecture arm64
    # install-deps.sh updates the package lists when anything is missing, arm64's now among them.
fi
bash tools/install-deps.sh build arm64
unset QEMU_LD_PREFIX

echo "--- cross-building the launcher"
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/tools/arm64/aarch64-linux-gnu.cmake" \
    -DCHAINSHOT_WERROR=ON -DCHAINSHOT_BENCHMARKS=OFF >"$build/configure.log" ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$jobs" --target chainshot
game=$build/chainshot
file "$game" | grep -q "ARM aarch64" || { echo "arm64: $game is not an arm64 program" >&2; exit 1; }

echo "--- fused multiply-adds in the launcher (scalar fmadd/fmsub/fnmadd/fnmsub, vector fmla/fmls)"
fused=$(aarch64-linux-gnu-objdump -d --no-show-raw-insn "$game" |
    grep -cE $'\t(fn?m(add|sub)|fml[as])\t' || true)
if [ "$fused" -ne 0 ]; then
    echo "arm64: $game holds $fused fused multiply-add instructions; build with -ffp-contract=off" >&2
    aarch64-linux-gnu-objdump -d --no-show-raw-insn "$game" | grep -E $'\t(fn?m(add|sub)|fml[as])\t' | head >&2
    exit 1
fi
echo "none"

echo "--- scenarios under qemu-aarch64"
out=$build/scenarios
rm -rf "$out"
mkdir -p "$out"
# Each scenario in a process of its own, $jobs at a time; each writes NAME.trace, NAME.log and NAME.status.
play() {
    local scenario=$1 name
    name=$(basename "$scenario" .json)
    local status=0
    timeout --kill-after=10 "$scenario_timeout" qemu-aarch64 "$game" --headless --scenario "$scenario" \
        >"$out/$name.trace" 2>"$out/$name.log" || status=$?
    echo "$status" >"$out/$name.status"
}
export -f play
export game out scenario_timeout
ls tests/scenarios/*.json | xargs -P "$jobs" -I{} bash -c 'play "$@"' _ {}

passed=0
failed=0
for scenario in tests/scenarios/*.json; do
    name=$(basename "$scenario" .json)
    status=$(cat "$out/$name.status")
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
        echo "FAIL scenario.$name: no end after $scenario_timeout s under qemu"
        failed=$((failed + 1))
    elif [ "$status" != 0 ]; then
        echo "FAIL scenario.$name: chainshot exited with $status"
        tail -n 20 "$out/$name.log"
        failed=$((failed + 1))
    elif ! cmp -s "tests/scenarios/$name.expected" "$out/$name.trace"; then
        echo "FAIL scenario.$name: the arm64 trace differs from x86-64's"
        diff -u "tests/scenarios/$name.expected" "$out/$name.trace" | head -n 40 || true
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
done

if [ -n "$levels" ]; then
    echo "--- solving levels $levels under qemu-aarch64"
    # Each level solved by a process of its own, $jobs at a time: the solver's own workers are spawned
    # through /proc/self/exe, which qemu's user mode cannot start without binfmt_misc.
    solve() {
        local level=$1 status=0
        timeout --kill-after=10 "$solve_timeout" qemu-aarch64 "$game" solve --level "$level" -j 1 \
            --data-dir "$out/solve-data-$level" >"$out/solve-$level.txt" 2>"$out/solve-$level.log" || status=$?
        echo "$status" >"$out/solve-$level.status"
    }
    export -f solve
    export solve_timeout
    printf '%s\n' $levels | xargs -P "$jobs" -I{} bash -c 'solve "$@"' _ {}
    # The table's explanation and column heads, then one row per level; the closing line counts plays and
    # time and is left out. Exit 1 says a level cannot be won or needs an aim off the screen: its row says
    # so, and differs from the table's.
    head -n 5 docs/levels-solve.txt >"$out/solve-expected.txt"
    first=${levels%% *}
    head -n 5 "$out/solve-$first.txt" >"$out/solve.txt"
    for level in $levels; do
        awk -v level="$level" 'NR > 5 && $1 == level' docs/levels-solve.txt >>"$out/solve-expected.txt"
        status=$(cat "$out/solve-$level.status")
        if [ "$status" -gt 1 ]; then
            echo "FAIL solve: level $level: chainshot solve exited with $status"
            tail -n 20 "$out/solve-$level.log"
            failed=$((failed + 1))
        fi
        awk -v level="$level" 'NR > 5 && $1 == level' "$out/solve-$level.txt" >>"$out/solve.txt"
    done
    if ! diff -u "$out/solve-expected.txt" "$out/solve.txt"; then
        echo "FAIL solve: the arm64 rows of levels $levels differ from docs/levels-solve.txt"
        failed=$((failed + 1))
    else
        cat "$out/solve.txt"
        passed=$((passed + 1))
    fi
fi

echo "arm64: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
