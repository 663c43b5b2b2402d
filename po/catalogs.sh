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
# are its own, and the page's.
(cd "$root" && find src -path src/app -prune -o -path src/platform -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort) >"$work/files"
(cd "$root" && xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr --keyword=TrN:1,2 \
  --keyword=TrC:1c,2 --keyword=Translatable --add-location=file --add-comments=TRANSLATORS: --package-name=tovanel --files-from="$work/files" \
  --output="$work/cpp.pot")
# The page's: its scripts' Tr, TrN and TrC, and the texts index.html marks with data-tr
# (the element's text, or the attribute data-tr names), written out as calls for xgettext.
mkdir -p "$work/page/src/web"
cp "$root"/src/web/*.js "$work/page/src/web/"
python3 - "$root/src/web/index.html" >"$work/page/src/web/index.html" <<'PY'
import html.parser, json, re, sys
# A marked element's text, each element within it as %s (kept as it is, or marked on its own).
class Marked(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.open = []  # [tag, text, depth of the elements within] of each marked element not yet closed
    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if self.open and self.open[-1][2] == 0:
            self.open[-1][1] += '%s'
        for marked in self.open:
            marked[2] += 1
        if attrs.get('data-tr'):
            print(f"Tr({json.dumps(attrs[attrs['data-tr']], ensure_ascii=False)});")
        elif 'data-tr' in attrs:
            self.open.append([tag, '', 0])
    def handle_data(self, data):
        if self.open and self.open[-1][2] == 0:
            self.open[-1][1] += data
    def handle_endtag(self, tag):
        if self.open and self.open[-1][2] == 0 and self.open[-1][0] == tag:
            text = re.sub(r'\s+', ' ', self.open.pop()[1]).strip()
            print(f"Tr({json.dumps(text, ensure_ascii=False)});")
        for marked in self.open:
            marked[2] -= 1
Marked().feed(open(sys.argv[1], encoding='utf-8').read())
PY
(cd "$work/page" && xgettext --from-code=UTF-8 --language=JavaScript --keyword= --keyword=Tr --keyword=TrN:1,2 \
  --keyword=TrC:1c,2 --add-location=file --add-comments=TRANSLATORS: --package-name=tovanel \
  src/web/*.js src/web/index.html --output="$work/page.pot")
msgcat --use-first --output-file="$work/tovanel.pot" "$work/cpp.pot" "$work/page.pot"

status=0
for po in "$root"/po/*.po; do
  name=$(basename "$po")
  case $mode in
  update)
    msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-wrap "$po" "$work/tovanel.pot"
    msgattrib --no-obsolete --no-wrap --output-file="$po" "$po"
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
