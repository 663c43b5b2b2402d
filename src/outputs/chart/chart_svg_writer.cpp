/*
 * Draws the herd chart as one SVG document, laid out in slices as high as a printed page. Header
 * and Row only collect into the shared rows object, and nothing reaches the sink before Finish.
 * Finish sorts the rows, derives the time span, open-window counts, legend and frame, each from
 * the ones before, and divides headings and rows among pages. It then writes the style sheet and
 * patterns once, and page by page the title block, backgrounds, axis, rows and today line. SVG
 * paints in document order, so the order of these calls decides what covers what. The Append
 * helpers add markup to a string that Finish hands on piece by piece.
 */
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
// What an A4 landscape page holds down, inside the @page rule's margins of 10 mm.
constexpr double kPrintedHeight = (210 - 2 * 10) / kMillimetresPerUnit;

// Each status's class in the style sheet: its name.
constexpr const char *StatusClass(std::uint8_t status) {
    return core::DueStatusName(static_cast<core::TDueStatus>(status));
}

// The fixed classes that the drawing calls name. Those of the statuses come from StatusStyle, as
// their colours are in kStatusLook.
constexpr const char *kStyle =
    "@page{size:A4 landscape;margin:10mm}"
    "text{font-size:11px;fill:#222}.s{font-size:10px}.b{font-weight:bold}.t{font-size:15px;font-weight:bold}"
    ".sp{fill:#666}.nm{font-style:italic}.dt{fill:#444}"
    ".mark{fill:#222}.pasture{fill:#9a8a66}.grid{stroke:#dedede;stroke-width:.6}.week{stroke:#ececec;stroke-width:.5}"
    ".year{stroke:#a8a8a8;stroke-width:.8}"
    ".zebra{fill:#f2f4f7}.head{fill:#e3e8ef}.open{fill:#a9b4c0}.busy{fill:#2c3e50}.tick{stroke:#d4d9df;stroke-width:.5}"
    ".today{stroke:#c0002a;stroke-width:1.4}"
    ".tl{fill:#c0002a}.base{stroke:#888;stroke-width:.6}.bg{fill:#fff}";

// Takes four bits at a time from the top of the 24, so 0x2c3e50 becomes "#2c3e50"; higher bits are
// ignored.
std::string Hex(unsigned rgb) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
        text += kDigits[(rgb >> shift) & 15];
    return text;
}

void AppendNumber(std::string &out, double value) {
    // Counted in hundredths with integers alone, which every C++ library formats alike.
    const long long hundredths = std::llround(value * 100);
    // Negated as unsigned, which is defined even for the lowest long long.
    const unsigned long long magnitude = hundredths < 0 ? 0ull - static_cast<unsigned long long>(hundredths)
                                                        : static_cast<unsigned long long>(hundredths);
    // The sign comes from the rounded value, so -0.004 is written "0" and not "-0".
    if (hundredths < 0)
        out += '-';
    // The largest 64-bit number has 20 digits, so to_chars cannot run out of room and ec needs no
    // look.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude / 100);
    out.append(digits, end);
    // Zeros at the end are dropped: 12.5 gives 1250 hundredths and "12.5", 0.05 gives "0.05", and
    // 3 gives "3" without a point.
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

// Only the text is escaped; the class and anchor go in as they are, so they must be plain words. A
// null or empty class leaves its attribute out, as a null anchor does.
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
    if (*cssClass) {
        out.append(" class=\"");
        out.append(cssClass);
        out.push_back('"');
    }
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
    // The corners lie at the middle of the box's sides, so the diamond touches all four edges.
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
    // Each corner leaves a space behind it, and the last one becomes the closing quote: a 10 by 10
    // box at 0,0 ends as "5,0 10,5 5,10 0,5".
    out.back() = '"';
    out.append("/>\n");
}

// Each status's fill as its class, its pattern as "p-" and the class, tiles of kStatusLook.
std::string StatusStyle() {
    std::string style;
    for (std::size_t k = 0; k < kStatusLook.size(); ++k) {
        const TStatusLook &look = kStatusLook[k];
        const std::string name = StatusClass(static_cast<std::uint8_t>(k));
        style += "." + name + "{fill:" + Hex(look.Fill);
        // An outline is a stroke on the mark itself, so it needs no second class and no tile.
        if (look.Pattern == TPattern::Outline) {
            style += ";stroke:" + Hex(look.Ink) + ";stroke-width:";
            AppendNumber(style, kOutline);
        }
        style += "}";
        if (look.Pattern != TPattern::None && look.Pattern != TPattern::Outline)
            style += ".p-" + name + "{fill:url(#p-" + name + ")}";
    }
    return style;
}

std::string PatternDefinitions() {
    std::string defs = "<defs>\n";
    for (std::size_t k = 0; k < kStatusLook.size(); ++k) {
        const TStatusLook &look = kStatusLook[k];
        // The same two kinds are passed over as in StatusStyle, so each url(#p-...) written there
        // finds its definition here.
        if (look.Pattern == TPattern::None || look.Pattern == TPattern::Outline)
            continue;
        defs += std::string("<pattern id=\"p-") + StatusClass(static_cast<std::uint8_t>(k)) + "\"";
        // Tiles are measured in the chart's units, so the pattern is equally dense on wide and
        // narrow marks; by default they would be fractions of each mark's box.
        defs += " patternUnits=\"userSpaceOnUse\"";
        AppendAttributes(defs, {{"width", kPatternStep}, {"height", kPatternStep}});
        // The hatch line is drawn upright below, and turning the whole tile makes it slanted.
        if (look.Pattern != TPattern::Dots)
            defs += " patternTransform=\"rotate(45)\"";
        // Only the ink is drawn, so the status's fill painted beneath shows through the rest of
        // the tile.
        defs += "><g fill=\"" + Hex(look.Ink) + "\">";
        // The same space on both sides of the dot, which centres it in its tile.
        const double line = kPatternLine, middle = (kPatternStep - kPatternLine) / 2;
        if (look.Pattern == TPattern::Dots)
            AppendShape(defs, "rect", "", {{"x", middle}, {"y", middle}, {"width", line}, {"height", line}});
        else
            AppendShape(defs, "rect", "", {{"width", line}, {"height", kPatternStep}});
        // A second line across the first makes the cross, and turns with it.
        if (look.Pattern == TPattern::CrossHatch)
            AppendShape(defs, "rect", "", {{"width", kPatternStep}, {"height", line}});
        defs += "</g></pattern>\n";
    }
    return defs + "</defs>\n";
}

// A window's mark in its status's fill, then its pattern over it.
void AppendStatusMark(std::string &out, std::uint8_t status, const TBox &box, bool diamond) {
    // Both coats go through this, so the pattern has exactly the shape of the fill.
    const auto draw = [&](const std::string &cssClass) {
        if (diamond)
            AppendDiamond(out, cssClass.c_str(), box);
        else
            AppendRect(out, cssClass.c_str(), box.X, box.Y, box.Width, box.Height);
    };
    // The fill has to come first, as it would hide a pattern already drawn.
    draw(StatusClass(status));
    if (const TPattern kind = kStatusLook[status].Pattern; kind != TPattern::None && kind != TPattern::Outline)
        draw("p-" + std::string(StatusClass(status)));
}

class TChartWriter : public herd::THerdWriter {
public:
    // The sink is held by reference and written to in Finish, so it must outlive the writer.
    TChartWriter(TSink &out, std::string title, core::TDateTime today, const core::TDateSettings &settings)
        : out_(out), title_(std::move(title)), today_(static_cast<std::int64_t>(today)), rows_(settings) {}

    void Header(const herd::THerdHeader &header) override { rows_.Header(header); }
    void Row(const herd::THerdRow &row) override { rows_.Add(row); }
    // The one method that writes; sorting and the time span need every row first.
    void Finish() override;

private:
    void Axis(std::string &out, const TSpan &span, double monthY) const;
    void Strip(std::string &out, const TFrame &frame, const TSpan &span, const TOpenDays &days) const;
    void LegendMarks(std::string &out, const TFrame &frame, const std::vector<TLegendItem> &items) const;
    void RowElements(std::string &out, const TChartRow &r, const TSpan &span, double top, double nameWidth) const;

    TSink &out_;
    std::string title_;
    std::int64_t today_;
    TChartRows rows_;
};

void TChartWriter::Axis(std::string &out, const TSpan &span, double monthY) const {
    for (const TAxisText &text : AxisTexts(span, monthY))
        AppendText(out, text.X, text.Y, text.Class, text.Text);
}

void TChartWriter::Strip(std::string &out, const TFrame &frame, const TSpan &span, const TOpenDays &days) const {
    AppendText(out, kMargin, frame.StripBottom - 4, "s", lang::Tr("windows open"));
    // The tick at 0 gets its number but no line, since the base line is drawn there. The 3.5 moves
    // the text's baseline down, so that the number is level with its tick.
    for (const TStripTick &tick : StripTicks(days, frame.StripBottom)) {
        if (tick.Count > 0)
            AppendLine(out, "tick", span.PlotLeft, tick.Y, span.PlotRight, tick.Y);
        AppendText(out, span.PlotLeft - 4, tick.Y + 3.5, "s", std::to_string(tick.Count), "end");
    }
    // Every bar that reaches the highest count is marked busy, not only the day named in the
    // summary. The y axis points down, so a bar starts its height above the strip's bottom.
    for (const TStripBar &bar : StripBars(days, span))
        AppendRect(out, bar.Open == days.Busiest ? "busy" : "open", bar.X, frame.StripBottom - bar.Height, bar.Width,
                   bar.Height);
    // Drawn after the bars, so that it stays visible across their feet.
    AppendLine(out, "base", span.PlotLeft, frame.StripBottom, span.PlotRight, frame.StripBottom);
}

void TChartWriter::LegendMarks(std::string &out, const TFrame &frame, const std::vector<TLegendItem> &items) const {
    for (const TLegendItem &item : items) {
        // The baseline of the item's text; the marks are placed upward from it, so mark and text
        // move together from line to line.
        const double y = frame.LegendY + kLegendLine * static_cast<double>(item.Line);
        const double top = y - 8, middle = y - 3.5;
        switch (item.Mark) {
        case TLegendMark::Status: AppendStatusMark(out, item.Status, {item.X, top, kSwatch, 9}, false); break;
        // The sample borrows the look of status 0, since it explains the shape and not the colour.
        case TLegendMark::OneDay: AppendDiamond(out, StatusClass(0), {item.X, top - 1, kSwatch, kSwatch + 1}); break;
        case TLegendMark::Bred:
            // Half of the spare width goes on each side, which centres the narrow mark in its
            // swatch.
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
    // A title as the group's first child is what browsers show as the tooltip, here for everything
    // drawn in the row.
    out.append("<g><title>");
    AppendXmlText(out, rows_.Tooltip(r)); // the date separator may be any mark, "&" and "<" too
    out.append("</title>\n");

    // Labels cut to their columns by the width estimate.
    const std::string_view label = rows_.Label(r);
    const std::size_t fits = LabelFits(nameWidth);
    // Text is placed by its baseline, so it goes about a third of the font size below the row's
    // middle to look centred.
    const double textY = top + kRowHeight / 2 + kFont * 0.36;
    const char *labelClass = r.NameBytes ? "" : "nm";
    // A name shortened when it was stored gets its ellipsis even if the rest fits. The ellipsis
    // has its place in the count: with room for 10, a label of 12 becomes 9 characters and "…".
    // This needs a fits of at least 1, as it is unsigned.
    if (core::Utf8Length(label) > fits || (r.NameBytes & kNameCut))
        AppendText(out, kMargin, textY, labelClass, std::string(core::Utf8Prefix(label, fits - 1)) + "…");
    else
        AppendText(out, kMargin, textY, labelClass, label);
    // Without a name the label is already the species, in italics, so it is not repeated in the
    // second column.
    if (r.NameBytes)
        AppendText(out, kMargin + nameWidth + kGap, textY, "sp", rows_.Species(r));

    const TWindowMark window = WindowMark(r, span, top);
    AppendStatusMark(out, r.Status, window.Box, window.Diamond);
    const std::optional<TBox> mark = BreedingMark(r, span, top);
    // The same box serves a single day and a stay at pasture; only the class tells them apart.
    if (mark)
        AppendRect(out, r.Until == r.Bred ? "mark" : "pasture", mark->X, mark->Y, mark->Width, mark->Height);
    const std::string dates = rows_.WindowDates(r);
    // Placed with regard to both the window's mark and the breeding mark. When BarDates finds no
    // place the dates are left out here, and the tooltip still has them.
    if (const std::optional<TBarText> at = BarDates(window.Box, mark, TextWidth(dates, kSmallFont), span))
        AppendText(out, at->X, top + kRowHeight / 2 + kSmallFont * 0.36, "s dt", dates, at->Anchor);
    out.append("</g>\n");
}

void TChartWriter::Finish() {
    // Must come first: the group sizes, the lines and the pages below all count on rows in drawing
    // order.
    rows_.Sort();
    const std::vector<TChartRow> &rows = rows_.Rows();
    const TLabelColumns columns = rows_.Columns();
    // The plot starts where the label columns end, so these must be measured before days can be
    // turned into positions.
    const TSpan span = Span(rows, today_, columns.PlotLeft);
    const TOpenDays days = OpenDays(rows, span);
    const std::vector<TLegendItem> legend = Legend(rows_.Shown(span, days), kWidth);
    // Line numbers start at 0, hence the 1 added; an empty legend still takes up one line.
    const TFrame frame = Frame(legend.empty() ? 1 : legend.back().Line + 1);
    const std::vector<std::size_t> groups = rows_.GroupSizes();
    const std::size_t n = rows.size();
    // The lines in order: each group's heading before its first row, then its rows.
    struct TLine {
        std::size_t Row, Group;
        bool Heading;
        bool Continued = false; // the heading again, atop a page that begins inside its group
    };
    std::vector<TLine> lines;
    // groupEnd is one past the last row of group g. With sizes 2 and 1, row 0 gets a heading as 0
    // == 2 - 2, row 2 moves groupEnd to 3 and gets one as 2 == 3 - 1. Without groups groupEnd is
    // n, which i never reaches.
    for (std::size_t i = 0, g = 0, groupEnd = groups.empty() ? n : groups[0]; i < n; ++i) {
        if (i == groupEnd)
            groupEnd += groups[++g];
        if (!groups.empty() && i == groupEnd - groups[g])
            lines.push_back({i, g, true});
        lines.push_back({i, g, false});
    }
    // Pages as a browser prints the SVG on the A4 landscape of its @page rule, each
    // with the whole heading, so that no page break cuts a row or leaves a page without it.
    const auto linesPerPage =
        static_cast<std::size_t>(std::max(2.0, std::floor((kPrintedHeight - frame.RowsTop - kMargin) / kRowHeight)));
    // The minimum of 2 lines leaves room for a heading and one row, so each page moves on however
    // tall the legend is.
    const std::vector<TPage> pages = Pages(groups, n, linesPerPage);
    std::vector<std::vector<TLine>> pageLines(pages.size());
    // at runs on through all the lines from page to page. A heading carries the number of the row
    // after it, so it goes to that row's page and is never left alone at the foot of the one
    // before.
    for (std::size_t p = 0, at = 0; p < pages.size(); ++p) {
        const std::size_t end = p + 1 < pages.size() ? pages[p + 1].FirstRow : n;
        // The repeated heading is an extra line, taken from the row the page starts with; at does
        // not move, so that row still follows.
        if (pages[p].Continued)
            pageLines[p].push_back({lines[at].Row, lines[at].Group, true, true});
        for (; at < lines.size() && lines[at].Row < end; ++at)
            pageLines[p].push_back(lines[at]);
    }
    // Pages before the last take up the full printed height, whatever they hold, so that the next
    // begins on a new sheet; the last ends after its own lines. Three pages are twice 730.77 units
    // and the last one's extent. Pages must give at least one page, even for no rows.
    const double height =
        kPrintedHeight * static_cast<double>(pages.size() - 1) + RowsExtent(frame, pageLines.back().size()).Height;

    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    head.append(" width=\"");
    // The size is in millimetres and the viewBox in chart units, so everything inside can be drawn
    // in units and is scaled as a whole.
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
    head.append(StatusStyle());
    head.append("</style>\n");
    head.append(PatternDefinitions());
    // The white ground goes in before everything else, or it would cover the chart.
    AppendRect(head, "bg", 0, 0, kWidth, height);
    out_.Write(head);

    const std::string summary = rows_.Summary(span, days, today_);
    // A title of 120 characters on a single page is cut to 114 and the ellipsis, 115 in all.
    const std::size_t titleChars = pages.size() > 1 ? 100 : 115; // room for "page n of m"
    const std::string shownTitle =
        core::Utf8Length(title_) > titleChars ? std::string(core::Utf8Prefix(title_, titleChars - 1)) + "…" : title_;
    std::string text; // a line's, handed on line by line
    // Emptied after each piece, so that the buffer stays small however many rows there are.
    const auto write = [&] {
        out_.Write(text);
        text.clear();
    };
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::vector<TLine> &page = pageLines[p];
        const TRowsExtent extent = RowsExtent(frame, page.size());
        // Each page is drawn at the same coordinates and moved down by its group, the second by
        // 730.77 units. A single page needs neither the group nor a number.
        if (pages.size() > 1) {
            text.append("<g transform=\"translate(0 ");
            AppendNumber(text, kPrintedHeight * static_cast<double>(p));
            text.append(")\">\n");
            AppendText(text, kWidth - kMargin, frame.TitleY, "s",
                       lang::Format(lang::Tr("page %d of %d"), p + 1, pages.size()), "end");
        }
        // Title, summary and legend.
        AppendText(text, kMargin, frame.TitleY, "t", shownTitle);
        AppendText(text, kMargin, frame.SummaryY, "s", summary);
        LegendMarks(text, frame, legend);
        write();

        // Background: every other line shaded, each group's heading on a band, the
        // month gridlines, the axis labels.
        for (std::size_t line = 0; line < page.size(); ++line) {
            // Counted by the line on the page, headings included, so the shading starts afresh on
            // each page and a heading never gets both bands.
            if (page[line].Heading)
                AppendRect(text, "head", 0, RowTop(frame, line), kWidth, kRowHeight);
            else if (line % 2 == 1)
                AppendRect(text, "zebra", 0, RowTop(frame, line), kWidth, kRowHeight);
            write();
        }
        for (const TGridMark &mark : GridMarks(span)) {
            // Week lines start 14 units lower than the others and carry their day's number, level
            // with the months' names.
            if (std::string_view(mark.Class) != "week") {
                AppendLine(text, mark.Class, mark.X, frame.AxisTop, mark.X, extent.RowsBottom);
            } else {
                AppendLine(text, "week", mark.X, frame.AxisTop + 14, mark.X, extent.RowsBottom);
                AppendText(text, mark.X + 3, frame.MonthY, "s sp", std::to_string(mark.Day));
            }
        }
        // Closes the plot on the right, at the end of the last day.
        AppendLine(text, "grid", span.PlotRight, frame.AxisTop, span.PlotRight, extent.RowsBottom);
        Axis(text, span, frame.MonthY);
        Strip(text, frame, span, days);
        write();

        // A second pass over the lines, so that all shading and gridlines lie beneath the bars and
        // texts.
        for (std::size_t line = 0; line < page.size(); ++line) {
            const TLine &l = page[line];
            if (l.Heading) {
                // The count is the whole group's, also on a page that shows only the rest of it.
                const std::string heading =
                    l.Continued ? lang::Format(lang::Tr("%s (continued)"), rows_.Heading(rows[l.Row], groups[l.Group]))
                                : rows_.Heading(rows[l.Row], groups[l.Group]);
                AppendText(text, kMargin, RowTop(frame, line) + kRowHeight / 2 + kFont * 0.36, "b",
                           core::Utf8Length(heading) > 140 ? std::string(core::Utf8Prefix(heading, 139)) + "…"
                                                           : heading);
            } else {
                RowElements(text, rows[l.Row], span, RowTop(frame, line), columns.NameWidth);
            }
            write();
        }

        // Today on top of the bars.
        if (span.TodayShown) {
            // X gives the day's left edge, so half of Scale, the width of one day, puts the line
            // in the middle of today.
            const double x = span.X(today_) + span.Scale / 2;
            AppendLine(text, "today", x, frame.AxisTop - 2, x, extent.RowsBottom);
            const std::string label = lang::Format(lang::Tr("today %s"), rows_.Date(today_));
            // The estimated width of the label decides how it is anchored to the line within the
            // span.
            AppendText(text, x, frame.TodayLabelY, "s tl", label, TodayAnchor(x, TextWidth(label, kSmallFont), span));
        }
        // Under the same condition as the group's opening tag, so that the two stay paired.
        if (pages.size() > 1)
            text.append("</g>\n");
        write();
    }
    out_.Write("</svg>\n");
}

} // namespace

// Hands over the writer through its base class, so callers see only Header, Row and Finish; the
// sink must stay alive until Finish has returned.
std::unique_ptr<herd::THerdWriter> HerdChartWriter(TSink &out, std::string title, core::TDateTime today,
                                                   const core::TDateSettings &settings) {
    return std::make_unique<TChartWriter>(out, std::move(title), today, settings);
}

} // namespace tovanel::outputs
