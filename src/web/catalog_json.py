"""catalog_json.py MO JSON: a catalog msgfmt compiled, as the page reads it (i18n.js):
{"plural": the Plural-Forms rule, a C expression in n, "messages": {key: [forms]}}, a key
being the message ("context\\u0004message" with a context; a plural's singular). JSON, as
static hosts compress it and a .mo they do not."""
import gettext
import json
import re
import sys

with open(sys.argv[1], 'rb') as mo:
    catalog = gettext.GNUTranslations(mo)._catalog
header = catalog.pop('')
rule = re.search(r'plural=([^;\n]*)', header)
messages = {}
for key, text in sorted(catalog.items(), key=lambda item: (str(item[0]), )):
    if isinstance(key, tuple):  # (singular, form)
        messages.setdefault(key[0], []).append((key[1], text))
    else:
        messages[key] = [(0, text)]
messages = {key: [text for _, text in sorted(forms)] for key, forms in messages.items()}
with open(sys.argv[2], 'w', encoding='utf-8') as out:
    json.dump({'plural': rule.group(1).strip(), 'messages': messages}, out, ensure_ascii=False,
              separators=(',', ':'), sort_keys=True)
