#!/usr/bin/env bash
# What the desktop reads of the installed program: the desktop entry and the
# AppStream metainfo validate clean, a software centre's catalog composed from
# the install lists the program with its icons, and every themed icon is a
# full-colour image of its directory's size.
# Usage: desktop_metadata_test.sh BUILD_DIR
set -uo pipefail
build=$1
id=org.tovanel.Tovanel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: install" >&2; exit 1; }
share=$work/prefix/share

# No error, warning or hint at all.
out=$(desktop-file-validate "$share/applications/$id.desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$out" ] || fail "desktop-file-validate: $out"

# No error or warning; info and pedantic lines are shown, they do not fail.
out=$(appstreamcli validate-tree --pedantic --no-net --no-color "$work/prefix" 2>&1) || fail "appstreamcli validate-tree failed"
echo "$out"
echo "$out" | grep -E '^ *[EW]:' && fail "appstreamcli validate-tree reports errors or warnings"

# The catalog a software centre reads: the component, with cached icons.
appstreamcli compose --no-net --no-color --origin=tovanel --prefix=/ --result-root="$work/catalog" \
  "$work/prefix" >"$work/compose.log" 2>&1 || fail "appstreamcli compose failed: $(cat "$work/compose.log")"
catalog=$work/catalog/share/swcatalog/xml/tovanel.xml.gz
zcat "$catalog" 2>/dev/null | grep -q "<id>$id</id>" || fail "the composed catalog does not list $id"
for size in 64x64 128x128; do
  [ -s "$work/catalog/share/swcatalog/icons/tovanel/$size/$id.png" ] || fail "no $size icon in the catalog"
  zcat "$catalog" | grep -q "<icon type=\"cached\" width=\"${size%x*}\"" || fail "the catalog names no $size icon"
done

for size in 16 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
  [ "$(identify -format '%wx%h %[channels]' "$icon" 2>/dev/null)" = "${size}x${size} srgba" ] \
    || fail "$icon: $(identify -format '%wx%h %[channels]' "$icon" 2>&1)"
done
[ -s "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

[ "$failures" = 0 ] && echo PASS
exit $((failures > 0))
