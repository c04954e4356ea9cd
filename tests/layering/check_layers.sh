#!/usr/bin/env bash
# Fails when a folder of src/ includes a project header from a layer above it:
# base <- widgets <- paper, picture, print, suite <- layout <- session <- app. layout/ and
# session/ sit beside the widgets, never on them: they are built without Qt Widgets, and
# include none. The session is what the window and the command line are front ends of. The test
# sheet's reader (calibration/) sits on the computing parts of paper/, picture/ and print/
# and likewise takes no widget; the adjustment panel shows it.
set -u
src="${1:?usage: check_layers.sh SRC_DIR}"
status=0
# folder, then the folders it may include from
rules=(
    "base:base"
    "widgets:base widgets"
    "calibration:base paper picture print calibration"
    "paper:base widgets paper picture print suite calibration"
    "picture:base widgets paper picture print suite"
    "print:base widgets paper picture print suite"
    "suite:base widgets paper picture print suite"
    "layout:base paper picture print suite calibration layout"
    "session:base paper picture print suite calibration layout session"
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
# The layout model, the session and the sheet reader take no widget by any road: no Qt
# Widgets header either.
for folder in layout session calibration; do
    while IFS=: read -r file line include; do
        echo "$file:$line: $folder/ must not include $include"
        status=1
    done < <(grep -rnE '^\s*#\s*include\s+<(QtWidgets|QtPrintSupport|QWidget|QApplication|QDialog|QLabel|QLineEdit|QComboBox|QPushButton|QMessageBox|QPrinter)' \
        "$src/$folder" --include='*.h' --include='*.cpp' | sed -E 's/^([^:]+:[0-9]+):.*#\s*include\s+/\1:/')
done
[ $status -eq 0 ] && echo "layers hold"
exit $status
