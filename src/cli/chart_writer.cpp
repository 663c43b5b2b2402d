#include "chart_writer.h"

#include "core/gestation_table.h"
#include "core/text.h"
#include "xml_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

namespace tovanel::cli {

namespace {

// The chart's own units: 1000 across, shown as 260 mm, so that it fits the width
// of an A4 landscape page (297 mm) inside a browser's print margins.
constexpr double kWidth = 1000;
constexpr double kMillimetresPerUnit = 0.26;
constexpr double kMargin = 10;
constexpr double kFont = 11;            // row labels
constexpr double kSmallFont = 10;       // axis, strip, legend
constexpr double kCharWidth = 0.6;      // of the font size: a generous average for sans-serif
constexpr double kGap = 8;              // between the label columns and before the bars
constexpr int kMaxNameColumnChars = 30; // longer names are cut with "…" (the row's tooltip has more)
constexpr double kRowHeight = 16;
constexpr double kBarHeight = 9;
constexpr double kMinBarWidth = 3; // a one-day window stays a visible mark at any scale
constexpr double kMarkWidth = 1.5;
constexpr double kStripHeight = 44;
constexpr double kWeekLinesMonth = 150; // units a month needs for lines on the 8th, 15th and 22nd
constexpr std::size_t kBandRows = 40;   // longer charts repeat the months in a band after every 40 rows
constexpr double kBandHeight = 16;
constexpr std::size_t kKeptNameChars = 64; // of each animal's name
// Days before the first window and after the last within which today is drawn (and
// the span stretched to it): a herd is planned a gestation ahead, and looked back on
// briefly; further away, today would squeeze the windows, and is named instead.
constexpr std::int64_t kTodayBefore = 365, kTodayAfter = 62;
constexpr std::uint16_t kNameCut = 0x8000; // NameBytes flag: the name was longer

// Layout from the top, in units.
constexpr double kTitleY = 22, kSummaryY = 40, kTodayLabelY = 58, kAxisTop = 62, kYearY = 73, kMonthY = 86;
constexpr double kStripTop = 94, kStripBottom = kStripTop + kStripHeight, kRowsTop = kStripBottom + 10;

constexpr std::array<const char *, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char *, 3> kStatusClass = {"upcoming", "due", "past"};
constexpr std::array<const char *, 3> kStatusLabel = {"upcoming", "due now", "past"};

constexpr const char *kStyle =
    "@page{size:A4 landscape;margin:10mm}"
    "text{font-size:11px;fill:#222}.s{font-size:10px}.b{font-weight:bold}.t{font-size:15px;font-weight:bold}"
    ".sp{fill:#666}.nm{font-style:italic}.upcoming{fill:#3f72c0}.due{fill:#e06c00}.past{fill:#a5a5a5}"
    ".mark{fill:#222}.grid{stroke:#dedede;stroke-width:.6}.week{stroke:#ececec;stroke-width:.5}.year{stroke:#a8a8a8;"
    "stroke-width:.8}"
    ".zebra{fill:#f2f4f7}.open{fill:#a9b4c0}.busy{fill:#2c3e50}.today{stroke:#c0002a;stroke-width:1.4}"
    ".tl{fill:#c0002a}.base{stroke:#888;stroke-width:.6}.bg{fill:#fff}";

// One row as the chart keeps it: 24 bytes and the start of the animal's name.
struct TChartRow {
    std::int32_t Earliest, Latest; // day numbers
    std::int32_t Bred, Until;      // Until == Bred without a pasture period
    std::uint32_t Name;            // offset of the animal's name in the writer's names_
    std::uint16_t NameBytes;       // 0: no animal; kNameCut: cut at kKeptNameChars
    std::uint8_t Species;
    std::uint8_t Status;
};
static_assert(sizeof(TChartRow) == 24);

void AppendNumber(std::string &out, double value) {
    char digits[32];
    auto [end, ec] =
        std::to_chars(digits, digits + sizeof digits, std::round(value * 100) / 100, std::chars_format::fixed, 2);
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    const std::string_view number(digits, static_cast<std::size_t>(end - digits));
    out.append(number == "-0" ? "0" : number);
}

// Appends name="value" for each pair, numbers as short decimals.
void AppendAttributes(std::string &out, std::initializer_list<std::pair<const char *, double>> attributes) {
    for (const auto &[name, value] : attributes) {
        out.push_back(' ');
        out.append(name);
        out.append("=\"");
        AppendNumber(out, value);
        out.push_back('"');
    }
}

void AppendText(std::string &out, double x, double y, const char *cssClass, std::string_view text,
                const char *anchor = nullptr) {
    out.append("<text");
    AppendAttributes(out, {{"x", x}, {"y", y}});
    if (cssClass && *cssClass) {
        out.append(" class=\"");
        out.append(cssClass);
        out.push_back('"');
    }
    if (anchor) {
        out.append(" text-anchor=\"");
        out.append(anchor);
        out.push_back('"');
    }
    out.push_back('>');
    AppendXmlText(out, text);
    out.append("</text>\n");
}

void AppendRect(std::string &out, const char *cssClass, double x, double y, double width, double height) {
    out.append("<rect class=\"");
    out.append(cssClass);
    out.push_back('"');
    AppendAttributes(out, {{"x", x}, {"y", y}, {"width", width}, {"height", height}});
    out.append("/>\n");
}

void AppendLine(std::string &out, const char *cssClass, double x1, double y1, double x2, double y2) {
    out.append("<line class=\"");
    out.append(cssClass);
    out.push_back('"');
    AppendAttributes(out, {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}});
    out.append("/>\n");
}

double TextWidth(std::string_view text, double fontSize) {
    return static_cast<double>(core::Utf8Length(text)) * kCharWidth * fontSize;
}

struct TMonth {
    std::int64_t First; // day number of its first day
    std::int64_t Year;
    int Month;
};

class TChartWriter : public THerdWriter {
public:
    TChartWriter(TOutputFile &out, std::string title, core::TDateTime today, const core::TDateSettings &settings)
        : out_(out), title_(std::move(title)), today_(static_cast<std::int64_t>(today)), settings_(settings) {}

    void Header(const THerdHeader &) override {}

    void Row(const THerdRow &row) override {
        const TBreeding &b = row.Breeding;
        TChartRow r{};
        r.Earliest = static_cast<std::int32_t>(b.Window.Earliest);
        r.Latest = static_cast<std::int32_t>(b.Window.Latest);
        r.Bred = static_cast<std::int32_t>(b.Bred);
        r.Until = static_cast<std::int32_t>(b.Until.value_or(b.Bred));
        r.Species = static_cast<std::uint8_t>(b.Species);
        r.Status = static_cast<std::uint8_t>(b.Window.Status);
        const std::string_view animal = b.Animal;
        const std::string_view kept = core::Utf8Prefix(animal, kKeptNameChars);
        r.Name = static_cast<std::uint32_t>(names_.size());
        r.NameBytes = static_cast<std::uint16_t>(kept.size() | (kept.size() < animal.size() ? kNameCut : 0));
        names_.append(kept);
        rows_.push_back(r);
    }

    void Finish() override;

private:
    std::string_view Animal(const TChartRow &r) const {
        return std::string_view(names_).substr(r.Name, r.NameBytes & ~kNameCut);
    }
    static std::string_view Species(const TChartRow &r) { return core::Animals[r.Species].Name; }
    // The animal, or the species when there is none.
    std::string_view Label(const TChartRow &r) const { return r.NameBytes ? Animal(r) : Species(r); }
    double X(std::int64_t day) const { return plotLeft_ + static_cast<double>(day - start_) * scale_; }
    std::string Date(std::int64_t day) const { return core::DateToText(static_cast<core::TDateTime>(day), settings_); }

    void Span();
    void Axis(std::string &out, double monthY, bool band) const;
    static double RowTop(std::size_t i) {
        return kRowsTop + static_cast<double>(i) * kRowHeight + static_cast<double>(i / kBandRows) * kBandHeight;
    }
    void Strip(std::string &out, std::int64_t &busiest, std::int64_t &busiestDay) const;
    void RowElements(std::string &out, const TChartRow &r, double top, double nameWidth) const;

    TOutputFile &out_;
    std::string title_;
    std::int64_t today_;
    core::TDateSettings settings_;
    std::vector<TChartRow> rows_;
    std::string names_;

    // The shown span [start_, end_), whole months, and where it goes across.
    std::int64_t start_ = 0, end_ = 0;
    bool todayShown_ = false;
    std::vector<TMonth> months_;
    double plotLeft_ = 0, plotRight_ = kWidth - kMargin, scale_ = 1; // units per day
    int labelStep_ = 1;                                              // months between axis labels
};

void TChartWriter::Span() {
    std::int64_t first = today_, last = today_;
    if (!rows_.empty()) {
        first = rows_.front().Earliest;
        last = rows_.front().Latest;
        for (const TChartRow &r : rows_)
            last = std::max<std::int64_t>(last, r.Latest);
        todayShown_ = today_ >= first - kTodayBefore && today_ <= last + kTodayAfter;
        if (todayShown_) {
            first = std::min(first, today_);
            last = std::max(last, today_);
        }
    } else {
        todayShown_ = true;
    }
    const core::TCivilDate from = core::CivilDate(first);
    start_ = first - (from.Day - 1);
    const core::TCivilDate to = core::CivilDate(last);
    end_ = last - (to.Day - 1) + core::DaysInMonth(to.Year, to.Month);
    core::TCivilDate month = from;
    for (std::int64_t day = start_; day < end_; day += core::DaysInMonth(month.Year, month.Month)) {
        month = core::CivilDate(day);
        months_.push_back({day, month.Year, month.Month});
    }
    scale_ = (plotRight_ - plotLeft_) / static_cast<double>(end_ - start_);
    // Month labels at least about as far apart as "Sep" is wide, then whole years.
    const double monthWidth = 30.44 * scale_;
    for (const int step : {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200, 2400, 6000, 12000}) {
        labelStep_ = step;
        if (step * monthWidth >= 36)
            break;
    }
}

// The top axis has the month names and, above them, the year at each January and
// at the first month; a band between the rows has one line, the year in place of January.
void TChartWriter::Axis(std::string &out, double monthY, bool band) const {
    const double monthWidth = 30.44 * scale_;
    double yearEnd = -1e9;
    for (std::size_t i = 0; i < months_.size(); ++i) {
        const TMonth &m = months_[i];
        const double x = X(m.First) + 3;
        const std::string year = std::to_string(m.Year);
        const bool yearFits = x + TextWidth(year, kSmallFont) <= plotRight_;
        if (labelStep_ >= 12) {
            if (m.Month == 1 && m.Year % (labelStep_ / 12) == 0 && yearFits)
                AppendText(out, x, monthY, "s b", year);
            continue;
        }
        if ((m.Month - 1) % labelStep_ == 0) {
            if (band && m.Month == 1) {
                if (yearFits)
                    AppendText(out, x, monthY, "s b", year);
            } else if (x + 3 * kCharWidth * kSmallFont <= plotRight_) {
                AppendText(out, x, monthY, "s", kMonthNames[static_cast<std::size_t>(m.Month - 1)]);
            }
        }
        if (!band && (m.Month == 1 || i == 0)) {
            // The first month's year only when it does not run into the next January's.
            const std::size_t toJanuary = static_cast<std::size_t>(13 - m.Month);
            const bool crowded =
                m.Month != 1 && i + toJanuary < months_.size() && monthWidth * static_cast<double>(toJanuary) < 40;
            if (!crowded && x >= yearEnd && yearFits) {
                AppendText(out, x, monthY - (kMonthY - kYearY), "s b", year);
                yearEnd = x + TextWidth(year, kSmallFont) + 4;
            }
        }
    }
}

void TChartWriter::Strip(std::string &out, std::int64_t &busiest, std::int64_t &busiestDay) const {
    // Windows open on each day of the span, by their starts and ends.
    const auto days = static_cast<std::size_t>(end_ - start_);
    std::vector<std::int32_t> open(days + 1, 0);
    for (const TChartRow &r : rows_) {
        ++open[static_cast<std::size_t>(r.Earliest - start_)];
        --open[static_cast<std::size_t>(r.Latest + 1 - start_)];
    }
    busiest = 0;
    busiestDay = start_;
    std::int32_t running = 0;
    for (std::size_t d = 0; d < days; ++d) {
        running += open[d];
        open[d] = running;
        if (running > busiest) {
            busiest = running;
            busiestDay = start_ + static_cast<std::int64_t>(d);
        }
    }
    AppendLine(out, "base", plotLeft_, kStripBottom, plotRight_, kStripBottom);
    AppendText(out, kMargin, kStripBottom - 4, "s", "windows open");
    if (busiest == 0)
        return;
    AppendText(out, plotLeft_ - 4, kStripTop + 8, "s", std::to_string(busiest), "end");
    AppendText(out, plotLeft_ - 4, kStripBottom - 1, "s", "0", "end");
    // Narrower than a unit a day, each unit across shows the most of its days.
    const bool perDay = scale_ >= 1;
    const std::size_t columns = perDay ? days : static_cast<std::size_t>(std::ceil(plotRight_ - plotLeft_));
    std::vector<std::int32_t> value(columns, 0);
    for (std::size_t d = 0; d < days; ++d) {
        const std::size_t c =
            perDay ? d : std::min(columns - 1, static_cast<std::size_t>(static_cast<double>(d) * scale_));
        value[c] = std::max(value[c], open[d]);
    }
    const auto columnX = [&](std::size_t c) {
        return perDay ? X(start_ + static_cast<std::int64_t>(c)) : std::min(plotRight_, plotLeft_ + c);
    };
    for (std::size_t c = 0; c < columns;) {
        std::size_t next = c + 1;
        while (next < columns && value[next] == value[c])
            ++next;
        if (value[c] > 0) {
            const double height = kStripHeight * value[c] / static_cast<double>(busiest);
            AppendRect(out, value[c] == busiest ? "busy" : "open", columnX(c), kStripBottom - height,
                       columnX(next) - columnX(c), height);
        }
        c = next;
    }
}

void TChartWriter::RowElements(std::string &out, const TChartRow &r, double top, double nameWidth) const {
    std::string title(Label(r));
    if (r.NameBytes & kNameCut)
        title += "…";
    if (r.NameBytes)
        title += " (" + std::string(Species(r)) + ")";
    title += ": due " + Date(r.Earliest);
    if (r.Latest != r.Earliest)
        title += " to " + Date(r.Latest);
    title += ", bred " + Date(r.Bred);
    if (r.Until != r.Bred)
        title += " to " + Date(r.Until);
    title += ", ";
    title += kStatusLabel[r.Status];
    out.append("<g><title>");
    AppendXmlText(out, title); // the date separator may be any mark, "&" and "<" too
    out.append("</title>\n");

    // Labels cut to their columns by the width estimate.
    const std::string_view label = Label(r);
    const auto fits = static_cast<std::size_t>(std::lround(nameWidth / (kCharWidth * kFont)));
    const double textY = top + kRowHeight / 2 + kFont * 0.36;
    const char *labelClass = r.NameBytes ? "" : "nm";
    if (core::Utf8Length(label) > fits || (r.NameBytes & kNameCut))
        AppendText(out, kMargin, textY, labelClass, std::string(core::Utf8Prefix(label, fits - 1)) + "…");
    else
        AppendText(out, kMargin, textY, labelClass, label);
    if (r.NameBytes)
        AppendText(out, kMargin + nameWidth + kGap, textY, "sp", Species(r));

    // The window, days as [d, d + 1); at least kMinBarWidth wide, centred on its days.
    double x = X(r.Earliest), width = X(r.Latest + 1) - x;
    if (width < kMinBarWidth) {
        x -= (kMinBarWidth - width) / 2;
        width = kMinBarWidth;
    }
    AppendRect(out, kStatusClass[r.Status], x, top + (kRowHeight - kBarHeight) / 2, width, kBarHeight);

    // The breeding: a tick on its day, or a thin line over the pasture period; what lies in the span.
    if (r.Until + 1 > start_ && r.Bred < end_) {
        if (r.Until == r.Bred) {
            AppendRect(out, "mark", X(r.Bred) + scale_ / 2 - kMarkWidth / 2, top + 2, kMarkWidth, kRowHeight - 4);
        } else {
            const double from = X(std::max<std::int64_t>(r.Bred, start_));
            const double to = X(std::min<std::int64_t>(r.Until + 1, end_));
            AppendRect(out, "mark", from, top + kRowHeight / 2 - 1.25, std::max(to - from, kMarkWidth), 2.5);
        }
    }
    out.append("</g>\n");
}

void TChartWriter::Finish() {
    std::sort(rows_.begin(), rows_.end(), [this](const TChartRow &a, const TChartRow &b) {
        return std::make_tuple(a.Earliest, Label(a), a.Species, a.Bred, a.Until, a.Name) <
               std::make_tuple(b.Earliest, Label(b), b.Species, b.Bred, b.Until, b.Name);
    });

    // Label columns as wide as their longest texts, within bounds.
    std::size_t nameChars = 0, speciesChars = 0;
    for (const TChartRow &r : rows_) {
        nameChars = std::max(nameChars, core::Utf8Length(Label(r)) + ((r.NameBytes & kNameCut) ? 1 : 0));
        if (r.NameBytes)
            speciesChars = std::max(speciesChars, Species(r).size());
    }
    const double nameWidth =
        kCharWidth * kFont * static_cast<double>(std::clamp<std::size_t>(nameChars, 4, kMaxNameColumnChars));
    const double speciesWidth = kCharWidth * kFont * static_cast<double>(speciesChars);
    plotLeft_ = std::max(kMargin + nameWidth + kGap + (speciesChars ? speciesWidth + kGap : 0), 140.0);
    Span();

    const std::size_t n = rows_.size();
    const double rowsBottom = n == 0 ? kRowsTop + kRowHeight : RowTop(n - 1) + kRowHeight;
    const bool bands = n > kBandRows;
    const double linesBottom = rowsBottom + (bands ? kBandHeight : 0);
    const double height = linesBottom + kMargin;

    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    head.append(" width=\"");
    AppendNumber(head, kWidth * kMillimetresPerUnit);
    head.append("mm\" height=\"");
    AppendNumber(head, height * kMillimetresPerUnit);
    head.append("mm\" viewBox=\"0 0 ");
    AppendNumber(head, kWidth);
    head.push_back(' ');
    AppendNumber(head, height);
    head.append("\" font-family=\"sans-serif\">\n<title>Due windows of ");
    AppendXmlText(head, title_);
    head.append("</title>\n<style>");
    head.append(kStyle);
    head.append("</style>\n");
    AppendRect(head, "bg", 0, 0, kWidth, height);
    out_.Write(head);

    // Title, summary and legend.
    std::string top;
    const std::string shownTitle =
        core::Utf8Length(title_) > 100 ? std::string(core::Utf8Prefix(title_, 99)) + "…" : title_;
    AppendText(top, kMargin, kTitleY, "t", "Due windows of " + shownTitle);
    std::int64_t busiest = 0, busiestDay = 0;
    std::string strip;
    Strip(strip, busiest, busiestDay);
    std::array<std::size_t, 3> counts{};
    std::int64_t lastDay = 0;
    for (const TChartRow &r : rows_) {
        ++counts[r.Status];
        lastDay = std::max<std::int64_t>(lastDay, r.Latest);
    }
    std::string summary = n == 0 ? std::string("no breedings")
                                 : std::to_string(n) + (n == 1 ? " breeding" : " breedings") + ", due " +
                                       Date(rows_.front().Earliest) + " to " + Date(lastDay) +
                                       "; most open at once: " + std::to_string(busiest) + ", on " + Date(busiestDay);
    if (!todayShown_)
        summary += "; today, " + Date(today_) + ", is " + (today_ < start_ ? "before" : "after") + " the chart";
    AppendText(top, kMargin, kSummaryY, "s", summary);
    double legendX = kWidth - kMargin;
    for (std::size_t s = counts.size(); s-- > 0;) {
        const std::string text = std::string(kStatusLabel[s]) + " " + std::to_string(counts[s]);
        legendX -= TextWidth(text, kSmallFont);
        AppendText(top, legendX, kSummaryY, "s", text);
        legendX -= 14;
        AppendRect(top, kStatusClass[s], legendX, kSummaryY - 8, 10, 9);
        legendX -= 12;
    }
    out_.Write(top);

    // Background: every other row shaded, the month gridlines, the axis labels.
    for (std::size_t i = 1; i < n; i += 2) {
        AppendRect(out_.Buffer(), "zebra", 0, RowTop(i), kWidth, kRowHeight);
        out_.Wrote();
    }
    std::string back;
    const bool everyMonth = 30.44 * scale_ >= 5, everyYear = 365.25 * scale_ >= 5;
    for (const TMonth &m : months_) {
        const bool labelled =
            labelStep_ < 12 ? (m.Month - 1) % labelStep_ == 0 : m.Month == 1 && m.Year % (labelStep_ / 12) == 0;
        if (everyMonth || labelled || (m.Month == 1 && everyYear))
            AppendLine(back, (labelStep_ < 12 ? m.Month == 1 : labelled) ? "year" : "grid", X(m.First), kAxisTop,
                       X(m.First), linesBottom);
        // Wide months (a herd bred over a few weeks) get their weeks too, by day of the month.
        for (const int day : {8, 15, 22})
            if (30.44 * scale_ >= kWeekLinesMonth && m.First + day - 1 < end_) {
                const double x = X(m.First + day - 1);
                AppendLine(back, "week", x, kAxisTop + 14, x, linesBottom);
                AppendText(back, x + 3, kMonthY, "s sp", std::to_string(day));
            }
    }
    AppendLine(back, "grid", plotRight_, kAxisTop, plotRight_, linesBottom);
    Axis(back, kMonthY, false);
    back.append(strip);
    out_.Write(back);
    for (std::size_t i = kBandRows; bands && i <= n; i += kBandRows) {
        Axis(out_.Buffer(), RowTop(i) - kBandHeight + 12, true);
        out_.Wrote();
    }
    if (bands && n % kBandRows != 0)
        Axis(out_.Buffer(), rowsBottom + 12, true);

    for (std::size_t i = 0; i < n; ++i) {
        RowElements(out_.Buffer(), rows_[i], RowTop(i), nameWidth);
        out_.Wrote();
    }

    // Today on top of the bars.
    std::string end;
    if (todayShown_) {
        const double x = X(today_) + scale_ / 2;
        AppendLine(end, "today", x, kAxisTop - 2, x, linesBottom);
        const std::string text = "today " + Date(today_);
        const double half = TextWidth(text, kSmallFont) / 2;
        const char *anchor = x - half < plotLeft_ ? "start" : x + half > kWidth - kMargin ? "end" : "middle";
        AppendText(end, x, kTodayLabelY, "s tl", text, anchor);
    }
    end.append("</svg>\n");
    out_.Write(end);
}

} // namespace

std::unique_ptr<THerdWriter> HerdChartWriter(TOutputFile &out, std::string title, core::TDateTime today,
                                             const core::TDateSettings &settings) {
    return std::make_unique<TChartWriter>(out, std::move(title), today, settings);
}

} // namespace tovanel::cli
