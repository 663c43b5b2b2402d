#!/bin/bash
# Benchmark 17: a herd of N rows (make_herd.py) saved by LibreOffice as .xlsx and .ods,
# read by `tovanel-cli herd -o` beside the same herd as CSV: the outputs compared, then
# peak resident memory (GNU time's %M) and wall time of each, best of 3.
# Usage: bench/workbook_bench.sh [N] (default 100000), from the top of the repository,
# after ./build.sh build; needs soffice (Debian libreoffice-calc-nogui) and GNU time.
set -euo pipefail
rows=${1:-100000}
cli=${TOVANEL_CLI:-build/src/cli/tovanel-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_herd.py "$rows" "$work/herd.csv"
# Its ISO dates become date cells, as a farm's typed dates are.
for format in xlsx ods; do
  HOME="$work" soffice --headless --infilter="CSV:44,34,76,1,,1033,false,true" --convert-to "$format" \
    --outdir "$work" "$work/herd.csv" >/dev/null 2>&1
done
"$cli" herd "$work/herd.csv" --today 2026-01-01 -o "$work/from-csv.csv"
for format in xlsx ods; do
  "$cli" herd "$work/herd.$format" --today 2026-01-01 -o "$work/from-$format.csv"
  cmp "$work/from-csv.csv" "$work/from-$format.csv"
done
printf '%-6s %12s %12s %10s\n' input bytes 'peak KiB' seconds
for format in csv xlsx ods; do
  best=
  for _ in 1 2 3; do
    line=$(/usr/bin/time -f '%M %e' "$cli" herd "$work/herd.$format" --today 2026-01-01 -o "$work/out.csv" 2>&1)
    if [ -z "$best" ] || awk -v a="${line#* }" -v b="${best#* }" 'BEGIN { exit !(a < b) }'; then best=$line; fi
  done
  printf '%-6s %12s %12s %10s\n' "$format" "$(stat -c %s "$work/herd.$format")" ${best}
done
