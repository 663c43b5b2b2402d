#!/bin/sh
# Renders the program's pictures from their SVG sources: the icon MAINICON at
# 32 x 32 in the 16 colours of a classic icon (with a transparent mask), and
# the banner at 295 x 145 in 24-bit colour. Needs rsvg-convert and
# ImageMagick's convert; the build uses the committed PNGs and needs neither.
set -eu
cd "$(dirname "$0")"

convert xc:'#000000' xc:'#800000' xc:'#008000' xc:'#808000' xc:'#000080' xc:'#800080' \
    xc:'#008080' xc:'#C0C0C0' xc:'#808080' xc:'#FF0000' xc:'#00FF00' xc:'#FFFF00' \
    xc:'#0000FF' xc:'#FF00FF' xc:'#00FFFF' xc:'#FFFFFF' +append "PNG:palette.png.tmp"
rsvg-convert -w 32 -h 32 MAINICON.svg -o MAINICON.png.tmp
# The colours go to the palette; the mask, all or nothing, is kept aside.
convert "PNG:MAINICON.png.tmp" -channel A -threshold 50% +channel \
    \( +clone -alpha extract \) \( -clone 0 -alpha off +dither -remap "PNG:palette.png.tmp" \) \
    -delete 0 +swap -compose CopyOpacity -composite -strip "PNG8:MAINICON.png"

rsvg-convert -w 295 -h 145 banner.svg -o banner.png.tmp
convert "PNG:banner.png.tmp" -background white -flatten -strip "PNG24:banner.png"

rm MAINICON.png.tmp palette.png.tmp banner.png.tmp
