#!/usr/bin/env bash
# Prints the attributes of the driverless test printer in ippeveprinter's file format:
# a Japanese home inkjet with 3 mm margins, a borderless postcard after the ordinary one,
# and user-defined sizes. With --no-custom: no user-defined sizes and no 長形3号 envelope,
# so that a paper can be missing from a queue. With --urf: a printer that takes no PDF, only
# Apple and PWG raster and JPEG, as most driverless home inkjets; CUPS rasterises the pages
# for it. It lists a few photo papers and envelopes more.
set -euo pipefail
custom=1 urf=0
case "${1:-}" in
    --no-custom) custom=0 ;;
    --urf) urf=1 ;;
esac

# PWG name, width and length in hundredths of a millimetre, margin on every side.
media=(
    "iso_a4_210x297mm 21000 29700 300"
    "jis_b5_182x257mm 18200 25700 300"
    "jpn_hagaki_100x148mm 10000 14800 300"
    "jpn_hagaki_100x148mm 10000 14800 0"
    "jpn_oufuku_148x200mm 14800 20000 300"
    "jpn_chou3_120x235mm 12000 23500 300"
    "jpn_chou4_90x205mm 9000 20500 300"
    "jpn_kaku2_240x332mm 24000 33200 300"
    "jpn_you4_105x235mm 10500 23500 300"
    "iso_c5_162x229mm 16200 22900 300"
    "iso_c6_114x162mm 11400 16200 300"
    "iso_dl_110x220mm 11000 22000 300"
    "oe_photo-l_3.5x5in 8890 12700 300"
    "na_index-4x6_4x6in 10160 15240 300"
)
if [ "$urf" -eq 1 ]; then
    media+=(
        "na_5x7_5x7in 12700 17780 300"
        "jpn_chou40_90x225mm 9000 22500 300"
        "iso_a5_148x210mm 14800 21000 300"
        "iso_a6_105x148mm 10500 14800 300"
    )
fi

# One media-col value into the variable named $1: size and the same margin on each side.
col() {
    local -n into=$1
    into="{ MEMBER collection media-size { MEMBER integer x-dimension $2"
    into+=" MEMBER integer y-dimension $3 }"
    local side
    for side in bottom left right top; do
        into+=" MEMBER integer media-$side-margin $4"
    done
    into+=" MEMBER keyword media-source main MEMBER keyword media-type stationery }"
}

names="" cols="" sizes="" one=""
for entry in "${media[@]}"; do
    read -r name x y margin <<<"$entry"
    [ "$custom" -eq 0 ] && [[ $name == jpn_chou3_* ]] && continue
    col one "$x" "$y" "$margin"
    cols+="${cols:+,}$one"
    # The borderless twin shares the name and the size.
    [[ ,$names, == *",$name,"* ]] && continue
    names+="${names:+,}$name"
    sizes+="${sizes:+,}{ MEMBER integer x-dimension $x MEMBER integer y-dimension $y }"
done
if [ "$custom" -eq 1 ]; then
    names+=",custom_min_88.9x127mm,custom_max_240x1200mm"
    sizes+=",{ MEMBER rangeOfInteger x-dimension 8890-24000"
    sizes+=" MEMBER rangeOfInteger y-dimension 12700-120000 }"
fi
col a4 21000 29700 300
col hagaki 10000 14800 300

# ippeveprinter adds its own document-format-supported after these; the first one is the
# one clients and ippeveprinter itself read.
if [ "$urf" -eq 1 ]; then
    # What CUPS needs to rasterise for it: the raster's resolutions and colour spaces.
    cat <<CONF
ATTR text printer-make-and-model "Pelmora Test Raster Inkjet"
ATTR text printer-device-id "MFG:Pelmora;MDL:Test Raster Inkjet;CMD:URF,PWGRaster,JPEG;"
ATTR mimeMediaType document-format-supported image/urf,image/pwg-raster,image/jpeg
ATTR mimeMediaType document-format-default image/urf
ATTR keyword urf-supported V1.4,CP1,PQ3-4-5,RS300,SRGB24,W8,DM1,IS1,MT1-2-3-5-12
ATTR resolution pwg-raster-document-resolution-supported 300dpi
ATTR keyword pwg-raster-document-type-supported sgray_8,srgb_8
ATTR keyword pwg-raster-document-sheet-back normal
CONF
else
    cat <<CONF
ATTR text printer-make-and-model "Pelmora Test Inkjet"
ATTR text printer-device-id "MFG:Pelmora;MDL:Test Inkjet;CMD:PDF;"
ATTR mimeMediaType document-format-supported application/pdf
ATTR mimeMediaType document-format-default application/pdf
CONF
fi
cat <<CONF
ATTR keyword media-supported $names
ATTR keyword media-default iso_a4_210x297mm
ATTR keyword media-ready iso_a4_210x297mm,jpn_hagaki_100x148mm
ATTR collection media-col-database $cols
ATTR collection media-col-default $a4
ATTR collection media-col-ready $a4,$hagaki
ATTR collection media-size-supported $sizes
ATTR integer media-bottom-margin-supported 0,300
ATTR integer media-left-margin-supported 0,300
ATTR integer media-right-margin-supported 0,300
ATTR integer media-top-margin-supported 0,300
ATTR keyword media-source-supported main
ATTR keyword media-type-supported stationery,photographic-glossy
ATTR enum orientation-requested-supported 3,4,5,6
ATTR enum orientation-requested-default 3
ATTR keyword print-color-mode-supported auto,color,monochrome
ATTR keyword print-color-mode-default auto
ATTR enum print-quality-supported 3,4,5
ATTR enum print-quality-default 4
ATTR resolution printer-resolution-supported 300dpi,600dpi
ATTR resolution printer-resolution-default 600dpi
ATTR keyword sides-supported one-sided
ATTR keyword sides-default one-sided
ATTR boolean color-supported true
CONF
