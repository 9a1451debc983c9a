#!/usr/bin/env bash
# Reruns every asset generator on a copy of the tree and fails when what they write differs from the
# committed files, or when the files they write are not the ones tools/generated-files.txt lists.
# Usage: tools/check-generated.sh           check
#        tools/check-generated.sh --update  rewrite tools/generated-files.txt from what the generators write
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
manifest="tools/generated-files.txt"

# Each generator, run from the root of the tree; they write into the tree next to hand-written files.
generators=(
    tools/make_app_icon.py
    tools/render/make_android_icons.py  # from the drawing of make_app_icon.py
    tools/make_promo_pictures.py
    tools/make_sounds.py
    tools/make_themes.py
    tools/make_ui_pictures.py
    tools/render/make_pictures.py
    tools/render/make_star_mesh.py
    tools/render/plot_winning_share.py
    tools/scenes/make_scenes.py
    tools/scenes/make_hints.py  # after the level templates it reads
)

copy="$(mktemp -d "${TMPDIR:-/tmp}/chainshot-generated-XXXXXX")"
trap 'rm -rf "$copy"' EXIT
# The tree as it is checked out (tracked files, with any local edits): the generators read sources too.
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$copy"

listed="$copy/.listed"
: >"$listed"
for generator in "${generators[@]}"; do
    stamp="$copy/.stamp"
    touch "$stamp"
    sleep 1  # file times have a resolution of a second on some file systems
    if ! (cd "$copy" && python3 -B "$generator" >/dev/null); then
        echo "check-generated: $generator failed" >&2
        exit 1
    fi
    (cd "$copy" && find . -type f -newer .stamp ! -name '.*' -printf '%P\n' | sort) |
        while IFS= read -r file; do printf '%s\t%s\n' "$file" "$generator"; done >>"$listed"
done
sort -o "$listed" "$listed"

if [[ "${1:-}" == "--update" ]]; then
    {
        echo "# Files written by the asset generators under tools/: do not edit them by hand; change the"
        echo "# generator and rerun it. tools/check-generated.sh checks this list and the files. <file> <generator>"
        echo "# Also generated, not rechecked (they need the built game and a GL display): the other pictures of"
        echo "# docs/, taken by tools/render/take_screenshots.sh and tools/render/make_contact_sheet.py, and the"
        echo "# solver's table docs/levels-solve.txt (chainshot solve)."
        cat "$listed"
    } >"$manifest"
    echo "check-generated: wrote $manifest ($(wc -l <"$listed") files)"
    exit 0
fi

status=0
if ! diff -u <(grep -v '^#' "$manifest") "$listed" >"$copy/.manifest.diff"; then
    echo "check-generated: the generators' files are not the ones $manifest lists (- listed, + written):" >&2
    tail -n +3 "$copy/.manifest.diff" | grep '^[-+]' >&2
    status=1
fi
while IFS=$'\t' read -r file generator; do
    if ! cmp -s "$copy/$file" "$root/$file"; then
        echo "check-generated: $file differs from what $generator writes" >&2
        status=1
    fi
done <"$listed"
if ((status == 0)); then echo "check-generated: $(wc -l <"$listed") generated files match their generators"; fi
exit "$status"
