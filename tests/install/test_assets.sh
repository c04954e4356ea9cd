#!/bin/bash
# The picture buttons and the stamp are drawn at their size (1 px = 15 twips; the stamp
# 45 x 57) and at twice that for high-density screens.
# A re-rendered PNG of another size would blur or shift in the window.
# Usage: test_assets.sh SOURCE_DIR
set -u
assets=${1:?source directory}/assets

png_size() { # prints WIDTHxHEIGHT from the PNG header
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
while read -r file width height; do
    for scale in 1 2; do
        path=$assets/$file.png
        [ "$scale" = 2 ] && path=$assets/$file@2x.png
        expected=$((width * scale))x$((height * scale))
        actual=$( [ -f "$path" ] && png_size "$path")
        check "${path#"$assets"/} is '${actual:-missing}', expected $expected" \
            test "$actual" = "$expected"
    done
done <<'SIZES'
icons/open     48 48
icons/print    48 48
icons/tessil   82 48
icons/corvad  106 48
icons/hollin   68 32
icons/logo     48 48
icons/manual   48 48
icons/settings 48 48
icons/close    48 48
stamp          45 57
SIZES

summary
[ "$failures" -eq 0 ]
