#!/bin/bash
# Installs a built tree into a scratch prefix and checks what a desktop and a
# packager see: the layout, the bin/ links, the desktop entry, the AppStream
# data, the icons, the installed program's own idea of its folders, and that
# uninstall takes everything away again.
# Usage: test_install.sh BUILD_DIR SOURCE_DIR
set -u

build=${1:?build directory}
source=${2:?source directory}

. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
need_tools desktop-file-validate appstreamcli readelf

scratch=$(mktemp -d)
# Installing rewrites the build's manifest, which "uninstall" reads: keep the
# user's own install removable by putting their manifest back afterwards.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$scratch/user-manifest"
restore_manifest() {
    if [ -f "$scratch/user-manifest" ]; then cp -p "$scratch/user-manifest" "$manifest"; else rm -f "$manifest"; fi
}
trap 'restore_manifest; rm -rf "$scratch"' EXIT
# The program finds its folder through /proc/self/exe, which is fully resolved.
scratch=$(realpath "$scratch")
root=$scratch/root
prefix=$root/usr

if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

programdir=$prefix/lib/pelmo

# Executables live in the program's folder; bin/ holds relative links to them.
executables=pelmo
if grep -rEqs --include=CMakeLists.txt 'add_executable\(\s*pelmo-send' "$source/src" "$source/CMakeLists.txt"; then
    executables="$executables pelmo-send"
fi
for exe in $executables; do
    check "$exe is an executable in lib/pelmo" test -x "$programdir/$exe" -a ! -L "$programdir/$exe"
    check "bin/$exe is a symbolic link" test -L "$prefix/bin/$exe"
    check "bin/$exe points relatively into lib/pelmo" \
        test "$(readlink "$prefix/bin/$exe")" = "../lib/pelmo/$exe"
    check "bin/$exe resolves to lib/pelmo/$exe" \
        test "$(realpath "$prefix/bin/$exe")" = "$programdir/$exe"
    # Our libraries are static and the rest are the system's: a search path would only
    # send the loader to folders beside the program or, in the build tree, the current one.
    for binary in "$programdir/$exe" "$build/pelmo/$exe"; do
        check "$binary has no library search path" \
            sh -c "! readelf -d '$binary' | grep -Eq 'RPATH|RUNPATH'"
    done
done

if [ -f "$source/assets/pelmo.htm" ]; then
    check "manual installed beside the program" cmp -s "$source/assets/pelmo.htm" "$programdir/pelmo.htm"
else
    check "no manual installed when the source has none" test ! -e "$programdir/pelmo.htm"
fi

png_size() { # prints WIDTHxHEIGHT from the PNG header
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

# Software centres pair the AppStream component with the desktop entry of the same name.
app_id=io.github.pelmora.pelmora
desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
check "desktop entry installed" test -f "$desktop"
check "AppStream metadata installed" test -f "$metainfo"
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
# "Open with": the file manager passes the chosen picture; every type the program reads.
check "the desktop entry passes the chosen file" grep -qx 'Exec=pelmo %f' "$desktop"
for type in image/png image/jpeg image/gif image/bmp image/vnd.microsoft.icon image/webp \
    image/tiff image/heic image/heif image/avif; do
    check "the desktop entry opens $type" grep -Eq "^MimeType=(.*;)?$type;" "$desktop"
done
check "the metadata's component id is $app_id" grep -q "<id>$app_id</id>" "$metainfo"
check "the metadata launches $app_id.desktop" \
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
# Pedantic findings do not change appstreamcli's exit status: only silence is clean.
clean="✔ Validation was successful."
said=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)
check "appstreamcli validate --pedantic has nothing to say: $said" test "$said" = "$clean"
# validate-tree also matches the launchable against the installed desktop entry.
said=$(appstreamcli validate-tree --pedantic --no-net "$root" 2>&1)
check "appstreamcli validate-tree --pedantic has nothing to say: $said" test "$said" = "$clean"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
check "the metadata lists release $version" grep -q "<release version=\"$version\"" "$metainfo"

# Each screenshot is a picture of docs/ (published under the same name), with
# the size the metadata gives.
screenshots=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/<]*\)</image>.*|\3 \1x\2|p' "$metainfo")
check "the metadata has screenshots" test -n "$screenshots"
while read -r name size; do
    [ -n "$name" ] || continue
    shot=$source/docs/$name
    check "screenshot $name is in docs/" test -f "$shot"
    [ -f "$shot" ] && check "screenshot $name is $size" test "$(png_size "$shot")" = "$size"
done <<<"$screenshots"

# Manual pages, English and Japanese, gzipped for man; the licence terms in doc/.
for exe in $executables; do
    for dir in man1 ja/man1; do
        page=$prefix/share/man/$dir/$exe.1.gz
        check "manual page $dir/$exe.1.gz installed" gzip -t "$page"
        [ -f "$page" ] && check "$dir/$exe.1.gz names $exe in NAME" \
            grep -q "^$exe - " <<<"$(lexgrog "$page" 2>/dev/null | sed 's/^[^"]*"//')"
    done
done
check "copyright installed" cmp -s "$source/packaging/copyright" "$prefix/share/doc/pelmora/copyright"
check "the Debian changelog is only for the package" test ! -e "$prefix/share/doc/pelmora/changelog.Debian.gz"

for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/pelmora.png
    check "icon ${size}x${size} installed" test -f "$icon"
    [ -f "$icon" ] && check "icon ${size}x${size} has that size" test "$(png_size "$icon")" = "${size}x${size}"
done
check "scalable icon installed" test -f "$prefix/share/icons/hicolor/scalable/apps/pelmora.svg"

# The installed program, started through its bin/ link, must place its manual
# in its own folder and its data folder under the user's data location.
data=$scratch/data
mkdir -p "$data"
if output=$(cd "$scratch" && XDG_DATA_HOME=$data \
        "$prefix/bin/pelmo" --self-check 2>"$scratch/self-check.err"); then
    pass
    manual=$(printf '%s\n' "$output" | sed -n 's/^manual=//p')
    datafolder=$(printf '%s\n' "$output" | sed -n 's/^datafolder=//p')
    check "data folder is \$XDG_DATA_HOME/pelmo (got '$datafolder')" test "$datafolder" = "$data/pelmo"
    if [ -f "$source/assets/pelmo.htm" ]; then
        check "manual found in the program's folder (got '$manual')" test "$manual" = "$programdir/pelmo.htm"
    else
        check "no manual reported when none is installed (got '$manual')" test -z "$manual"
    fi
else
    cat "$scratch/self-check.err"
    fail "pelmo --self-check exited with an error"
fi

# Uninstall removes every installed file and link, the dangling links included.
if cmake -P "$build/cmake_uninstall.cmake" >"$scratch/uninstall.log" 2>&1; then
    left=$(find "$root" \( -type f -o -type l \) -print)
    check "uninstall leaves no files behind: $left" test -z "$left"
else
    cat "$scratch/uninstall.log"
    fail "uninstall script failed"
fi

# A staged install (packaging) puts everything, the links included, under DESTDIR.
# The prefix stays inside the scratch folder so that a stage that is ignored
# cannot write into the system.
stage=$scratch/stage
staged_prefix=$scratch/staged-prefix
if DESTDIR=$stage cmake --install "$build" --prefix "$staged_prefix" >"$scratch/stage.log" 2>&1; then
    check "staged program lies under DESTDIR" test -x "$stage$staged_prefix/lib/pelmo/pelmo"
    check "staged bin/pelmo link lies under DESTDIR" \
        test "$(readlink "$stage$staged_prefix/bin/pelmo")" = "../lib/pelmo/pelmo"
    check "nothing installed outside DESTDIR" test ! -e "$staged_prefix"
    DESTDIR=$stage cmake -P "$build/cmake_uninstall.cmake" >>"$scratch/stage.log" 2>&1
    left=$(find "$stage" \( -type f -o -type l \) -print)
    check "staged uninstall leaves no files behind: $left" test -z "$left"
else
    cat "$scratch/stage.log"
    fail "cmake --install with DESTDIR"
fi

summary
[ "$failures" -eq 0 ]
