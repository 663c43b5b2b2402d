#!/usr/bin/env python3
"""The herd chart as its readers get it.

  check_chart.py xml TOVANEL_CLI WORK_DIR
      reads the SVG with a real XML parser: one bar per written row, in order, at
      the x of its window; marks, today line, escaping, the date settings.
  check_chart.py render TOVANEL_CLI WORK_DIR
      draws the chart with headless Chromium to a PNG (not blank, 260 mm wide)
      and prints it to PDF (one A4 landscape page).
  check_chart.py pdf TOVANEL_CLI WORK_DIR
      the PDF pages as poppler reads them: 5, 60 and 500 rows, each animal whole
      on exactly one page, every page with the same heading (title, summary,
      legend, today, axis, strip) and its number, the paper's size, type of at
      least 9 pt (14 pt on the wall), names in Cyrillic and CJK as text in fonts
      embedded.
  check_chart.py colour TOVANEL_CLI WORK_DIR
      every status told apart without colour: the chart's page rendered (the SVG by
      Chromium, the PDF by poppler), each status's legend mark found by its fill; in
      grey, their fills are far apart and each but upcoming has a pattern; under a
      simulation of deuteranopia their colours stay apart.
  check_chart.py picture TOVANEL_CLI HERD.csv TODAY OUT.png
      the README's picture: HERD.csv's chart rendered by the same Chromium step.
"""
import csv
import datetime
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
STATUS_CLASSES = {"upcoming", "due", "past"}
NAME = 'Nell "<3" & Co'
# A pasture row, two one-day windows, a past and a due row, a tie on the earliest
# day (Ada before Mia) and a bad row that --skip-bad leaves out.
HERD = ("animal,species,bred,bred_until\n"
        '"Nell ""<3"" & Co",Rabbit,2026-02-01,2026-02-10\n'
        "Bessie,Angus Cattle,2025-05-20,\n"
        "Hilda,Hamster,2026-01-05,\n"
        "Mia,Cat,2025-12-15,\n"
        ",Sheep,2025-09-28,\n"
        "Ghost,Zebra,2026-01-01,\n"
        "Ada,Cat,2025-12-15,\n")
TODAY = datetime.date(2026, 2, 15)
HERD_FILE = 'herd "<1>" & co.csv'  # the chart's title comes from the file name
WIDTH_MM = 260


def run(cli, args, config_home):
    env = dict(os.environ, LC_ALL="C", XDG_CONFIG_HOME=config_home)
    return subprocess.run([cli, *args], env=env, capture_output=True, text=True)


def fresh(work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "config", "tovanel"))
    with open(os.path.join(work, HERD_FILE), "w", encoding="utf-8") as out:
        out.write(HERD)


def chart(cli, work, today=TODAY, intl=None, extra=()):
    """Runs herd with every output at once; the chart's tree and the CSV's rows."""
    ini = os.path.join(work, "config", "tovanel", "tovanel.ini")
    if intl:
        with open(ini, "w") as out:
            out.write(intl)
    elif os.path.exists(ini):
        os.remove(ini)
    svg = os.path.join(work, "due.svg")
    result = run(cli, ["herd", os.path.join(work, HERD_FILE), "-o", os.path.join(work, "due.csv"),
                       "--ics", os.path.join(work, "due.ics"), "--chart", svg, "--skip-bad",
                       "--today", today.isoformat(), *extra], os.path.join(work, "config"))
    assert result.returncode == 0, result.stderr
    assert "1 bad row skipped, 6 written" in result.stderr, result.stderr
    with open(os.path.join(work, "due.csv"), encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    with open(os.path.join(work, "due.ics"), encoding="utf-8") as f:
        assert f.read().count("BEGIN:VEVENT") == len(rows)
    with open(svg, encoding="utf-8") as f:
        text = f.read()
    return ET.parse(io.StringIO(text)).getroot(), text, rows


def day(iso):
    return datetime.date.fromisoformat(iso)


def dated(iso):
    """An ISO date as the chart writes it in the default (C locale) settings."""
    return day(iso).strftime("%m/%d/%Y")


def check_xml(cli, work):
    fresh(work)
    root, text, rows = chart(cli, work)
    assert root.tag == SVG + "svg"
    assert root.get("width") == f"{WIDTH_MM}mm", root.get("width")
    _, _, width, height = map(float, root.get("viewBox").split())
    assert abs(float(root.get("height")[:-2]) - height * WIDTH_MM / width) < 0.01, "height in proportion"

    # Nothing that runs or reaches out: a url() names a pattern of the chart's own.
    ids = {e.get("id") for e in root.iter(SVG + "pattern")}
    for element in root.iter():
        assert element.tag.split("}")[-1] not in {"script", "foreignObject", "image", "use", "a"}, element.tag
        for name, value in element.attrib.items():
            assert "href" not in name and "url(" not in value and "javascript" not in value.lower(), (name, value)
    assert "@import" not in text
    assert ids and set(re.findall(r"url\(#([^)]*)\)", text)) == ids, ids
    assert text.count("url(") == len(ids)

    # The span: whole months around the windows and today.
    first = min([day(r["earliest"]) for r in rows] + [TODAY]).replace(day=1)
    last = max([day(r["latest"]) for r in rows] + [TODAY])
    end = (last.replace(day=28) + datetime.timedelta(days=4)).replace(day=1)
    lines = sorted(float(l.get("x1")) for l in root.iter(SVG + "line") if l.get("class") in {"grid", "year"})
    left, right = lines[0], lines[-1]
    scale = (right - left) / (end - first).days
    x = lambda date: left + (date - first).days * scale
    assert len(lines) == len({first + datetime.timedelta(days=d) for d in range((end - first).days)
                              if (first + datetime.timedelta(days=d)).day == 1}) + 1, "a line a month and the end"

    # One bar per written row, sorted by earliest (ties by animal), at its window.
    groups = [g for g in root.iter(SVG + "g") if g.find(SVG + "title") is not None]
    expected = sorted(rows, key=lambda r: (r["earliest"], r["animal"] or r["species"]))
    assert len(groups) == len(rows) == 6
    for g, row in zip(groups, expected):
        label = g.find(SVG + "text").text
        assert label == (row["animal"] or row["species"]), (label, row)
        bars = [r for r in g if r.tag in {SVG + "rect", SVG + "polygon"} and r.get("class") in STATUS_CLASSES]
        assert len(bars) == 1, label
        bar = bars[0]
        assert bar.get("class") == row["status"], (label, bar.get("class"), row["status"])
        start, stop = x(day(row["earliest"])), x(day(row["latest"]) + datetime.timedelta(days=1))
        if row["earliest"] == row["latest"]:
            # A one-day window: a diamond centred on its day, a day wide and never under the text's x-height.
            assert bar.tag == SVG + "polygon", label
            xs = [float(p.split(",")[0]) for p in bar.get("points").split()]
            ys = [float(p.split(",")[1]) for p in bar.get("points").split()]
            assert len(xs) == 4 and abs((min(xs) + max(xs)) / 2 - (start + stop) / 2) < 0.01, label
            assert max(xs) - min(xs) >= max(stop - start, 11) - 0.01 and max(ys) - min(ys) >= 11 - 0.01, label
        else:
            bar_x, bar_width = float(bar.get("x")), float(bar.get("width"))
            assert bar.tag == SVG + "rect" and bar_width >= 6, label
            assert abs(bar_x - start) < 0.01 and abs(bar_x + bar_width - stop) < 0.01, (label, bar_x, start)
        # The dates beside the window, or, where they do not fit, in the tooltip alone.
        window = (row["earliest"], row["latest"])
        dates = [t.text for t in g.iter(SVG + "text") if t.get("class") == "s dt"]
        shown = dated(row["earliest"]) + ("" if window[0] == window[1] else " \u2013 " + dated(row["latest"]))
        assert dates in ([shown], []), (label, dates, shown)
        assert dated(row["earliest"]) in g.find(SVG + "title").text and dated(row["latest"]) in g.find(SVG + "title").text
        # The breeding as a thin mark when it lies in the span; a pasture period in its own colour.
        marks = [r for r in g.iter(SVG + "rect") if r.get("class") in {"mark", "pasture"}]
        bred = day(row["bred"])
        until = day(row["bred_until"]) if row["bred_until"] else bred
        assert len(marks) == (1 if first <= bred < end else 0), label
        if marks:
            assert marks[0].get("class") == ("mark" if until == bred else "pasture"), label
        if marks and until != bred:
            mark_x, mark_width = float(marks[0].get("x")), float(marks[0].get("width"))
            assert abs(mark_x - x(bred)) < 0.01, label
            assert abs(mark_x + mark_width - x(until + datetime.timedelta(days=1))) < 0.01, label
    labels = [g.find(SVG + "text").text for g in groups]
    assert labels == ["Hilda", "Ada", "Mia", "Sheep", "Bessie", NAME], labels
    assert {r["status"] for r in rows} == STATUS_CLASSES

    # Today's line on its day, with its date as the text output writes it.
    today_line = [l for l in root.iter(SVG + "line") if l.get("class") == "today"]
    assert len(today_line) == 1
    assert abs(float(today_line[0].get("x1")) - (x(TODAY) + scale / 2)) < 0.01
    texts = [t.text for t in root.iter(SVG + "text")]
    assert "today 02/15/2026" in texts, texts
    assert sum(1 for g in groups if g.find(SVG + "text[@class='s dt']") is not None) >= 4, "most rows dated"

    # The legend names every mark drawn: the statuses with their counts, the one-day
    # window, the breeding, the pasture period, today and the busiest days.
    count = lambda status: sum(1 for r in rows if r["status"] == status)
    for entry in (f"upcoming {count('upcoming')}", f"due now {count('due')}", f"past {count('past')}",
                  "one-day window", "bred", "pasture period", "today", "busiest days"):
        assert entry in texts, (entry, texts)
    assert not any(t.startswith(("born ", "overdue ")) for t in texts), "no born column: no such statuses"
    # The strip's scale: whole-number ticks from 0 to the most open at once (here 2: a step each).
    ticks = [t.text for t in root.iter(SVG + "text") if t.get("text-anchor") == "end" and t.text.isdigit()]
    assert ticks == ["0", "1", "2"], ticks

    # Escaped: the parser gives back the name and the file name as they were.
    assert NAME in texts and "&lt;3" in text and "&amp;" in text and NAME not in text
    assert root.find(SVG + "title").text == "Due windows of " + HERD_FILE
    assert texts[0] == "Due windows of " + HERD_FILE, texts[0]
    assert "6 breedings, due 01/20/2026 to 03/17/2026" in texts[1], texts[1]

    # Day-first settings: the same dates, written day-first.
    root, _, _ = chart(cli, work, intl="[intl]\nsDate=.\nsShortDate=dd.MM.yyyy\n")
    texts = [t.text for t in root.iter(SVG + "text")]
    assert "today 15.02.2026" in texts, texts
    assert "6 breedings, due 20.01.2026 to 17.03.2026" in texts[1], texts[1]
    titles = [g.find(SVG + "title").text for g in root.iter(SVG + "g") if g.find(SVG + "title") is not None]
    assert titles[0] == "Hilda (Hamster): due 20.01.2026 to 23.01.2026, bred 05.01.2026, past", titles[0]

    # Any mark may separate the date's numbers, markup characters too.
    root, _, _ = chart(cli, work, intl="[intl]\nsDate=&\n")
    assert "today 02&15&2026" in [t.text for t in root.iter(SVG + "text")]
    assert root.find(SVG + "g/" + SVG + "title").text.startswith("Hilda (Hamster): due 01&20&2026 to 01&23&2026")

    # A today more than two months after every window is named, not drawn.
    root, _, _ = chart(cli, work, today=datetime.date(2030, 1, 1))
    assert not [l for l in root.iter(SVG + "line") if l.get("class") == "today"]
    assert "today, 01/01/2030, is after the chart" in [t.text for t in root.iter(SVG + "text")][1]

    # Grouped by the species column, named by its role and in another case: a heading
    # per group, the groups by name, the rows by date within each; a title of one's own.
    root, text, _ = chart(cli, work, extra=["--group-by", "SPECIES", "--title", "Pen <4> & lambing"])
    assert root.find(SVG + "title").text == "Pen <4> & lambing"
    order = [t.text for t in root.iter(SVG + "text") if t.get("class") == "b" or
             (t.text in {"Hilda", "Ada", "Mia", "Sheep", "Bessie", NAME} and t.get("class") in {None, "nm"})]
    assert order == ["species: Angus Cattle, 1 breeding", "Bessie", "species: Cat, 2 breedings", "Ada", "Mia",
                     "species: Hamster, 1 breeding", "Hilda", "species: Rabbit, 1 breeding", NAME,
                     "species: Sheep, 1 breeding", "Sheep"], order
    print("chart XML: 6 rows checked")


def chromium(args, profile):
    command = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--hide-scrollbars", f"--user-data-dir={profile}"]
    if os.geteuid() == 0:  # Chromium's sandbox refuses to run as root
        command.append("--no-sandbox")
    result = subprocess.run(command + args, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr


def render(svg, png):
    """The PNG of the chart at 96 pixels per inch; its size in pixels."""
    with open(svg, encoding="utf-8") as f:
        height_mm = float(ET.parse(f).getroot().get("height")[:-2])
    width_px, height_px = round(WIDTH_MM * 96 / 25.4), round(height_mm * 96 / 25.4)
    with tempfile.TemporaryDirectory() as profile:
        # Wider than the chart, so that the PNG shows how wide the chart is drawn.
        chromium([f"--screenshot={png}", f"--window-size={width_px + 100},{height_px + 40}",
                  "file://" + os.path.abspath(svg)], profile)
    return width_px, height_px


def magick(*args):
    return subprocess.run(["convert", *args], capture_output=True, text=True, check=True).stdout


def check_render(cli, work):
    fresh(work)
    chart(cli, work)
    svg, png = os.path.join(work, "due.svg"), os.path.join(work, "due.png")
    width_px, height_px = render(svg, png)
    # The drawing: everything that is not the page's white, and its colours.
    trimmed = magick(png, "-trim", "-format", "%w %h", "info:").split()
    assert abs(int(trimmed[0]) - width_px) <= 2, (trimmed, width_px)
    assert 0.8 * height_px < int(trimmed[1]) <= height_px, (trimmed, height_px)
    colours = magick(png, "-unique-colors", "-depth", "8", "txt:-").lower()
    for colour in ("#1f5fa8", "#f5b342", "#dadada"):  # the three statuses
        assert colour in colours, colour
    assert colours.count("\n") > 50, "text drawn, antialiased"

    pdf = os.path.join(work, "due.pdf")
    with tempfile.TemporaryDirectory() as profile:
        chromium(["--no-pdf-header-footer", f"--print-to-pdf={pdf}", "file://" + os.path.abspath(svg)], profile)
    with open(pdf, "rb") as f:
        data = f.read()
    boxes = {tuple(round(float(v)) for v in m.split()) for m in re.findall(rb"/MediaBox\s*\[([^\]]*)\]", data)}
    assert boxes == {(0, 0, 842, 595)}, boxes  # A4 landscape, in points
    assert len(re.findall(rb"/Type\s*/Page\b(?!s)", data)) == 1
    print(f"chart rendered: {trimmed[0]}x{trimmed[1]} pixels, one A4 landscape page")

    # A herd of 80 printed from the browser: pages of whole rows, each with the whole heading.
    herd = os.path.join(work, "eighty.csv")
    with open(herd, "w", encoding="utf-8") as f:
        f.write("animal,species,bred\n" + "".join(
            f"Ewe {i:02d},Sheep,{datetime.date(2026, 8, 1) + datetime.timedelta(days=i)}\n" for i in range(80)))
    svg, pdf = os.path.join(work, "eighty.svg"), os.path.join(work, "eighty.pdf")
    result = run(cli, ["herd", herd, "-o", "/dev/null", "--chart", svg, "--today", "2027-01-04"], work)
    assert result.returncode == 0, result.stderr
    with tempfile.TemporaryDirectory() as profile:
        chromium(["--no-pdf-header-footer", f"--print-to-pdf={pdf}", "file://" + os.path.abspath(svg)], profile)
    pages = int(re.search(r"Pages:\s+(\d+)", poppler("pdfinfo", pdf)).group(1))
    assert pages == 3, pages
    seen = []
    for page in range(1, pages + 1):
        text = poppler("pdftotext", "-f", str(page), "-l", str(page), "-layout", pdf, "-")
        for part in ("Due windows of eighty.csv", f"page {page} of {pages}", "upcoming", "busiest days",
                     "today 01/04/2027", "windows open", "Jan", "2027"):
            assert part in text, (page, part)
        seen += re.findall(r"Ewe \d\d", text)
    assert sorted(seen) == [f"Ewe {i:02d}" for i in range(80)], "each row whole on one page"
    print(f"80 rows printed from the browser: {pages} pages, each with its heading")


# A word's box, as pdftotext -bbox gives it, is its font's ascent to descent:
# about 1.362 em in Noto Sans, 1.164 in DejaVu Sans (the type is the box over that).
EM_BOX = {"NotoSans": 1.362, "DejaVuSans": 1.164}


def poppler(*args):
    return subprocess.run(list(args), capture_output=True, text=True, check=True).stdout


def pdf_herd(path, count, names=()):
    """count rows, over three years, a pasture breeding every fifth; the first names as given."""
    species = ["Sheep", "Goat", "Holstein Cattle", "Pig", "Rabbit", "Dog"]
    with open(path, "w", encoding="utf-8") as out:
        out.write("animal,species,bred,bred_until,pen\n")
        for i in range(count):
            name = names[i] if i < len(names) else f"Ewe{i:04d}"
            bred = datetime.date(2024, 1, 1) + datetime.timedelta(days=(i * 37) % 900)
            until = (bred + datetime.timedelta(days=20)).isoformat() if i % 5 == 0 else ""
            out.write(f"{name},{species[i % len(species)]},{bred.isoformat()},{until},Pen {i % 7}\n")


def pdf_pages(pdf, pages):
    return [poppler("pdftotext", "-layout", "-f", str(n), "-l", str(n), pdf, "-") for n in range(1, pages + 1)]


def pdf_info(pdf):
    info = dict(line.split(":", 1) for line in poppler("pdfinfo", pdf).splitlines() if ":" in line)
    width, height = (float(v) for v in re.match(r"\s*([\d.]+) x ([\d.]+)", info["Page size"]).groups())
    return int(info["Pages"]), round(width), round(height)


def smallest_type(pdf):
    """The smallest type on the pages, in points, from the words' boxes and the font the text is in."""
    fonts = poppler("pdffonts", pdf)
    family = next((f for f in EM_BOX if f + "-" in fonts), None)
    assert family, f"the test knows the em box of Noto Sans and DejaVu Sans only:\n{fonts}"
    heights = [float(b) - float(a) for a, b in re.findall(r'yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)"',
                                                          poppler("pdftotext", "-bbox", pdf, "-"))]
    return min(heights) / EM_BOX[family]


def check_pdf(cli, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "config"))
    config = os.path.join(work, "config")
    cyrillic, cjk = "Бурёнка", "花子"
    legend = ["upcoming", "due now", "past", "one-day window", "bred", "pasture period", "today", "busiest days"]
    for count, expected_pages in ((5, 1), (60, 3), (500, 19)):
        herd, pdf = os.path.join(work, f"herd{count}.csv"), os.path.join(work, f"herd{count}.pdf")
        pdf_herd(herd, count, (cyrillic, cjk))
        result = run(cli, ["herd", herd, "-o", "/dev/null", "--chart", pdf, "--today", "2024-09-01"], config)
        assert result.returncode == 0, result.stderr
        pages, width, height = pdf_info(pdf)
        assert (width, height) == (842, 595), (width, height)  # A4 landscape
        assert pages == expected_pages, (count, pages)
        texts = pdf_pages(pdf, pages)
        # Every page reads on its own: the same heading, its number.
        headings = [" ".join(re.sub(r"page \d+ of \d+", "", t.split("windows open")[0]).split()) for t in texts]
        assert all(h == headings[0] for h in headings), f"{count} rows: the pages' headings differ"
        for entry in [f"Due windows of herd{count}.csv", "today 09/01/2024", "2024"] + legend:
            assert entry in headings[0], (count, entry, headings[0])
        for n, text in enumerate(texts, 1):
            assert f"page {n} of {pages}" in text, (count, n)
        # No row cut: each animal's name whole on exactly one page, the pages in row order.
        names = [cyrillic, cjk] + [f"Ewe{i:04d}" for i in range(2, count)]
        words = [set(t.split()) for t in texts]
        on = {name: [n for n, w in enumerate(words) if name in w] for name in names}
        assert all(len(p) == 1 for p in on.values()), {k: v for k, v in on.items() if len(v) != 1}
        if count > 5:
            per_page = [sum(1 for p in on.values() if p[0] == n) for n in range(pages)]
            assert min(per_page[:-1]) == max(per_page[:-1]) >= 20, per_page  # full pages, and not a few rows each
        assert smallest_type(pdf) >= 9 - 0.05, smallest_type(pdf)

    # The names in Cyrillic and CJK as text, in fonts embedded in the file.
    fonts = poppler("pdffonts", os.path.join(work, "herd5.pdf")).splitlines()[2:]
    assert fonts and all(line.split()[-5] == "yes" for line in fonts), fonts  # emb
    assert any("CJK" in line for line in fonts), fonts

    # The other papers, a group heading again on a page that begins inside its group, and the wall's type.
    herd, pdf = os.path.join(work, "herd500.csv"), os.path.join(work, "paper.pdf")
    for paper, size in (("letter,portrait", (612, 792)), ("a3", (1191, 842)), ("A4,Portrait", (595, 842))):
        result = run(cli, ["herd", herd, "-o", "/dev/null", "--chart", pdf, "--paper", paper, "--group-by", "pen",
                           "--today", "2024-09-01"], config)
        assert result.returncode == 0, result.stderr
        pages, width, height = pdf_info(pdf)
        assert (width, height) == size, (paper, width, height)
        texts = pdf_pages(pdf, pages)
        for n, text in enumerate(texts[1:], 2):
            rows = text.split("windows open")[1].split()[1:]  # after the strip's 0
            assert rows[0] == "pen:", (paper, n, rows[:4])  # the first line is a heading, "(continued)" or not
        assert sum(t.count("(continued)") for t in texts) >= 1, paper
    result = run(cli, ["herd", herd, "-o", "/dev/null", "--chart", pdf, "--paper", "a3", "--wall",
                       "--today", "2024-09-01"], config)
    assert result.returncode == 0, result.stderr
    assert smallest_type(pdf) >= 14 - 0.05, smallest_type(pdf)

    # A name with line breaks in it stays on its row's one line, as in the SVG.
    herd, pdf = os.path.join(work, "breaks.csv"), os.path.join(work, "breaks.pdf")
    with open(herd, "w", encoding="utf-8") as out:
        out.write('animal,species,bred\n"Two\nLines\r\nThree\u2029Four",Sheep,2024-09-20\nNora,Sheep,2024-09-28\n')
    result = run(cli, ["herd", herd, "-o", "/dev/null", "--chart", pdf, "--today", "2024-09-01"], config)
    assert result.returncode == 0, result.stderr
    lines = poppler("pdftotext", "-layout", pdf, "-").splitlines()
    row = next(line for line in lines if "Two" in line)
    assert "Lines" in row and "Three" in row and "Sheep" in row, row
    print("chart PDF: 5, 60 and 500 rows; letter, A3 and A4 portrait; the wall's type")


def picture(cli, herd, today, out):
    with tempfile.TemporaryDirectory() as work:
        svg, png = os.path.join(work, "chart.svg"), os.path.join(work, "chart.png")
        result = run(cli, ["herd", herd, "-o", "/dev/null", "--chart", svg, "--today", today], work)
        assert result.returncode == 0, result.stderr
        render(svg, png)
        magick(png, "-trim", "-bordercolor", "white", "-border", "8", "-strip", "+dither", "-colors", "64", "PNG8:" + out)


# Every status: upcoming, due now, born and overdue with births recorded; past without.
STATUS_HERDS = {
    "births": ("animal,species,bred,born\n"
               "Una,Cat,2026-11-20,\nDora,Cat,2026-11-01,\nBella,Cat,2026-10-20,2026-12-25\nOlga,Cat,2026-10-15,\n",
               ("upcoming", "due", "born", "overdue")),
    "plain": ("animal,species,bred\nPetra,Cat,2026-10-01\nDora,Cat,2026-11-01\nUna,Cat,2026-11-20\n",
              ("upcoming", "due", "past")),
}
STATUS_TODAY = "2027-01-04"
# Machado, Oliveira and Fernandes 2009, deuteranopia at severity 1, on linear RGB.
DEUTERANOPIA = ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881))


def ppm(path):
    """The image at path as (width, height, RGB bytes), by ImageMagick."""
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    size = magick(path, "-format", "%w %h", "info:").split()
    return int(size[0]), int(size[1]), data


def legend_mark(image, fill):
    """The box (x0, y0, x1, y1) of the first mark drawn in fill: the legend's, above every row."""
    width, height, data = image
    pixel = lambda px, py: tuple(data[3 * (py * width + px):3 * (py * width + px) + 3])
    # The first pixel that begins a block of 6 by 6 in fill: a mark, not an edge of text blended to it.
    needle, at = bytes(fill) * 6, 0
    while True:
        at = data.find(needle, at)
        assert at >= 0, f"no mark in {fill}"
        x, y = at // 3 % width, at // 3 // width
        if at % 3 == 0 and x + 6 <= width and all(
                data[3 * ((y + k) * width + x):3 * ((y + k) * width + x + 6)] == needle for k in range(6)):
            break
        at += 1
    # The fill's pixels in the legend's line, near the first.
    span = 60  # pixels: a swatch is 10 units, at most about 40 pixels here
    found = [(px, py) for py in range(y, min(height, y + span)) for px in range(max(0, x - span), min(width, x + span))
             if pixel(px, py) == tuple(fill)]
    xs, ys = [p[0] for p in found], [p[1] for p in found]
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1), pixel


def grey(rgb):
    """Rec. 709 luma of an sRGB colour, 0 to 255, as a black-and-white print or ImageMagick's grey has it."""
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]


def linear(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def lab(rgb):
    """CIE L*a*b* (D65) of an sRGB colour."""
    r, g, b = (linear(c) for c in rgb)
    xyz = (0.4124 * r + 0.3576 * g + 0.1805 * b, 0.2126 * r + 0.7152 * g + 0.0722 * b,
           0.0193 * r + 0.1192 * g + 0.9505 * b)
    f = [t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116 for t in
         (xyz[0] / 0.95047, xyz[1], xyz[2] / 1.08883)]
    return 116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])


def deuteranope(rgb):
    """The colour as deuteranopia sees it, in sRGB."""
    lin = [linear(c) for c in rgb]
    out = []
    for row in DEUTERANOPIA:
        v = min(1.0, max(0.0, sum(m * c for m, c in zip(row, lin))))
        out.append(255 * (12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055))
    return out


def check_colour(cli, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "config"))
    style = re.compile(r"\.(upcoming|due|past|born|overdue)\{fill:#([0-9a-f]{6})")
    looks = {}  # status: (fill, grey level of the fill, share of pattern pixels), by renderer
    for name, (herd, statuses) in STATUS_HERDS.items():
        path = os.path.join(work, name + ".csv")
        with open(path, "w", encoding="utf-8") as f:
            f.write(herd)
        svg, pdf = os.path.join(work, name + ".svg"), os.path.join(work, name + ".pdf")
        for out in (svg, pdf):
            result = run(cli, ["herd", path, "-o", "/dev/null", "--chart", out, "--today", STATUS_TODAY],
                         os.path.join(work, "config"))
            assert result.returncode == 0, result.stderr
        with open(svg, encoding="utf-8") as f:
            fills = {k: tuple(bytes.fromhex(v)) for k, v in style.findall(f.read())}
        page = os.path.join(work, name + "-svg.png")
        with tempfile.TemporaryDirectory() as profile:
            chromium(["--force-device-scale-factor=4", f"--screenshot={page}", "--window-size=1000,300",
                      "file://" + os.path.abspath(svg)], profile)
        poppler("pdftoppm", "-png", "-r", "300", "-f", "1", "-singlefile", pdf, os.path.join(work, name + "-pdf"))
        for renderer, png in (("svg", page), ("pdf", os.path.join(work, name + "-pdf.png"))):
            image = ppm(png)
            for status in statuses:
                (x0, y0, x1, y1), pixel = legend_mark(image, fills[status])
                assert x1 - x0 >= 20 and y1 - y0 >= 20, (renderer, status, x0, y0, x1, y1)
                # Inside the mark, clear of its edge: how many pixels are not the fill's grey; for past,
                # a pale box, its edge drawn, the two pixels around the fill.
                inner = [grey(pixel(x, y)) for y in range(y0 + 3, y1 - 3) for x in range(x0 + 3, x1 - 3)]
                if status == "past":
                    inner = [grey(pixel(x, y)) for x in range(x0, x1) for y in (y0 - 2, y1 + 1)]
                level = grey(fills[status])
                pattern = sum(1 for g in inner if abs(g - level) > 50) / len(inner)
                looks.setdefault(renderer, {})[status] = (fills[status], level, pattern)
    for renderer, statuses in looks.items():
        for status, (fill, level, pattern) in statuses.items():
            # A pattern of its own, or none for upcoming alone.
            assert (pattern == 0) == (status == "upcoming"), (renderer, status, pattern)
            if status != "past":
                assert pattern < 0.5, (renderer, status, pattern)  # the fill's grey stays the mark's
        for a, b in [(a, b) for a in statuses for b in statuses if a < b]:
            (fa, la, _), (fb, lb, _) = statuses[a], statuses[b]
            assert abs(la - lb) >= 25, f"{renderer}: {a} and {b} print as grey {la:.0f} and {lb:.0f}"
            delta = sum((p - q) ** 2 for p, q in zip(lab(deuteranope(fa)), lab(deuteranope(fb)))) ** 0.5
            assert delta >= 15, f"{renderer}: {a} and {b} differ by {delta:.0f} under deuteranopia"
    levels = ", ".join(f"{s} {l:.0f}" for s, (_, l, _) in sorted(looks["svg"].items(), key=lambda i: i[1][1]))
    print(f"statuses in grey: {levels}; each patterned but upcoming, apart under deuteranopia")


def main():
    mode, cli = sys.argv[1], sys.argv[2]
    if mode == "xml":
        check_xml(cli, sys.argv[3])
    elif mode == "render":
        check_render(cli, sys.argv[3])
    elif mode == "pdf":
        check_pdf(cli, sys.argv[3])
    elif mode == "colour":
        check_colour(cli, sys.argv[3])
    elif mode == "picture":
        picture(cli, *sys.argv[3:6])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
