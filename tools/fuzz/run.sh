#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (cmake -DCHAINSHOT_FUZZ=ON with CC=clang CXX=clang++) over its
# corpus for a bounded time each:
#     tools/fuzz/run.sh BUILD [SECONDS] [NAME...]        (SECONDS defaults to 60; NAMEs pick targets)
# Inputs that reach new code are kept in BUILD/fuzz-work/NAME (not in the repository). An input that makes a
# target fail (a crash, a sanitizer report, a failed check, a hang or running out of memory) is copied into
# tests/fuzz/corpus/NAME/, where it stays as a regression case, and the run exits non-zero.
set -uo pipefail
build=${1:?usage: tools/fuzz/run.sh BUILD [SECONDS] [NAME...]}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
root=$(cd "$(dirname "$0")/../.." && pwd)

shopt -s nullglob
targets=("$build"/tests/fuzz/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/tests/fuzz (configure with -DCHAINSHOT_FUZZ=ON)"; exit 1; }

status=0
for binary in "${targets[@]}"; do
  name=$(basename "$binary" _fuzz)
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  seeds="$root/tests/fuzz/corpus/$name"
  work="$build/fuzz-work/$name"
  found="$build/fuzz-found/$name"
  mkdir -p "$seeds" "$work" "$found"
  log="$build/fuzz-work/$name.log"
  start=$(date +%s)
  # Leaks are looked for by the sanitizer test stage; here they would stop the search at the first one.
  ASAN_OPTIONS=detect_leaks=0:${ASAN_OPTIONS:-} UBSAN_OPTIONS=print_stacktrace=1:${UBSAN_OPTIONS:-} \
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$found/" -print_final_stats=1 "$work" "$seeds" >"$log" 2>&1
  code=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  echo "$name: ${runs:-?} inputs in $(($(date +%s) - start)) s, exit $code"
  kept=0
  for input in "$found"/*; do
    cp "$input" "$seeds/$(basename "$input")"
    kept=$((kept + 1))
    echo "  kept $(basename "$input") in tests/fuzz/corpus/$name/"
  done
  rm -f "$found"/*
  if [ $code -ne 0 ] || [ $kept -gt 0 ]; then
    status=1
    grep -m1 -B2 -A30 -E 'ERROR|runtime error|fuzz check failed|Timeout|out-of-memory' "$log" | head -60
  fi
done
exit $status
