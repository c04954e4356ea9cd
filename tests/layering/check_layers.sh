#!/usr/bin/env bash
# Fails when a folder of src/ includes a project header from a layer above it:
# base <- widgets <- paper, picture, print, suite <- app.
set -u
src="${1:?usage: check_layers.sh SRC_DIR}"
status=0
# folder, then the folders it may include from
rules=(
    "base:base"
    "widgets:base widgets"
    "paper:base widgets paper picture print suite"
    "picture:base widgets paper picture print suite"
    "print:base widgets paper picture print suite"
    "suite:base widgets paper picture print suite"
)
for rule in "${rules[@]}"; do
    folder="${rule%%:*}"
    allowed="${rule#*:}"
    pattern="^(${allowed// /|})/"
    while IFS=: read -r file line include; do
        target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$include")
        if ! grep -Eq "$pattern" <<<"$target"; then
            echo "$file:$line: $folder/ must not include \"$target\""
            status=1
        fi
    done < <(grep -rnE '^\s*#\s*include\s+"' "$src/$folder" --include='*.h' --include='*.cpp')
done
[ $status -eq 0 ] && echo "layers hold"
exit $status
