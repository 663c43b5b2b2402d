/*
 * Turns the chart's rows and today's date into coordinates, texts and counts for a renderer to
 * draw. Span comes first among the horizontal steps: it fixes the whole months shown and the units
 * per day, and the axis, grid, window marks and open-day counts are all placed with its result.
 * Downwards, Frame stacks the heading parts by the number of lines the legend fills, and RowTop
 * and RowsExtent continue from there. OpenDays feeds the strip, whose bars and ticks share
 * StripScale so that their heights agree. No state is kept between calls.
 */
#include "outputs/chart/chart_layout.h"

#include "core/calendar.h"
#include "core/text.h"
#include "lang/message.h"

#include <algorithm>
#include <cmath>

namespace tovanel::outputs::chart {

namespace {

// The months' short names on the axis, in the language of the chart's other words.
const char *MonthName(int month) {
    // The default stands for December and also takes a number outside 1 to 12, so that every path
    // returns a name.
    switch (month) {
    case 1: return lang::TrC("month", "Jan");
    case 2: return lang::TrC("month", "Feb");
    case 3: return lang::TrC("month", "Mar");
    case 4: return lang::TrC("month", "Apr");
    case 5: return lang::TrC("month", "May");
    case 6: return lang::TrC("month", "Jun");
    case 7: return lang::TrC("month", "Jul");
    case 8: return lang::TrC("month", "Aug");
    case 9: return lang::TrC("month", "Sep");
    case 10: return lang::TrC("month", "Oct");
    case 11: return lang::TrC("month", "Nov");
    default: return lang::TrC("month", "Dec");
    }
}

// Whether the character at the start of a UTF-8 sequence is set twice as wide as
// a Latin one: the CJK ideographs, kana, hangul and full-width forms.
bool IsWide(std::string_view sequence) {
    // Sequences of one or two bytes end at U+07FF, below the first wide range, so they need no
    // decoding.
    if (sequence.size() < 3)
        return false;
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(sequence[i]));
    };
    // Joins the payload bits of a three-byte or a four-byte sequence. Example: E9 A2 84 gives
    // 0x9000 | 0x880 | 0x04 = 0x9884, a CJK ideograph, within 0x2E80 to 0xA4CF.
    const std::uint32_t c = sequence.size() == 3 ? (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F)
                                                 : (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 |
                                                       (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

} // namespace

double TextWidth(std::string_view text, double fontSize) {
    std::size_t widths = 0;
    for (std::size_t at = 0; at < text.size();) {
        // At least one byte is consumed each time round, or a length of 0 would keep the loop at
        // the same place for ever.
        const std::size_t length = std::max<std::size_t>(core::Utf8SequenceLength(text, at), 1);
        widths += IsWide(text.substr(at, length)) ? 2 : 1;
        at += length;
    }
    return static_cast<double>(widths) * kCharWidth * fontSize;
}

// Each position builds on the one before it, so the order of the assignments matters. Example:
// Frame(2) puts TodayLabelY at 56 + 14 + 18 = 88, the axis at 92, the strip from 124 to 168 and
// the rows from 178.
TFrame Frame(std::size_t legendLines) {
    TFrame frame;
    // A count of 0 is taken as 1 before the subtraction, which on an unsigned number would
    // otherwise wrap round to a huge one.
    frame.TodayLabelY =
        frame.LegendY + kLegendLine * static_cast<double>(std::max<std::size_t>(legendLines, 1) - 1) + 18;
    frame.AxisTop = frame.TodayLabelY + 4;
    frame.MonthY = frame.AxisTop + 24;
    frame.YearY = frame.MonthY - kYearAbove;
    frame.StripTop = frame.AxisTop + 32;
    frame.StripBottom = frame.StripTop + kStripHeight;
    frame.RowsTop = frame.StripBottom + 10;
    return frame;
}

// The species column and the gap after it take room only when speciesChars is not 0. Example:
// LabelColumns(30, 16) gives a NameWidth of 198 and a PlotLeft of 10 + 198 + 8 + 105.6 + 8 =
// 329.6.
TLabelColumns LabelColumns(std::size_t nameChars, std::size_t speciesChars) {
    TLabelColumns columns;
    columns.NameWidth =
        kCharWidth * kFont * static_cast<double>(std::clamp<std::size_t>(nameChars, 4, kMaxNameColumnChars));
    const double speciesWidth = kCharWidth * kFont * static_cast<double>(speciesChars);
    columns.PlotLeft =
        std::max(kMargin + columns.NameWidth + kGap + (speciesChars ? speciesWidth + kGap : 0), kMinPlotLeft);
    return columns;
}

std::size_t LabelFits(double nameWidth) {
    // Undoes the multiplication in LabelColumns; rounded, not truncated, since a quotient a hair
    // under 6 must still count as 6.
    return static_cast<std::size_t>(std::lround(nameWidth / (kCharWidth * kFont)));
}

// Steps under 12 count from January, so 3 names January, April, July and October. From 12 on only
// Januaries qualify, in years divisible by the step's years: 24 names even years, 60 every fifth.
// The labels thus depend on the calendar, not on where the span begins.
bool TSpan::Labelled(const TMonth &m) const {
    return LabelStep < 12 ? (m.Month - 1) % LabelStep == 0 : m.Month == 1 && m.Year % (LabelStep / 12) == 0;
}

TSpan Span(const std::vector<TChartRow> &rows, std::int64_t today, double plotLeft, double width) {
    TSpan span;
    span.PlotLeft = plotLeft;
    span.PlotRight = width - kMargin;
    std::int64_t first = today, last = today;
    if (!rows.empty()) {
        first = rows.front().Earliest;
        last = rows.front().Latest;
        for (const TChartRow &r : rows) {
            first = std::min<std::int64_t>(first, r.Earliest);
            last = std::max<std::int64_t>(last, r.Latest);
        }
        // Today is compared with the rows' own first and last days, before either is stretched.
        span.TodayShown = today >= first - kTodayBefore && today <= last + kTodayAfter;
        if (span.TodayShown) {
            first = std::min(first, today);
            last = std::max(last, today);
        }
    } else {
        span.TodayShown = true;
    }
    // Rounds outwards to whole months: Start is the first of the first month, End the first of the
    // month after the last. Even a single day thus spans a full month, so the division for Scale
    // never meets 0.
    const core::TCivilDate from = core::CivilDate(first);
    span.Start = first - (from.Day - 1);
    const core::TCivilDate to = core::CivilDate(last);
    span.End = last - (to.Day - 1) + core::DaysInMonth(to.Year, to.Month);
    core::TCivilDate month = from;
    // The step reads the length of the month that the body has just set from day, so each pass
    // lands on the next month's first day.
    for (std::int64_t day = span.Start; day < span.End; day += core::DaysInMonth(month.Year, month.Month)) {
        month = core::CivilDate(day);
        span.Months.push_back({day, month.Year, month.Month});
    }
    // Must be set before the label step is chosen, as MonthWidth reads it.
    span.Scale = (span.PlotRight - span.PlotLeft) / static_cast<double>(span.End - span.Start);
    // Month labels at least kMinLabelGap apart, then whole years.
    for (const int step : {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200, 2400, 6000, 12000}) {
        span.LabelStep = step;
        if (step * span.MonthWidth() >= kMinLabelGap)
            break;
    }
    return span;
}

double RowTop(const TFrame &frame, std::size_t i) { return frame.RowsTop + static_cast<double>(i) * kRowHeight; }

TRowsExtent RowsExtent(const TFrame &frame, std::size_t rows) {
    TRowsExtent extent;
    // No rows are a case of their own because rows - 1 would wrap round.
    extent.RowsBottom = rows == 0 ? frame.RowsTop + kRowHeight : RowTop(frame, rows - 1) + kRowHeight;
    extent.Height = extent.RowsBottom + kMargin;
    return extent;
}

std::vector<TAxisText> AxisTexts(const TSpan &span, double monthY) {
    std::vector<TAxisText> texts;
    // Far to the left of any label, so that the first year written passes the overlap test.
    double yearEnd = -1e9;
    for (std::size_t i = 0; i < span.Months.size(); ++i) {
        const TMonth &m = span.Months[i];
        const double x = span.X(m.First) + 3;
        const std::string year = std::to_string(m.Year);
        const bool yearFits = x + TextWidth(year, kSmallFont) <= span.PlotRight;
        // With labels a year or more apart, the year itself stands on the months' line and nothing
        // goes above it.
        if (span.LabelStep >= 12) {
            if (span.Labelled(m) && yearFits)
                texts.push_back({x, monthY, "s b", year});
            continue;
        }
        if (span.Labelled(m) && x + 3 * kCharWidth * kSmallFont <= span.PlotRight)
            texts.push_back({x, monthY, "s", MonthName(m.Month)});
        if (m.Month == 1 || i == 0) {
            // The first month's year only when it does not run into the next January's.
            const std::size_t toJanuary = static_cast<std::size_t>(13 - m.Month);
            // Only the span's first month can be crowded, and only when the next January is shown
            // too. Example: a span from November at 15 units a month has January 30 units on,
            // under 40, so November goes without its year and January bears it.
            const bool crowded = m.Month != 1 && i + toJanuary < span.Months.size() &&
                                 span.MonthWidth() * static_cast<double>(toJanuary) < kMinYearGap;
            if (!crowded && x >= yearEnd && yearFits) {
                texts.push_back({x, monthY - kYearAbove, "s b", year});
                yearEnd = x + TextWidth(year, kSmallFont) + 4;
            }
        }
    }
    return texts;
}

std::vector<TGridMark> GridMarks(const TSpan &span) {
    std::vector<TGridMark> marks;
    // Gridlines thin out by width: every month, then every January, and the labelled months in any
    // case.
    const bool everyMonth = span.MonthWidth() >= kMinLineGap, everyYear = kDaysPerYear * span.Scale >= kMinLineGap;
    for (const TMonth &m : span.Months) {
        const bool labelled = span.Labelled(m);
        // While months are labelled, each January has the stronger "year" line; once only years
        // are, it goes to the labelled ones and other Januaries drop to "grid".
        if (everyMonth || labelled || (m.Month == 1 && everyYear))
            marks.push_back({span.X(m.First), (span.LabelStep < 12 ? m.Month == 1 : labelled) ? "year" : "grid"});
        // Wide months (a herd bred over a few weeks) get their weeks too, by day of the month.
        for (const int day : {8, 15, 22})
            if (span.MonthWidth() >= kWeekLinesMonth && m.First + day - 1 < span.End)
                marks.push_back({span.X(m.First + day - 1), "week", day});
    }
    return marks;
}

// Latest + 1 is the right edge because a day covers [d, d + 1). A mark that must grow does so
// equally on both sides, keeping its centre on the days. Example: one day 2 units wide gets a
// diamond 11 across that starts 4.5 units before the day.
TWindowMark WindowMark(const TChartRow &row, const TSpan &span, double top) {
    double x = span.X(row.Earliest), width = span.X(row.Latest + 1) - x;
    if (row.Earliest == row.Latest) {
        const double size = std::max(width, kDiamond);
        return {{x - (size - width) / 2, top + (kRowHeight - kDiamond) / 2, size, kDiamond}, true};
    }
    if (width < kMinBarWidth) {
        x -= (kMinBarWidth - width) / 2;
        width = kMinBarWidth;
    }
    return {{x, top + (kRowHeight - kBarHeight) / 2, width, kBarHeight}, false};
}

std::optional<TBox> BreedingMark(const TChartRow &row, const TSpan &span, double top) {
    // Keeps a breeding that overlaps the span at all; Until is inclusive, hence the + 1 against
    // the half-open span.
    if (!(row.Until + 1 > span.Start && row.Bred < span.End))
        return std::nullopt;
    // A single day has its tick at the middle of the day, not at its start.
    if (row.Until == row.Bred)
        return TBox{span.X(row.Bred) + span.Scale / 2 - kMarkWidth / 2, top + 2, kMarkWidth, kRowHeight - 4};
    // A pasture period that runs past the span is cut at its edges, and what remains is never
    // thinner than a tick.
    const double from = span.X(std::max<std::int64_t>(row.Bred, span.Start));
    const double to = span.X(std::min<std::int64_t>(row.Until + 1, span.End));
    return TBox{from, top + kRowHeight / 2 - kPastureLine / 2, std::max(to - from, kMarkWidth), kPastureLine};
}

std::optional<TBarText> BarDates(const TBox &window, const std::optional<TBox> &breeding, double textWidth,
                                 const TSpan &span) {
    constexpr double kClear = 3;
    // Text must lie inside the plot and, where there is a breeding mark, wholly to one side of it
    // with kClear to spare.
    const auto fits = [&](double from, double to) {
        return from >= span.PlotLeft && to <= span.PlotRight &&
               (!breeding || to + kClear <= breeding->X || from >= breeding->X + breeding->Width + kClear);
    };
    const double after = window.X + window.Width + kClear, before = window.X - kClear;
    if (fits(after, after + textWidth))
        return TBarText{after, "start"};
    if (fits(before - textWidth, before))
        return TBarText{before, "end"};
    return std::nullopt;
}

const char *TodayAnchor(double x, double textWidth, const TSpan &span) {
    const double half = textWidth / 2;
    // The left edge is tested first, so a label too wide for both sides starts at the line.
    return x - half < span.PlotLeft ? "start" : x + half > span.PlotRight ? "end" : "middle";
}

// Marks +1 where a window starts and -1 on the day after it ends, then sums along the days, so the
// cost is rows plus days. Example: windows on days 0 to 2 and 2 to 4 leave 1, 0, 1, -1, 0, -1,
// which sum to 1, 1, 2, 1, 1: busiest 2, on day 2. Rows not born must lie within the span, as they
// do when Span was made from them, since the indexes are not checked.
TOpenDays OpenDays(const std::vector<TChartRow> &rows, const TSpan &span) {
    TOpenDays days;
    const auto count = static_cast<std::size_t>(span.End - span.Start);
    std::vector<std::int32_t> &open = days.Open;
    // One slot more than the days, for the -1 of a window that ends on the span's last day.
    open.assign(count + 1, 0);
    for (const TChartRow &r : rows) {
        if (r.Status == static_cast<std::uint8_t>(core::TDueStatus::Born))
            continue; // the birth closed it
        ++open[static_cast<std::size_t>(r.Earliest - span.Start)];
        --open[static_cast<std::size_t>(r.Latest + 1 - span.Start)];
    }
    days.BusiestDay = span.Start;
    std::int32_t running = 0;
    for (std::size_t d = 0; d < count; ++d) {
        running += open[d];
        open[d] = running;
        // Strictly greater, so that the first of several equally busy days is kept.
        if (running > days.Busiest) {
            days.Busiest = running;
            days.BusiestDay = span.Start + static_cast<std::int64_t>(d);
        }
    }
    open.pop_back(); // the day after the span, which only ends windows
    return days;
}

std::vector<TStripBar> StripBars(const TOpenDays &days, const TSpan &span) {
    const std::size_t count = days.Open.size();
    const bool perDay = span.Scale >= 1;
    const std::size_t columns = perDay ? count : static_cast<std::size_t>(std::ceil(span.PlotRight - span.PlotLeft));
    std::vector<std::int32_t> value(columns, 0);
    for (std::size_t d = 0; d < count; ++d) {
        // Below one unit a day several days fall into one column, which keeps their maximum so
        // that a short peak is not lost. The min holds a product rounded up within the last
        // column.
        const std::size_t c =
            perDay ? d : std::min(columns - 1, static_cast<std::size_t>(static_cast<double>(d) * span.Scale));
        value[c] = std::max(value[c], days.Open[d]);
    }
    const auto columnX = [&](std::size_t c) {
        // The column count is rounded up, so the last edge may pass the plot and is held to
        // PlotRight.
        return perDay ? span.X(span.Start + static_cast<std::int64_t>(c))
                      : std::min(span.PlotRight, span.PlotLeft + static_cast<double>(c));
    };
    // StripScale gives a Top of at least 1 even for 0, so this division is defined when no window
    // is open.
    const double perWindow = kStripHeight / static_cast<double>(StripScale(days.Busiest).Top);
    std::vector<TStripBar> bars;
    for (std::size_t c = 0; c < columns;) {
        std::size_t next = c + 1;
        while (next < columns && value[next] == value[c])
            ++next;
        if (value[c] > 0)
            bars.push_back({columnX(c), columnX(next) - columnX(c), value[c], perWindow * value[c]});
        c = next;
    }
    return bars;
}

TStripScale StripScale(std::int64_t busiest) {
    TStripScale scale;
    // Tries 1, 2, 5, 10, 20, 50 and so on until four steps reach busiest, then rounds up to a
    // whole step. Example: for 7, step 1 reaches only 4, step 2 reaches 8, and Top is (7 + 1) / 2
    // * 2 = 8.
    for (std::int64_t power = 1;; power *= 10)
        for (const std::int64_t step : {power, 2 * power, 5 * power})
            if (busiest <= 4 * step) {
                scale.Step = step;
                scale.Top = std::max<std::int64_t>(1, (busiest + step - 1) / step) * step;
                return scale;
            }
}

std::vector<TStripTick> StripTicks(const TOpenDays &days, double stripBottom) {
    std::vector<TStripTick> ticks;
    if (days.Busiest == 0)
        return ticks;
    const TStripScale scale = StripScale(days.Busiest);
    const double perWindow = kStripHeight / static_cast<double>(scale.Top);
    // Top is a whole number of steps, so the last tick falls exactly on the strip's upper edge.
    // Example: a busiest of 7 gives 0, 2, 4, 6 and 8, each 11 units above the last.
    for (std::int64_t tick = 0; tick <= scale.Top; tick += scale.Step)
        ticks.push_back({stripBottom - perWindow * static_cast<double>(tick), tick});
    return ticks;
}

std::array<std::size_t, core::kDueStatusCount> StatusCounts(const std::vector<TChartRow> &rows) {
    std::array<std::size_t, core::kDueStatusCount> counts{};
    for (const TChartRow &r : rows)
        ++counts[r.Status];
    return counts;
}

std::vector<TLegendItem> Legend(const TLegendShown &shown, double width) {
    std::vector<TLegendItem> items;
    for (std::size_t s = 0; s < shown.Counts.size(); ++s) {
        const auto status = static_cast<core::TDueStatus>(s);
        const bool ofBirths = status == core::TDueStatus::Born || status == core::TDueStatus::Overdue;
        // Upcoming and due are possible in any herd. A status that is not possible is still listed
        // when some row has it, so no colour drawn goes unexplained.
        const bool possible =
            status == core::TDueStatus::Past ? !shown.BirthsRecorded : !ofBirths || shown.BirthsRecorded;
        if (shown.Counts[s] > 0 || possible)
            items.push_back({TLegendMark::Status, static_cast<std::uint8_t>(s),
                             lang::Format(lang::Tr("%s %d"), StatusLabel(static_cast<int>(s)), shown.Counts[s])});
    }
    if (shown.OneDay)
        items.push_back({TLegendMark::OneDay, 0, lang::Tr("one-day window")});
    items.push_back({TLegendMark::Bred, 0, lang::TrC("legend", "bred")});
    if (shown.Pasture)
        items.push_back({TLegendMark::Pasture, 0, lang::Tr("pasture period")});
    if (shown.Today)
        items.push_back({TLegendMark::Today, 0, lang::TrC("legend", "today")});
    if (shown.Busiest)
        items.push_back({TLegendMark::Busiest, 0, lang::Tr("busiest days")});
    double x = kMargin;
    std::size_t line = 0;
    for (TLegendItem &item : items) {
        const double itemWidth = kSwatch + 4 + TextWidth(item.Text, kSmallFont);
        // The first entry of a line is placed even when it is too wide by itself; moving it down
        // would only leave an empty line.
        if (x > kMargin && x + itemWidth > width - kMargin) {
            x = kMargin;
            ++line;
        }
        item.X = x;
        item.Line = line;
        x += itemWidth + 14;
    }
    return items;
}

// groupEnd is the row after the current group, so groupEnd - groupSizes[group] is its first row.
// The sizes must each be at least 1 and add up to rows, or the groups fall out of step with the
// rows.
std::vector<TPage> Pages(const std::vector<std::size_t> &groupSizes, std::size_t rows, std::size_t linesPerPage) {
    std::vector<TPage> pages;
    std::size_t row = 0, group = 0, groupEnd = groupSizes.empty() ? rows : groupSizes[0];
    const bool headings = !groupSizes.empty();
    // Runs once even without rows, which gives the one empty page.
    do {
        TPage page{row, headings && row > 0 && row != groupEnd - groupSizes[group]};
        std::size_t used = page.Continued ? 1 : 0;
        while (row < rows) {
            const bool heading = headings && row == groupEnd - groupSizes[group];
            // A heading asks for two lines, its own and its first row's, so it moves to the next
            // page when only one is left. With fewer than 2 lines a page it would never fit, and
            // the outer loop would not end.
            if (used + (heading ? 2 : 1) > linesPerPage)
                break;
            used += heading ? 2 : 1;
            // The test of row < rows keeps group from stepping past the last size once the final
            // row is placed.
            if (++row == groupEnd && row < rows)
                groupEnd += groupSizes[++group];
        }
        pages.push_back(page);
    } while (row < rows);
    return pages;
}

} // namespace tovanel::outputs::chart
