#!/usr/bin/env bash
# tovanel-cli's speed and memory goals, measured side by side in one run:
#   6. `due` start to end beside `date +%F` (goal: within 3x), by hyperfine
#   7. `herd` on 10^6 rows beside herd_baseline.py (goal: at least 20x faster),
#      both outputs compared byte for byte first
#   8. peak memory of `herd` at 10^4 and 10^6 rows (goal: the same, under 16 MiB)
#   9. `herd --ics` on 10^5 rows (peak memory beside 10^4 rows: the events stream,
#      the count of rows alike grows with the herd)
#  10. `herd --chart` at 10^4 and 10^6 rows, SVG and PDF: time and peak memory
#      (the chart keeps a compact copy of every row, as it sorts them before it
#      draws; the PDF is 37 000 A4 pages at 10^6 rows, so one run of it is timed)
#  15. `herd -o` on 10^6 and 10^7 rows beside the floor program (herd_floor.c;
#      goal: within 2.5x), alternating run by run in a shuffled order; `herd -o` at 10^4 to 10^7 rows
#      with peak memory (goal: under 8 MiB throughout)
# Usage: bench/cli_bench.sh [-b OTHER_CLI] [-f] [BUILD_DIR]   (needs hyperfine and GNU time:
#   apt-get install hyperfine time). -b: another build of tovanel-cli (an older one), run
#   beside ours in 15 and compared with it byte for byte on the herds first. -f: 15 alone.
set -euo pipefail
cd "$(dirname "$0")/.."
other= floor_only=
if [ "${1:-}" = -b ]; then other=$(realpath "$2"); shift 2; fi
if [ "${1:-}" = -f ]; then floor_only=1; shift; fi
cli=${1:-build}/src/cli/tovanel-cli
floor=${1:-build}/bench/herd_floor
[ -x "$cli" ] && [ -x "$floor" ] || { echo "no $cli or $floor: run ./build.sh build first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing: apt-get install hyperfine" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is missing: apt-get install time" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
today=2026-01-01

# Peak resident set of one command, in KiB. GNU time, as a child started from a
# large process (Python) would count that process's pages from before its exec.
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
mean_s() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]["mean"])' "$@"; }

for n in 10000 100000 1000000 10000000; do python3 bench/make_herd.py $n "$work/herd$n.csv" & done
wait
echo "load before: $(uptime)"

if [ -z "$floor_only" ]; then
echo "== 6. due beside date +%F"
hyperfine -N --warmup 50 --runs 1000 --export-json "$work/due.json" \
  'date +%F' "$cli due cat 2005-01-15 --today 2005-03-03" | grep -E 'Benchmark|Time'
date_s=$(mean_s "$work/due.json" 0) due_s=$(mean_s "$work/due.json" 1)

echo "== 7. herd on 10^6 rows beside the Python baseline"
"$cli" herd "$work/herd1000000.csv" -o "$work/ours.csv" --today $today
python3 bench/herd_baseline.py "$work/herd1000000.csv" "$work/baseline.csv" $today
cmp "$work/ours.csv" "$work/baseline.csv" || { echo "outputs differ" >&2; exit 1; }
hyperfine -N --warmup 1 --runs 5 --export-json "$work/herd.json" \
  "$cli herd $work/herd1000000.csv -o $work/ours.csv --today $today" \
  "python3 bench/herd_baseline.py $work/herd1000000.csv $work/baseline.csv $today" | grep -E 'Benchmark|Time'
ours_s=$(mean_s "$work/herd.json" 0) base_s=$(mean_s "$work/herd.json" 1)

echo "== 8, 9. peak memory"
rss4=$(peak_kib "$cli" herd "$work/herd10000.csv" -o "$work/m.csv" --today $today)
rss6=$(peak_kib "$cli" herd "$work/herd1000000.csv" -o "$work/m.csv" --today $today)
ics4=$(peak_kib "$cli" herd "$work/herd10000.csv" -o /dev/null --ics "$work/m.ics" --remind 14 --today $today)
ics5=$(peak_kib "$cli" herd "$work/herd100000.csv" -o /dev/null --ics "$work/m.ics" --remind 14 --today $today)
hyperfine -N --warmup 1 --runs 5 --export-json "$work/ics.json" \
  "$cli herd $work/herd100000.csv -o /dev/null --ics $work/m.ics --remind 14 --today $today" | grep -E 'Benchmark|Time'
ics_s=$(mean_s "$work/ics.json" 0)
ics_mib=$(python3 -c "import os; print(round(os.path.getsize('$work/m.ics') / 2**20, 1))")

echo "== 10. herd --chart, SVG and PDF"
chart4=$(peak_kib "$cli" herd "$work/herd10000.csv" -o /dev/null --chart "$work/m.svg" --today $today)
chart6=$(peak_kib "$cli" herd "$work/herd1000000.csv" -o /dev/null --chart "$work/m.svg" --today $today)
pdf4=$(peak_kib "$cli" herd "$work/herd10000.csv" -o /dev/null --chart "$work/m.pdf" --today $today)
pdf6=$(peak_kib "$cli" herd "$work/herd1000000.csv" -o /dev/null --chart "$work/m.pdf" --today $today)
hyperfine -N --warmup 1 --runs 3 --export-json "$work/chart.json" \
  "$cli herd $work/herd10000.csv -o /dev/null --chart $work/m.svg --today $today" \
  "$cli herd $work/herd1000000.csv -o /dev/null --chart $work/m.svg --today $today" \
  "$cli herd $work/herd10000.csv -o /dev/null --chart $work/m.pdf --today $today" | grep -E 'Benchmark|Time'
hyperfine -N --runs 1 --export-json "$work/pdf.json" \
  "$cli herd $work/herd1000000.csv -o /dev/null --chart $work/m.pdf --today $today" | grep -E 'Benchmark|Time'
svg4_s=$(mean_s "$work/chart.json" 0) chart_s=$(mean_s "$work/chart.json" 1) pdf4_s=$(mean_s "$work/chart.json" 2)
pdf6_s=$(mean_s "$work/pdf.json" 0)
chart_mib=$(python3 -c "import os; print(round(os.path.getsize('$work/m.svg') / 2**20))")
pdf_mib=$(python3 -c "import os; print(round(os.path.getsize('$work/m.pdf') / 2**20))")

python3 - "$date_s" "$due_s" "$ours_s" "$base_s" "$rss4" "$rss6" "$ics4" "$ics5" "$ics_s" "$ics_mib" \
  "$chart4" "$chart6" "$chart_s" "$chart_mib" "$svg4_s" "$pdf4" "$pdf6" "$pdf4_s" "$pdf6_s" "$pdf_mib" <<'PY'
import sys
date_s, due_s, ours_s, base_s = map(float, sys.argv[1:5])
rss4, rss6, ics4, ics5 = (int(v) / 1024 for v in sys.argv[5:9])
ics_s, ics_mib = float(sys.argv[9]), sys.argv[10]
print(f"6. due {due_s * 1e3:.2f} ms, date +%F {date_s * 1e3:.2f} ms: {due_s / date_s:.2f}x (goal <= 3x)")
print(f"7. herd 10^6 rows {ours_s:.3f} s, Python {base_s:.2f} s: {base_s / ours_s:.1f}x faster (goal >= 20x)")
print(f"8. herd peak RSS {rss4:.1f} MiB at 10^4 rows, {rss6:.1f} MiB at 10^6 rows (goal: equal, < 16 MiB)")
print(f"9. herd --ics 10^5 rows {ics_s:.3f} s, {ics_mib} MiB calendar; peak RSS {ics4:.1f} MiB at 10^4, "
      f"{ics5:.1f} MiB at 10^5 rows")
chart4, chart6 = (int(v) / 1024 for v in sys.argv[11:13])
print(f"10. herd --chart SVG: {float(sys.argv[15]):.3f} s at 10^4 rows, {float(sys.argv[13]):.2f} s at 10^6 rows "
      f"({sys.argv[14]} MiB chart); peak RSS {chart4:.1f} MiB at 10^4, {chart6:.1f} MiB at 10^6 rows")
pdf4, pdf6 = (int(v) / 1024 for v in sys.argv[16:18])
print(f"10. herd --chart PDF: {float(sys.argv[18]):.2f} s at 10^4 rows, {float(sys.argv[19]):.1f} s at 10^6 rows "
      f"({sys.argv[20]} MiB, A4); peak RSS {pdf4:.1f} MiB at 10^4, {pdf6:.1f} MiB at 10^6 rows")
PY

fi

echo "== 15. herd -o beside the floor, alternating"
for n in 1000000 10000000; do
  "$cli" herd "$work/herd$n.csv" -o "$work/ours$n.csv" --today $today
  if [ -n "$other" ]; then
    "$other" herd "$work/herd$n.csv" -o "$work/other.csv" --today $today
    cmp "$work/ours$n.csv" "$work/other.csv" || { echo "$other writes other bytes" >&2; exit 1; }
  fi
done
python3 - "$work" "$floor" "$cli" "$other" $today <<'PY'
import os, random, statistics, subprocess, sys, time
work, floor, cli, other, today = sys.argv[1:6]
for n, rounds in ((10**6, 31), (10**7, 7)):
    herd, out = f"{work}/herd{n}.csv", f"{work}/o.csv"
    added = os.path.getsize(f"{work}/ours{n}.csv") - os.path.getsize(herd)
    lines = n + 1  # the header's too
    commands = {"floor": [floor, herd, out, str(added // lines), str(added % lines)],
                "herd": [cli, "herd", herd, "-o", out, "--today", today]}
    if other:
        commands["other"] = [other, "herd", herd, "-o", out, "--today", today]
    subprocess.run(commands["floor"], check=True)
    if os.path.getsize(out) != os.path.getsize(f"{work}/ours{n}.csv"):
        sys.exit("the floor's output has another size")
    # Wall time (the goal's figure) and CPU time, user and system, which other work on the machine changes less.
    # The order shuffled each round: in a fixed one, the program run right after the floor was 2 to 4 %
    # faster than the same program run after another.
    times = {name: ([], []) for name in commands}
    order = random.Random(15)
    for _ in range(rounds):
        for name, command in order.sample(list(commands.items()), len(commands)):
            start = time.perf_counter()
            child = subprocess.Popen(command)
            _, status, usage = os.wait4(child.pid, 0)
            child.returncode = status  # waited for here, not by subprocess
            times[name][0].append(time.perf_counter() - start)
            times[name][1].append(usage.ru_utime + usage.ru_stime)
            if status != 0:
                sys.exit(f"{command} failed")
    wall = {name: statistics.median(t[0]) for name, t in times.items()}
    cpu = {name: statistics.median(t[1]) for name, t in times.items()}
    line = f"15. 10^{len(str(n)) - 1} rows, median of {rounds}: floor {wall['floor']:.3f} s, " \
           f"herd {wall['herd']:.3f} s: {wall['herd'] / wall['floor']:.2f}x the floor (goal <= 2.5x)"
    if other:
        line += f"; {other} {wall['other']:.3f} s: {wall['other'] / wall['floor']:.2f}x"
    line += f"; CPU floor {cpu['floor']:.3f} s, herd {cpu['herd']:.3f} s: {cpu['herd'] / cpu['floor']:.2f}x"
    if other:
        line += f", other {cpu['other']:.3f} s: {cpu['other'] / cpu['floor']:.2f}x"
    print(line + f"; load {os.getloadavg()[0]:.2f}")
PY
for n in 10000 100000 1000000 10000000; do
  echo "15. herd -o 10^$((${#n} - 1)) rows: peak RSS $(peak_kib "$cli" herd "$work/herd$n.csv" -o "$work/m.csv" --today $today) KiB" \
    "(goal < 8 MiB)${other:+, $other $(peak_kib "$other" herd "$work/herd$n.csv" -o "$work/m.csv" --today $today) KiB}"
done
echo "load after: $(uptime)"
