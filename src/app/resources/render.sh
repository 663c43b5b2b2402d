#!/bin/sh
# Renders the program's pictures from their SVG sources: the icon MAINICON at
# 32 x 32 in the 16 colours of a classic icon (with a transparent mask), for
# the windows; the same icon in full colour at the desktop's sizes, for the
# icon theme (icons/); and the banner at 295 x 145 in 24-bit colour. Needs
# rsvg-convert and ImageMagick's convert; the build uses the committed PNGs
# and needs neither.
set -eu
cd "$(dirname "$0")"

# Whole pixels throughout: the classic icon, and the sizes too small for a smooth paw.
sed 's/<svg /<svg shape-rendering="crispEdges" /' MAINICON.svg > MAINICON.crisp.svg.tmp

convert xc:'#000000' xc:'#800000' xc:'#008000' xc:'#808000' xc:'#000080' xc:'#800080' \
    xc:'#008080' xc:'#C0C0C0' xc:'#808080' xc:'#FF0000' xc:'#00FF00' xc:'#FFFF00' \
    xc:'#0000FF' xc:'#FF00FF' xc:'#00FFFF' xc:'#FFFFFF' +append "PNG:palette.png.tmp"
rsvg-convert -w 32 -h 32 MAINICON.crisp.svg.tmp -o MAINICON.png.tmp
# The colours go to the palette; the mask, all or nothing, is kept aside.
convert "PNG:MAINICON.png.tmp" -channel A -threshold 50% +channel \
    \( +clone -alpha extract \) \( -clone 0 -alpha off +dither -remap "PNG:palette.png.tmp" \) \
    -delete 0 +swap -compose CopyOpacity -composite -strip "PNG8:MAINICON.png"

mkdir -p icons
for Size in 16 24 32 48 64 128 256; do
    Source=MAINICON.svg
    [ "$Size" -le 24 ] && Source=MAINICON.crisp.svg.tmp
    rsvg-convert -w "$Size" -h "$Size" "$Source" -o icon.png.tmp
    convert "PNG:icon.png.tmp" -strip "PNG32:icons/org.tovanel.Tovanel-$Size.png"
done

rsvg-convert -w 295 -h 145 banner.svg -o banner.png.tmp
convert "PNG:banner.png.tmp" -background white -flatten -strip "PNG24:banner.png"

rm MAINICON.crisp.svg.tmp MAINICON.png.tmp palette.png.tmp icon.png.tmp banner.png.tmp
