#!/bin/bash
# The manual pages read cleanly where they are read: the English pages in any locale,
# the C locale included (so they hold ASCII only, no word troff cannot draw there), the
# Japanese pages in a UTF-8 locale. troff says nothing about any of them.
# Usage: test_man_pages.sh SOURCE_DIR
set -u
pages=${1:?source directory}/docs/man

. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
need_tools man

# render LOCALE PAGE: what man prints besides the page itself.
render() { LC_ALL=$1 MANPAGER=cat MANWIDTH=80 man -l "$2" 2>&1 >/dev/null; }

for program in pelmo pelmo-send; do
    english=$pages/$program.1
    japanese=$pages/ja/$program.1
    check "$english exists" test -f "$english"
    check "$japanese exists" test -f "$japanese"
    non_ascii=$(LC_ALL=C grep -n '[^[:print:][:space:]]' "$english")
    check "$english holds ASCII only: $non_ascii" test -z "$non_ascii"
    for locale in C C.UTF-8; do
        said=$(render "$locale" "$english")
        check "LC_ALL=$locale man -l $english prints no warnings: $said" test -z "$said"
    done
    said=$(render C.UTF-8 "$japanese")
    check "LC_ALL=C.UTF-8 man -l $japanese prints no warnings: $said" test -z "$said"
    check "$japanese is Japanese" grep -q '^\.SH 名前' "$japanese"
    # Both pages document the same options.
    for option in $(grep -o '\\-\\-[a-z\\-]*' "$english" | sort -u); do
        check "$japanese documents $option" grep -qF -- "$option" "$japanese"
    done
done

summary
[ "$failures" -eq 0 ]
