#include "outputs/chart/chart_svg_writer.h"

#include "core/text.h"
#include "lang/message.h"
#include "outputs/chart/chart_layout.h"
#include "outputs/chart/chart_rows.h"
#include "outputs/chart/xml_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

namespace tovanel::outputs {

namespace {

using namespace chart;

// Shown as 260 mm across, so that the chart fits the width of an A4 landscape
// page (297 mm) inside a browser's print margins.
constexpr double kMillimetresPerUnit = 0.26;

// Each status's class in the style sheet: its name.
constexpr const char *StatusClass(std::uint8_t status) {
    return core::DueStatusName(static_cast<core::TDueStatus>(status));
}

constexpr const char *kStyle =
    "@page{size:A4 landscape;margin:10mm}"
    "text{font-size:11px;fill:#222}.s{font-size:10px}.b{font-weight:bold}.t{font-size:15px;font-weight:bold}"
    ".sp{fill:#666}.nm{font-style:italic}.dt{fill:#444}.upcoming{fill:#3f72c0}.due{fill:#e06c00}.past{fill:#a5a5a5}"
    ".born{fill:#3a9a4a}.overdue{fill:#9c1f6e}"
    ".mark{fill:#222}.pasture{fill:#9a8a66}.grid{stroke:#dedede;stroke-width:.6}.week{stroke:#ececec;stroke-width:.5}"
    ".year{stroke:#a8a8a8;stroke-width:.8}"
    ".zebra{fill:#f2f4f7}.head{fill:#e3e8ef}.open{fill:#a9b4c0}.busy{fill:#2c3e50}.tick{stroke:#d4d9df;stroke-width:.5}"
    ".today{stroke:#c0002a;stroke-width:1.4}"
    ".tl{fill:#c0002a}.base{stroke:#888;stroke-width:.6}.bg{fill:#fff}";

void AppendNumber(std::string &out, double value) {
    // Counted in hundredths with integers alone, which every C++ library formats alike.
    const long long hundredths = std::llround(value * 100);
    const unsigned long long magnitude = hundredths < 0 ? 0ull - static_cast<unsigned long long>(hundredths)
                                                        : static_cast<unsigned long long>(hundredths);
    if (hundredths < 0)
        out += '-';
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude / 100);
    out.append(digits, end);
    if (const unsigned cents = static_cast<unsigned>(magnitude % 100); cents != 0) {
        out += '.';
        out += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0)
            out += static_cast<char>('0' + cents % 10);
    }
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

// A shape with no content, as <rect> and <line>.
void AppendShape(std::string &out, const char *tag, const char *cssClass,
                 std::initializer_list<std::pair<const char *, double>> attributes) {
    out.push_back('<');
    out.append(tag);
    out.append(" class=\"");
    out.append(cssClass);
    out.push_back('"');
    AppendAttributes(out, attributes);
    out.append("/>\n");
}

void AppendRect(std::string &out, const char *cssClass, double x, double y, double width, double height) {
    AppendShape(out, "rect", cssClass, {{"x", x}, {"y", y}, {"width", width}, {"height", height}});
}

void AppendLine(std::string &out, const char *cssClass, double x1, double y1, double x2, double y2) {
    AppendShape(out, "line", cssClass, {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}});
}

void AppendDiamond(std::string &out, const char *cssClass, const TBox &box) {
    const double midX = box.X + box.Width / 2, midY = box.Y + box.Height / 2;
    out.append("<polygon class=\"");
    out.append(cssClass);
    out.append("\" points=\"");
    const std::pair<double, double> corners[] = {
        {midX, box.Y}, {box.X + box.Width, midY}, {midX, box.Y + box.Height}, {box.X, midY}};
    for (const auto &[x, y] : corners) {
        AppendNumber(out, x);
        out.push_back(',');
        AppendNumber(out, y);
        out.push_back(' ');
    }
    out.back() = '"';
    out.append("/>\n");
}

class TChartWriter : public herd::THerdWriter {
public:
    TChartWriter(TSink &out, std::string title, core::TDateTime today, const core::TDateSettings &settings)
        : out_(out), title_(std::move(title)), today_(static_cast<std::int64_t>(today)), rows_(settings) {}

    void Header(const herd::THerdHeader &header) override { rows_.Header(header); }
    void Row(const herd::THerdRow &row) override { rows_.Add(row); }
    void Finish() override;

private:
    void Axis(std::string &out, const TSpan &span, double monthY, bool band) const;
    void Strip(std::string &out, const TFrame &frame, const TSpan &span, const TOpenDays &days) const;
    void LegendMarks(std::string &out, const TFrame &frame, const std::vector<TLegendItem> &items) const;
    void RowElements(std::string &out, const TChartRow &r, const TSpan &span, double top, double nameWidth) const;

    TSink &out_;
    std::string title_;
    std::int64_t today_;
    TChartRows rows_;
};

void TChartWriter::Axis(std::string &out, const TSpan &span, double monthY, bool band) const {
    for (const TAxisText &text : AxisTexts(span, monthY, band))
        AppendText(out, text.X, text.Y, text.Class, text.Text);
}

void TChartWriter::Strip(std::string &out, const TFrame &frame, const TSpan &span, const TOpenDays &days) const {
    AppendText(out, kMargin, frame.StripBottom - 4, "s", lang::Tr("windows open"));
    for (const TStripTick &tick : StripTicks(days, frame.StripBottom)) {
        if (tick.Count > 0)
            AppendLine(out, "tick", span.PlotLeft, tick.Y, span.PlotRight, tick.Y);
        AppendText(out, span.PlotLeft - 4, tick.Y + 3.5, "s", std::to_string(tick.Count), "end");
    }
    for (const TStripBar &bar : StripBars(days, span))
        AppendRect(out, bar.Open == days.Busiest ? "busy" : "open", bar.X, frame.StripBottom - bar.Height, bar.Width,
                   bar.Height);
    AppendLine(out, "base", span.PlotLeft, frame.StripBottom, span.PlotRight, frame.StripBottom);
}

void TChartWriter::LegendMarks(std::string &out, const TFrame &frame, const std::vector<TLegendItem> &items) const {
    for (const TLegendItem &item : items) {
        const double y = frame.LegendY + kLegendLine * static_cast<double>(item.Line);
        const double top = y - 8, middle = y - 3.5;
        switch (item.Mark) {
        case TLegendMark::Status: AppendRect(out, StatusClass(item.Status), item.X, top, kSwatch, 9); break;
        case TLegendMark::OneDay: AppendDiamond(out, StatusClass(0), {item.X, top - 1, kSwatch, kSwatch + 1}); break;
        case TLegendMark::Bred:
            AppendRect(out, "mark", item.X + (kSwatch - kMarkWidth) / 2, top - 1, kMarkWidth, 11);
            break;
        case TLegendMark::Pasture:
            AppendRect(out, "pasture", item.X, middle - kPastureLine / 2, kSwatch, kPastureLine);
            break;
        case TLegendMark::Today: // a rect, so that the one line of class today is the chart's
            AppendRect(out, "tl", item.X + (kSwatch - 1.4) / 2, top - 1, 1.4, 11);
            break;
        case TLegendMark::Busiest: AppendRect(out, "busy", item.X, top, kSwatch, 9); break;
        }
        AppendText(out, item.X + kSwatch + 4, y, "s", item.Text);
    }
}

void TChartWriter::RowElements(std::string &out, const TChartRow &r, const TSpan &span, double top,
                               double nameWidth) const {
    out.append("<g><title>");
    AppendXmlText(out, rows_.Tooltip(r)); // the date separator may be any mark, "&" and "<" too
    out.append("</title>\n");

    // Labels cut to their columns by the width estimate.
    const std::string_view label = rows_.Label(r);
    const std::size_t fits = LabelFits(nameWidth);
    const double textY = top + kRowHeight / 2 + kFont * 0.36;
    const char *labelClass = r.NameBytes ? "" : "nm";
    if (core::Utf8Length(label) > fits || (r.NameBytes & kNameCut))
        AppendText(out, kMargin, textY, labelClass, std::string(core::Utf8Prefix(label, fits - 1)) + "…");
    else
        AppendText(out, kMargin, textY, labelClass, label);
    if (r.NameBytes)
        AppendText(out, kMargin + nameWidth + kGap, textY, "sp", rows_.Species(r));

    const TWindowMark window = WindowMark(r, span, top);
    if (window.Diamond)
        AppendDiamond(out, StatusClass(r.Status), window.Box);
    else
        AppendRect(out, StatusClass(r.Status), window.Box.X, window.Box.Y, window.Box.Width, window.Box.Height);
    const std::optional<TBox> mark = BreedingMark(r, span, top);
    if (mark)
        AppendRect(out, r.Until == r.Bred ? "mark" : "pasture", mark->X, mark->Y, mark->Width, mark->Height);
    const std::string dates = rows_.WindowDates(r);
    if (const std::optional<TBarText> at = BarDates(window.Box, mark, TextWidth(dates, kSmallFont), span))
        AppendText(out, at->X, top + kRowHeight / 2 + kSmallFont * 0.36, "s dt", dates, at->Anchor);
    out.append("</g>\n");
}

void TChartWriter::Finish() {
    rows_.Sort();
    const std::vector<TChartRow> &rows = rows_.Rows();
    const TLabelColumns columns = rows_.Columns();
    const TSpan span = Span(rows, today_, columns.PlotLeft);
    const TOpenDays days = OpenDays(rows, span);
    const std::vector<TLegendItem> legend = Legend(rows_.Shown(span, days), kWidth);
    const TFrame frame = Frame(legend.empty() ? 1 : legend.back().Line + 1);
    const std::vector<std::size_t> groups = rows_.GroupSizes();
    const std::size_t n = rows.size(), lines = n + groups.size();
    const TRowsExtent extent = RowsExtent(frame, lines);
    const double height = extent.Height;

    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    head.append(" width=\"");
    AppendNumber(head, kWidth * kMillimetresPerUnit);
    head.append("mm\" height=\"");
    AppendNumber(head, height * kMillimetresPerUnit);
    head.append("mm\" viewBox=\"0 0 ");
    AppendNumber(head, kWidth);
    head.push_back(' ');
    AppendNumber(head, height);
    head.append("\" font-family=\"sans-serif\">\n<title>");
    AppendXmlText(head, title_);
    head.append("</title>\n<style>");
    head.append(kStyle);
    head.append("</style>\n");
    AppendRect(head, "bg", 0, 0, kWidth, height);
    out_.Write(head);

    // Title, summary and legend.
    std::string top;
    const std::string shownTitle =
        core::Utf8Length(title_) > 115 ? std::string(core::Utf8Prefix(title_, 114)) + "…" : title_;
    AppendText(top, kMargin, frame.TitleY, "t", shownTitle);
    AppendText(top, kMargin, frame.SummaryY, "s", rows_.Summary(span, days, today_));
    LegendMarks(top, frame, legend);
    out_.Write(top);

    // Background: every other line shaded, each group's heading on a band, the
    // month gridlines, the axis labels.
    std::string text; // a line's, handed on line by line
    const auto write = [&] {
        out_.Write(text);
        text.clear();
    };
    for (std::size_t i = 0, line = 0, g = 0, groupEnd = 0; i < n; ++i, ++line) {
        if (!groups.empty() && i == groupEnd) {
            AppendRect(text, "head", 0, RowTop(frame, line++), kWidth, kRowHeight);
            groupEnd += groups[g++];
        }
        if (line % 2 == 1)
            AppendRect(text, "zebra", 0, RowTop(frame, line), kWidth, kRowHeight);
        write();
    }
    std::string back;
    for (const TGridMark &mark : GridMarks(span)) {
        if (std::string_view(mark.Class) != "week") {
            AppendLine(back, mark.Class, mark.X, frame.AxisTop, mark.X, extent.LinesBottom);
        } else {
            AppendLine(back, "week", mark.X, frame.AxisTop + 14, mark.X, extent.LinesBottom);
            AppendText(back, mark.X + 3, frame.MonthY, "s sp", std::to_string(mark.Day));
        }
    }
    AppendLine(back, "grid", span.PlotRight, frame.AxisTop, span.PlotRight, extent.LinesBottom);
    Axis(back, span, frame.MonthY, false);
    Strip(back, frame, span, days);
    out_.Write(back);
    for (const double monthY : extent.BandMonthYs) {
        Axis(text, span, monthY, true);
        write();
    }

    for (std::size_t i = 0, line = 0, g = 0, groupEnd = 0; i < n; ++i, ++line) {
        if (!groups.empty() && i == groupEnd) {
            const std::string heading = rows_.Heading(rows[i], groups[g]);
            AppendText(text, kMargin, RowTop(frame, line++) + kRowHeight / 2 + kFont * 0.36, "b",
                       core::Utf8Length(heading) > 140 ? std::string(core::Utf8Prefix(heading, 139)) + "…" : heading);
            groupEnd += groups[g++];
        }
        RowElements(text, rows[i], span, RowTop(frame, line), columns.NameWidth);
        write();
    }

    // Today on top of the bars.
    std::string end;
    if (span.TodayShown) {
        const double x = span.X(today_) + span.Scale / 2;
        AppendLine(end, "today", x, frame.AxisTop - 2, x, extent.LinesBottom);
        const std::string text = lang::Format(lang::Tr("today %s"), rows_.Date(today_));
        AppendText(end, x, frame.TodayLabelY, "s tl", text, TodayAnchor(x, TextWidth(text, kSmallFont), span));
    }
    end.append("</svg>\n");
    out_.Write(end);
}

} // namespace

std::unique_ptr<herd::THerdWriter> HerdChartWriter(TSink &out, std::string title, core::TDateTime today,
                                                   const core::TDateSettings &settings) {
    return std::make_unique<TChartWriter>(out, std::move(title), today, settings);
}

} // namespace tovanel::outputs
