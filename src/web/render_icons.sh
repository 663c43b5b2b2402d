#!/bin/sh
# Renders the page's icons from the program's icon (src/app/resources/MAINICON.svg):
# icon.svg, the icon on a full-bleed square for the page and the manifest, and
# icon-192.png and icon-512.png from it. The calendar page stands inside the
# middle 60 %, so that a launcher's mask (a circle of 80 %) never cuts it:
# the PNGs serve as maskable icons. Needs rsvg-convert (librsvg2-bin) and
# ImageMagick's convert; the build uses the committed files and needs neither.
set -eu
cd "$(dirname "$0")"
{
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 32 32">'
  echo '<rect width="32" height="32" fill="#800000"/>'
  echo '<g transform="translate(6.4 6.4) scale(0.6)">'
  sed -e '1d' -e '$d' -e '/<!--/,/-->/d' ../app/resources/MAINICON.svg
  echo '</g>'
  echo '</svg>'
} > icon.svg
for Size in 192 512; do
  rsvg-convert -w "$Size" -h "$Size" icon.svg -o icon.png.tmp
  convert "PNG:icon.png.tmp" -strip "PNG24:icon-$Size.png"
done
rm icon.png.tmp
