#!/usr/bin/env bash
# Lists the C++ files whose layout differs from .clang-format and fails if there is any.
# Usage: tools/check-format.sh [clang-format binary]
set -uo pipefail
cd "$(dirname "$0")/.."
format="${1:-${CLANG_FORMAT:-clang-format}}"
if ! command -v "$format" >/dev/null 2>&1; then
    echo "check-format: $format not found (install clang-format)" >&2
    exit 2
fi
differ=0
while IFS= read -r -d '' file; do
    if ! "$format" --dry-run -Werror "$file" >/dev/null 2>&1; then
        echo "$file"
        differ=$((differ + 1))
    fi
done < <(git ls-files -z -- '*.h' '*.hpp' '*.cpp' '*.cc')
if ((differ > 0)); then
    echo "check-format: $differ file(s) differ from .clang-format; run clang-format -i on them" >&2
    exit 1
fi
echo "check-format: every file follows .clang-format"
