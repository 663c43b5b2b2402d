#!/usr/bin/env bash
# The Debian package as a user gets it: built by `build.sh deb` (which fails
# on any lintian error), installed with apt-get, its program answering
# --version without a display, its files in place, removed again.
# Needs root or password-less sudo; skipped (exit 77) without either, or when
# a tovanel package is installed already (it is not this test's to remove).
# Usage: deb_test.sh SOURCE_DIR WORK_DIR VERSION
set -euo pipefail
source=$1
work=$2
version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo=(sudo -n)
  else
    echo "SKIP: installing a package needs root or password-less sudo; run as root to test the .deb"
    exit 77
  fi
fi

TOVANEL_DEB_BUILD_DIR=$work "$source/build.sh" deb
package=$(ls "$work"/tovanel_*.deb)
[ "$(basename "$package")" = "tovanel_${version}-1_$(dpkg --print-architecture).deb" ] \
  || fail "package named $(basename "$package")"

# One installing copy at a time on this machine, so that none removes the
# package under another.
exec 9>/tmp/tovanel-deb-test.lock
flock 9
if dpkg-query -W -f='${Status}' tovanel 2>/dev/null | grep -q 'ok installed'; then
  echo "SKIP: a tovanel package is installed on this machine already; remove it (apt-get remove tovanel) to test the .deb"
  exit 77
fi
apt() { DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@"; }
trap 'apt purge tovanel >/dev/null 2>&1 || true' EXIT
(cd "$work" && apt install "./$(basename "$package")") >/dev/null || fail "apt-get install ./$(basename "$package")"

[ "$(command -v tovanel)" = /usr/bin/tovanel ] || fail "tovanel is not /usr/bin/tovanel"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY tovanel --version | head -1)
[ "$answer" = "tovanel $version" ] || fail "tovanel --version: $answer"

files=$(dpkg -L tovanel)
expected=(
  /usr/bin/tovanel
  /usr/share/applications/org.tovanel.Tovanel.desktop
  /usr/share/metainfo/org.tovanel.Tovanel.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/org.tovanel.Tovanel.svg
  /usr/share/man/man1/tovanel.1.gz
  /usr/share/doc/tovanel/copyright
  /usr/share/doc/tovanel/changelog.Debian.gz
)
for size in 16 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/org.tovanel.Tovanel.png")
done
expected+=(/usr/bin/tovanel-cli /usr/share/man/man1/tovanel-cli.1.gz)
for language in es pt fr de ru hi zh_CN; do
  expected+=("/usr/share/locale/$language/LC_MESSAGES/tovanel.mo")
done
# The installed catalogs found where the package put them, with no such locale installed.
answer=$(env -u LANGUAGE LC_ALL=de_DE.UTF-8 tovanel-cli due cat 2005-01-15 --today 2005-03-03)
[ "$answer" = "Katze: Geburtstermin 2005-03-15 bis 2005-03-24, in 12 bis 21 Tagen" ] \
  || fail "tovanel-cli in German: $answer"
answer=$(tovanel-cli --version)
[ "$answer" = "tovanel-cli $version" ] || fail "tovanel-cli --version: $answer"
# The calendar writer loads libical, which only the package's Depends brings.
tovanel-cli due cat 2005-01-15 --ics "$work/cat.ics" >/dev/null || fail "tovanel-cli due --ics"
grep -q '^DTSTART;VALUE=DATE:20050315' "$work/cat.ics" || fail "tovanel-cli wrote no calendar event"
# The same of libzip, for a workbook.
tovanel-cli herd "$source/tests/workbook/fixtures/herd.xlsx" --sheet Heifers --today 2025-12-15 \
  | grep -q '^Goat,2025-08-01,2025-12-27,' || fail "tovanel-cli herd read no workbook"
for file in "${expected[@]}"; do
  grep -qx "$file" <<<"$files" || fail "dpkg -L tovanel does not list $file"
  [ -e "$file" ] || fail "$file is listed but not there"
done

while read -r file; do
  [ -f "$file" ] && head -c 4 "$file" | grep -q ELF || continue
  readelf -d "$file" | grep -q 'RPATH\|RUNPATH' && fail "$file has a RUNPATH or RPATH"
  readelf -S "$file" | grep -q '\.debug_' && fail "$file is not stripped"
done <<<"$files"

apt purge tovanel >/dev/null || fail "apt-get purge tovanel"
trap - EXIT
dpkg-query -W -f='${Status}' tovanel 2>/dev/null | grep -q 'ok installed' && fail "still installed after removal"
[ -e /usr/bin/tovanel ] && fail "/usr/bin/tovanel left behind"
echo PASS
