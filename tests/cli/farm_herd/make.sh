#!/bin/sh
# Makes the farm's herd as LibreOffice Calc saves it, from herd.txt (its dates
# year-first): typed into a sheet as each locale types dates, then saved as
# CSV UTF-8 (herd-utf8.csv), as a UK day-first CSV (herd-uk.csv), and as a
# German Excel-style CSV, semicolons in cp1252 (herd-de.csv).
# Usage: tests/cli/farm_herd/make.sh (needs soffice and python3).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name, locale, LibreOffice's language (LCID), date form typed, separator code, charset code (76 UTF-8, 1 cp1252).
# Calc writes each date as the locale shows it: 20/05/25 in the UK, 20.05.25 in Germany.
for form in "utf8 en_US 1033 %Y-%m-%d 44 76" "uk en_GB 2057 %d/%m/%Y 44 76" "de de_DE 1031 %d.%m.%Y 59 1"; do
    set -- $form
    python3 - "$here/herd.txt" "$work/herd-$1.csv" "$4" <<'PY'
import csv, datetime, re, sys
source, target, form = sys.argv[1:]
with open(source, newline="", encoding="utf-8") as f, open(target, "w", newline="", encoding="utf-8") as out:
    writer = csv.writer(out)
    for row in csv.reader(f):
        writer.writerow([datetime.date.fromisoformat(c).strftime(form) if re.fullmatch(r"\d{4}-\d\d-\d\d", c) else c
                         for c in row])
PY
    (cd "$work" &&
        LC_ALL=$2.UTF-8 soffice -env:UserInstallation="file://$work/profile-$1" --headless \
            --infilter="CSV:44,34,76,1,,$3" --convert-to ods "herd-$1.csv" >/dev/null 2>&1 &&
        rm "herd-$1.csv" &&
        LC_ALL=$2.UTF-8 soffice -env:UserInstallation="file://$work/profile-$1" --headless \
            --convert-to "csv:Text - txt - csv (StarCalc):$5,34,$6,1" "herd-$1.ods" >/dev/null 2>&1)
    cp "$work/herd-$1.csv" "$here/herd-$1.csv"
done
