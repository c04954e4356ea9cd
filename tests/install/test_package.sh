#!/bin/bash
# Builds the Debian package from a built tree and checks it as Debian and a
# user see it: lintian, the control fields, the same files as "cmake --install",
# and (as root) installing it with apt-get, running the installed program,
# finding its manual pages, and removing it without a trace.
# Usage: test_package.sh BUILD_DIR SOURCE_DIR
set -u

build=$(realpath "${1:?build directory}")
source=$(realpath "${2:?source directory}")

. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
need_tools cpack lintian dpkg-deb dpkg-architecture appstreamcli desktop-file-validate readelf flock

scratch=$(mktemp -d)
cleanup_steps=()
cleanup() {
    local step
    for step in "${cleanup_steps[@]}"; do eval "$step"; done
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Debian version: the project's version and the revision of the newest changelog entry.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
changelog_version=$(sed -n '1s/^pelmora (\([^)]*\)).*/\1/p' "$source/packaging/changelog")
revision=${changelog_version#*-}
check "packaging/changelog's newest entry ($changelog_version) is for version $version" \
    test "${changelog_version%-*}" = "$version"
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)

# Building reuses the build: cpack stages what the build already made.
out=$scratch/out
if ! (cd "$scratch" && cpack --config "$build/CPackPelmora.cmake" -B "$out") >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack"
    summary
    exit 1
fi
deb=$out/pelmora_${version}-${revision}_${arch}.deb
if [ ! -f "$deb" ]; then
    ls "$out"
    fail "cpack made no $(basename "$deb")"
    summary
    exit 1
fi
pass

# lintian with no errors and no warnings; the package's own overrides are the
# only ones, each with its reason beside it.
if lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$scratch/lintian.log" 2>&1 &&
    ! grep -Eq '^[EW]: ' "$scratch/lintian.log"; then
    pass
else
    cat "$scratch/lintian.log"
    fail "lintian reports errors or warnings"
fi

field() { dpkg-deb -f "$deb" "$1"; }
# Names of the packages in a relation field, without versions or alternatives' bars.
relation_names() { field "$1" | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g' | grep -v '^$'; }
check "Package is pelmora" test "$(field Package)" = pelmora
check "Version is $version-$revision" test "$(field Version)" = "$version-$revision"
check "Architecture is $arch" test "$(field Architecture)" = "$arch"
check "Maintainer has a name and an address" grep -Eq '^[^<]+ <[^@>]+@[^>]+>$' <<<"$(field Maintainer)"
check "Homepage is set" grep -q '^https://' <<<"$(field Homepage)"
check "Description has an extended part" test "$(field Description | wc -l)" -ge 3
depends=$(relation_names Depends)
recommends=$(relation_names Recommends)
# Qt loads these at run time, so shared-library scanning cannot see them.
for name in qt6-image-formats-plugins qt6-qpa-plugins fonts-noto-cjk; do
    check "Depends names $name" grep -qx "$name" <<<"$depends"
done
# What the program is better with (xdg-open opens the manual and the home page).
for name in qt6-wayland qt6-translations-l10n xdg-utils cups-client; do
    check "Recommends names $name" grep -qx "$name" <<<"$recommends"
done
# The README's table of run-time packages says why each is there: it and the package
# name the same ones, each under the same relation.
readme_names() { # the packages the README's table puts under relation $1
    sed -n "s/^| \`\([a-z0-9.+-]*\)\` | $1 |.*/\1/p" "$source/README.md"
}
for relation in Depends Recommends; do
    documented=$(readme_names "$relation")
    check "the README's table has $relation rows" test -n "$documented"
    for name in $documented; do
        check "$relation names $name, as the README says" grep -qx "$name" <<<"$(relation_names "$relation")"
    done
done
for name in $recommends; do
    check "the README says why $name is recommended" grep -qx "$name" <<<"$(readme_names Recommends)"
done
# The dependencies the build names itself (the rest come from the programs' links).
for name in $(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_DEPENDS "\(.*\)")$/\1/p' "$build/CPackPelmora.cmake" | tr -d ' ' | tr ',' ' '); do
    check "the README says why the package depends on $name" grep -qx "$name" <<<"$(readme_names Depends)"
done

# Making the package builds what it holds and nothing else: no test, no benchmark.
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
if [ "$generator" = Ninja ]; then
    ninja=$(sed -n 's/^CMAKE_MAKE_PROGRAM:[A-Z]*=//p' "$build/CMakeCache.txt")
    commands=$("$ninja" -C "$build" -t commands package)
    check "the package target links the program" grep -q -- '-o pelmo/pelmo ' <<<"$commands"
    check "the package target links the sender" grep -q -- '-o pelmo/pelmo-send ' <<<"$commands"
    built_tests=$(grep -oE '(tests|bench|fuzz)/CMakeFiles/[^/ ]+' <<<"$commands" | sort -u | tr '\n' ' ')
    check "the package target builds no test or benchmark: $built_tests" test -z "$built_tests"
else
    echo "note: the $generator build is not checked for what the package target builds"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
# Every library the programs link comes from a package named in Depends.
for exe in "$root"/usr/lib/pelmo/*; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue
    for soname in $(readelf -d "$exe" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
        owner=$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | head -1 | sed 's/[:,].*//')
        check "Depends names ${owner:-the package of $soname} for $(basename "$exe")'s $soname" \
            grep -qx "${owner:-?}" <<<"$depends"
    done
done

# The package holds what "cmake --install --prefix /usr" installs, plus the
# Debian changelog and the lintian overrides.
listing() { # paths under $1, links with their targets
    (cd "$1" && find . -mindepth 1 \( -type l -printf '%p -> %l\n' \) -o \( ! -type l -printf '%p\n' \)) | sort
}
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$scratch/user-manifest"
cleanup_steps+=('if [ -f "$scratch/user-manifest" ]; then cp -p "$scratch/user-manifest" "$manifest"; else rm -f "$manifest"; fi')
if DESTDIR=$scratch/installed cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
    listing "$root" | grep -Ev '^\./usr/share/(doc/pelmora/changelog\.Debian\.gz|lintian)' >"$scratch/package.list"
    listing "$scratch/installed" >"$scratch/install.list"
    if diff -u "$scratch/install.list" "$scratch/package.list"; then pass; else fail "package and cmake --install differ"; fi
else
    cat "$scratch/install.log"
    fail "cmake --install with DESTDIR"
fi
check "the program is /usr/lib/pelmo/pelmo" test -x "$root/usr/lib/pelmo/pelmo" -a ! -L "$root/usr/lib/pelmo/pelmo"
check "/usr/bin/pelmo links to it" test "$(readlink "$root/usr/bin/pelmo")" = ../lib/pelmo/pelmo
check "copyright is machine-readable" grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$root/usr/share/doc/pelmora/copyright"
check "the copyright file names the licence" grep -q '^License: GPL-3.0-or-later$' "$root/usr/share/doc/pelmora/copyright"
appstream=$(appstreamcli validate-tree --pedantic --no-net "$root" 2>&1)
check "appstreamcli validate-tree --pedantic has nothing to say: $appstream" \
    test "$appstream" = "✔ Validation was successful."

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing the package with apt-get needs root; run the tests as root to check it"
    summary
    [ "$failures" -eq 0 ] && exit 77
    exit 1
fi

# Installing touches the whole machine: one run at a time, even from other build
# trees. A run that was killed before it removed its package leaves the marker,
# so the next run knows that an installed pelmora is its own leftover.
exec 9>/run/lock/pelmora-package-test.lock
flock -w 900 9 || { fail "another package test holds /run/lock/pelmora-package-test.lock"; summary; exit 1; }
marker=/var/tmp/pelmora-package-test.installed
status() { dpkg-query -W -f '${db:Status-Status}' pelmora 2>/dev/null; }
purge() {
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 pelmora >>"$scratch/apt.log" 2>&1 ||
        dpkg --purge pelmora >>"$scratch/apt.log" 2>&1
}
if [ -n "$(status)" ] && [ "$(status)" != not-installed ]; then
    if [ -f "$marker" ]; then
        echo "note: removing pelmora left by an interrupted run of this test"
        purge
    else
        echo "SKIP: pelmora is installed on this machine, not by this test; leaving it alone"
        summary
        [ "$failures" -eq 0 ] && exit 77
        exit 1
    fi
fi
rm -f "$marker"

# dpkg would silently take over files of a "cmake --install --prefix /usr" and
# then remove them with the package.
package_paths=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }')
taken=$(for path in $package_paths; do [ -e "$path" ] || [ -L "$path" ] && echo "$path"; done)
if [ -n "$taken" ]; then
    echo "SKIP: these files are already on this machine and would be replaced:" $taken
    summary
    [ "$failures" -eq 0 ] && exit 77
    exit 1
fi

# Everything the package needs must already be here: the test installs one
# package and takes one away, nothing else.
extra=$(apt-get install -s --no-install-recommends "$deb" 2>&1 | awk '/^Inst / && $2 != "pelmora" { print $2 }')
if [ -n "$extra" ]; then
    fail "the package would pull in packages this machine lacks; install them first:" $extra
    summary
    exit 1
fi

touch "$marker"
cleanup_steps=('[ -f "$marker" ] && { purge; rm -f "$marker"; }' "${cleanup_steps[@]}")
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        -o DPkg::Lock::Timeout=300 "$deb" >"$scratch/apt.log" 2>&1; then
    cat "$scratch/apt.log"
    fail "apt-get install $(basename "$deb")"
    summary
    exit 1
fi
check "dpkg lists pelmora as installed" test "$(status)" = installed
check "/usr/bin/pelmo resolves to /usr/lib/pelmo/pelmo" test "$(realpath /usr/bin/pelmo)" = /usr/lib/pelmo/pelmo

home=$scratch/home
mkdir -p "$home/data"
# As a packager's script runs it: no display and no platform plug-in asked for.
if output=$(cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" \
        /usr/bin/pelmo --self-check 2>"$scratch/self-check.err"); then
    pass
    check "installed program finds its manual (got: $output)" grep -qx 'manual=/usr/lib/pelmo/pelmo.htm' <<<"$output"
    check "installed program's data folder (got: $output)" grep -qx "datafolder=$home/data/pelmo" <<<"$output"
else
    cat "$scratch/self-check.err"
    fail "/usr/bin/pelmo --self-check exited with an error"
fi
answered=$(env -i PATH=/usr/bin:/bin /usr/bin/pelmo --version 2>&1)
check "installed pelmo --version answers without a display (got: $answered)" \
    test "$answered" = "pelmo (Pelmora) $version"
check "installed pelmo --help answers without a display" \
    env -i PATH=/usr/bin:/bin sh -c '/usr/bin/pelmo --help | grep -q "^Usage: pelmo"'
# No program is running for this user: the sender says so and exits 2.
(cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" \
    /usr/bin/pelmo-send 123_1 >/dev/null 2>&1)
check "installed pelmo-send runs and finds no program" test $? -eq 2

check "man -w pelmo" test "$(man -w pelmo 2>/dev/null)" = /usr/share/man/man1/pelmo.1.gz
check "man -w pelmo-send" test "$(man -w pelmo-send 2>/dev/null)" = /usr/share/man/man1/pelmo-send.1.gz
check "man -L ja -w pelmo" test "$(man -L ja -w pelmo 2>/dev/null)" = /usr/share/man/ja/man1/pelmo.1.gz
check "installed desktop entry is valid" \
    desktop-file-validate /usr/share/applications/io.github.pelmora.pelmora.desktop

# Removing takes every file, link and folder of the package away again.
purge
rm -f "$marker"
check "dpkg no longer knows pelmora" test -z "$(status | grep -v not-installed)"
left=$(for path in $package_paths /usr/lib/pelmo /usr/share/doc/pelmora; do
    [ -e "$path" ] || [ -L "$path" ] && echo "$path"; done)
check "nothing of the package is left: $left" test -z "$left"
check "man -w pelmo finds nothing after removal" test -z "$(man -w pelmo 2>/dev/null)"

summary
[ "$failures" -eq 0 ]
