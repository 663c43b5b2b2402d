#!/bin/sh
# Renders the button glyphs from their SVG sources: each glyph and its grey
# disabled image, the classic engraved look: the glyph's dark parts in grey
# over a white copy of them one pixel down and right. Needs rsvg-convert and
# ImageMagick's convert; the build uses the committed PNGs and needs neither.
set -eu
cd "$(dirname "$0")"
for Glyph in BBOK BBCLOSE; do
    rsvg-convert -w 18 -h 18 "$Glyph.svg" -o "$Glyph.png.tmp"
    convert "PNG:$Glyph.png.tmp" -strip "PNG32:$Glyph.png"
    # Dark: opaque and darker than 60% grey.
    convert "PNG:$Glyph.png.tmp" \( +clone -alpha off -colorspace Gray -threshold 60% -negate \) \
        \( -clone 0 -alpha extract -threshold 50% \) -delete 0 -compose Multiply -composite \
        "PNG:$Glyph.mask.tmp"
    convert -size 18x18 xc:none \
        \( "PNG:$Glyph.mask.tmp" -background white -alpha shape \) -geometry +1+1 -composite \
        \( "PNG:$Glyph.mask.tmp" -background '#808080' -alpha shape \) -geometry +0+0 -composite \
        -strip "PNG32:$Glyph-disabled.png"
    rm "$Glyph.mask.tmp"
    rm "$Glyph.png.tmp"
done
