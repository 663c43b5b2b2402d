#!/usr/bin/env bash
# catalogs.sh check|update SOURCE_DIR
#   check:  every catalog in po/ is clean for msgfmt --check and has every message
#           of the sources translated (none missing, none fuzzy); one the sources no
#           longer have is harmless, and update drops it
#   update: merges the sources' messages into every catalog
set -euo pipefail
mode=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The messages: every Tr, TrN and TrC outside the window program, whose texts
# are its own.
(cd "$root" && find src -path src/app -prune -o -path src/platform -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort) >"$work/files"
(cd "$root" && xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr --keyword=TrN:1,2 \
  --keyword=TrC:1c,2 --add-location=file --add-comments=TRANSLATORS: --package-name=tovanel --files-from="$work/files" \
  --output="$work/tovanel.pot")

status=0
for po in "$root"/po/*.po; do
  name=$(basename "$po")
  case $mode in
  update)
    msgmerge --quiet --update --backup=none --no-fuzzy-matching "$po" "$work/tovanel.pot"
    msgattrib --no-obsolete --output-file="$po" "$po"
    ;;
  check)
    msgfmt --check --output-file=/dev/null "$po" 2>"$work/msgfmt" || {
      echo "$name: msgfmt --check:"; cat "$work/msgfmt"; status=1
    }
    # Every message of the sources translated, not fuzzy...
    msgcmp "$po" "$work/tovanel.pot" 2>"$work/missing" || {
      echo "$name: messages missing or not translated:"; cat "$work/missing"; status=1
    }
    ;;
  esac
done
exit $status
