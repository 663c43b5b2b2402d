// The herd chart's layout: pure functions from the rows the chart keeps and today
// to where everything stands, what the axis names, and what the strip counts.
// chart_writer.cpp draws the result as SVG, chart_pdf_writer.cpp as PDF pages;
// nothing here writes text.
//
// Units: the SVG is kWidth units across, a page as many as its paper holds at its
// type size; days are [d, d + 1) along X.
#pragma once

#include "core/due_window.h"
#include "herd/due_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovanel::outputs::chart {

// ---- Measures, in the chart's units ----

inline constexpr double kWidth = 1000;
inline constexpr double kMargin = 10;
inline constexpr double kFont = 11;            // row labels
inline constexpr double kSmallFont = 10;       // axis, strip, legend
inline constexpr double kCharWidth = 0.6;      // of the font size: a generous average for sans-serif
inline constexpr double kGap = 8;              // between the label columns and before the bars
inline constexpr int kMaxNameColumnChars = 30; // longer names are cut with "…" (the row's tooltip has more)
inline constexpr double kMinPlotLeft = 140;    // the strip's labels need that much on the left
inline constexpr double kRowHeight = 16;
inline constexpr double kBarHeight = 9;
inline constexpr double kMinBarWidth = 6; // the labels' x-height, about: a short window stays a mark to find
inline constexpr double kDiamond = 11;    // a one-day window's mark, across and down, at the least
inline constexpr double kMarkWidth = 1.5;
inline constexpr double kPastureLine = 2.5; // the height of the line over a pasture period
inline constexpr double kStripHeight = 44;
inline constexpr double kWeekLinesMonth = 150; // units a month needs for lines on the 8th, 15th and 22nd
inline constexpr double kMinLineGap = 5;       // units between month (or year) gridlines, at the least
inline constexpr double kMinLabelGap = 36;     // units between month labels: about "Sep" and a space
inline constexpr double kMinYearGap = 40;      // units from the first month's year to the next January's

// The average lengths of a month and a year in days, for spacing labels and lines.
inline constexpr double kDaysPerMonth = 30.44;
inline constexpr double kDaysPerYear = 365.25;

// Days before the first window and after the last within which today is drawn (and
// the span stretched to it): a herd is planned a gestation ahead, and looked back on
// briefly; further away, today would squeeze the windows, and is named instead.
inline constexpr std::int64_t kTodayBefore = 365, kTodayAfter = 62;

inline constexpr double kLegendLine = 14; // between the legend's lines
inline constexpr double kSwatch = 10;     // a legend entry's mark, across
inline constexpr double kYearAbove = 13;  // the year's baseline above the months'

// Where the heading parts stand, from the top of the chart (or of a page): the
// legend takes one line or more, and everything below it moves down with it.
struct TFrame {
    double TitleY = 22, SummaryY = 40, LegendY = 56; // baselines; LegendY: the legend's first line
    double TodayLabelY = 0, AxisTop = 0, YearY = 0, MonthY = 0;
    double StripTop = 0, StripBottom = 0, RowsTop = 0;
};
// Example: Frame(1) has its axis at 78 and its rows from 164.
TFrame Frame(std::size_t legendLines);

// What a core::TDueStatus is called in the legend and the tooltips: its name, "due now" for Due.
inline const char *StatusLabel(int status) { return herd::StatusWord(static_cast<core::TDueStatus>(status)); }

// ---- How each status looks ----

// Told apart without colour, each by a pattern over its fill, or upcoming by none, and by
// fills of lightness far apart (grey levels of about 90, 180, 215, 120 and 55), in hues that
// red-green colour blindness keeps apart: printed in black and white, or seen by one in
// twelve men, no status reads as another.
enum class TPattern { None, Stripes, Outline, Dots, CrossHatch };
struct TStatusLook {
    unsigned Fill; // 0xRRGGBB
    TPattern Pattern;
    unsigned Ink; // the pattern's
};
inline constexpr std::array<TStatusLook, core::kDueStatusCount> kStatusLook = {{
    {0x1f5fa8, TPattern::None, 0},              // upcoming
    {0xf5b342, TPattern::Stripes, 0x5a3a00},    // due now: stripes rising to the right
    {0xdadada, TPattern::Outline, 0x5e5e5e},    // past: a pale box, its edge drawn
    {0x2e8b57, TPattern::Dots, 0xffffff},       // born
    {0x8b1a4a, TPattern::CrossHatch, 0xffffff}, // overdue
}};
inline constexpr double kPatternStep = 4;   // between the pattern's lines or dots
inline constexpr double kPatternLine = 0.9; // a line's width, a dot's side
inline constexpr double kOutline = 1;

// ---- Rows ----

inline constexpr std::size_t kKeptNameChars = 64; // of each animal's name
inline constexpr std::uint16_t kNameCut = 0x8000; // NameBytes flag: the name was longer

// One row as the chart keeps it: 28 bytes and the start of the animal's name.
struct TChartRow {
    std::int32_t Earliest, Latest; // day numbers
    std::int32_t Bred, Until;      // Until == Bred without a pasture period
    std::uint32_t Name;            // offset of the animal's name in the writer's names
    std::uint16_t NameBytes;       // 0: no animal; kNameCut: cut at kKeptNameChars
    std::uint8_t Species;
    std::uint8_t Status; // a core::TDueStatus
    std::uint32_t Group; // with --group-by: the group's number, in the order of first appearance
};
static_assert(sizeof(TChartRow) == 28);

// The width text takes at fontSize, by kCharWidth a character and twice that for a
// CJK one. Example: TextWidth("2025", kSmallFont) == 24, TextWidth("预产期", kSmallFont) == 36.
double TextWidth(std::string_view text, double fontSize);

// ---- Across: label columns and the span of days ----

struct TLabelColumns {
    double NameWidth = 0; // the animals' (or species') column
    double PlotLeft = 0;  // where the days begin
};

// Columns as wide as their longest texts in code points (nameChars within 4 and
// kMaxNameColumnChars; speciesChars 0 when no row names an animal).
// Example: LabelColumns(6, 0) gives NameWidth 39.6, PlotLeft 140.
TLabelColumns LabelColumns(std::size_t nameChars, std::size_t speciesChars);

// How many code points of a label fit its column. Example: LabelFits(39.6) == 6.
std::size_t LabelFits(double nameWidth);

struct TMonth {
    std::int64_t First; // day number of its first day
    std::int64_t Year;
    int Month;
};

// The days shown, [Start, End) in whole months, and where they go across.
struct TSpan {
    std::int64_t Start = 0, End = 0;
    bool TodayShown = false;
    std::vector<TMonth> Months;
    double PlotLeft = 0, PlotRight = 0;
    double Scale = 1;  // units per day
    int LabelStep = 1; // months between axis labels; 12 and more: years between year labels, in months

    double X(std::int64_t day) const { return PlotLeft + static_cast<double>(day - Start) * Scale; }
    double MonthWidth() const { return kDaysPerMonth * Scale; }
    // The axis names this month (or, at 12 and more, its year).
    bool Labelled(const TMonth &m) const;
};

// The span of rows (in any order), stretched to today when it is near
// (kTodayBefore, kTodayAfter); no rows: today's month. The days go from plotLeft
// to width - kMargin.
// Example: one window 2025-03-15..2025-03-24 with today 2025-03-03 spans March 2025,
// today shown, a label every month.
TSpan Span(const std::vector<TChartRow> &rows, std::int64_t today, double plotLeft, double width = kWidth);

// ---- Down: rows and bands ----

// The top of line i (a row, or a group's heading), below the strip.
double RowTop(const TFrame &frame, std::size_t i);

struct TRowsExtent {
    double RowsBottom = 0; // where the gridlines end
    double Height = 0;     // of the whole chart, or of a page's
};

// Example: RowsExtent(frame, 0) has room for one empty row.
TRowsExtent RowsExtent(const TFrame &frame, std::size_t lines);

// ---- What the axis shows ----

struct TAxisText {
    double X, Y;
    const char *Class;
    std::string Text;
};

// The axis has the month names (at monthY) and, above them, the year at each
// January and at the first month.
std::vector<TAxisText> AxisTexts(const TSpan &span, double monthY);

struct TGridMark {
    double X;
    const char *Class; // "year", "grid" for a month, "week" for the 8th, 15th and 22nd
    int Day = 1;       // of the month, for a week line's label
};

// The vertical lines, month by month, each month's weeks after it when months are wide.
std::vector<TGridMark> GridMarks(const TSpan &span);

// ---- Bars ----

struct TBox {
    double X, Y, Width, Height;
};

// A window's mark: a bar over its days, at least kMinBarWidth wide, centred on
// them; a window of one day a diamond at least kDiamond across, as easy to find.
struct TWindowMark {
    TBox Box;
    bool Diamond = false;
};
TWindowMark WindowMark(const TChartRow &row, const TSpan &span, double top);

// The breeding: a tick on its day, or a thin line over the pasture period;
// nothing when it lies outside the span.
std::optional<TBox> BreedingMark(const TChartRow &row, const TSpan &span, double top);

// Where a window's dates go: after its mark, else before it, clear of the
// breeding mark and inside the days shown; nothing where neither fits (the
// row's tooltip has them). Anchor "start" after the mark, "end" before it.
struct TBarText {
    double X;
    const char *Anchor;
};
std::optional<TBarText> BarDates(const TBox &window, const std::optional<TBox> &breeding, double textWidth,
                                 const TSpan &span);

// "start", "middle" or "end": the today label centred on its line where it fits across.
const char *TodayAnchor(double x, double textWidth, const TSpan &span);

// ---- Counts ----

// The windows open on each day of the span, counted from their starts and ends;
// a birth closes its window.
struct TOpenDays {
    std::vector<std::int32_t> Open; // per day of the span
    std::int64_t Busiest = 0;       // the most open at once
    std::int64_t BusiestDay = 0;    // its first day; Start when none is open
};
TOpenDays OpenDays(const std::vector<TChartRow> &rows, const TSpan &span);

// The strip's bars: runs of equal counts, a day each, or, narrower than a unit
// a day, a unit each showing the most of its days. Runs of 0 are left out.
// Height: the run's count on StripScale(days.Busiest), of kStripHeight.
struct TStripBar {
    double X, Width;
    std::int32_t Open;
    double Height;
};
std::vector<TStripBar> StripBars(const TOpenDays &days, const TSpan &span);

// The strip's scale: from 0 to Top, a tick every Step, Step 1, 2 or 5 times a
// power of ten, at most 4 steps: each open window a step of its own up to 4,
// whole hundreds at a thousand.
// Example: StripScale(3) is {3, 1}; StripScale(7) {8, 2}; StripScale(1000) {1000, 500}.
struct TStripScale {
    std::int64_t Top = 1, Step = 1;
};
TStripScale StripScale(std::int64_t busiest);

// The scale's ticks from 0 to its top, Y up from the strip's bottom; none when no window is open.
struct TStripTick {
    double Y;
    std::int64_t Count;
};
std::vector<TStripTick> StripTicks(const TOpenDays &days, double stripBottom);

// The rows of each status, in TDueStatus order.
std::array<std::size_t, core::kDueStatusCount> StatusCounts(const std::vector<TChartRow> &rows);

// ---- The legend ----

enum class TLegendMark { Status, OneDay, Bred, Pasture, Today, Busiest };

struct TLegendItem {
    TLegendMark Mark;
    std::uint8_t Status = 0; // for Status, the count in Text
    std::string Text;
    double X = 0;         // the mark's left; its text kSwatch + 4 after
    std::size_t Line = 0; // from 0, below TFrame::LegendY
};

// What the chart draws, which the legend names.
struct TLegendShown {
    std::array<std::size_t, core::kDueStatusCount> Counts{};
    bool BirthsRecorded = false; // the herd has a born column: its windows are born or overdue, never past
    bool OneDay = false, Pasture = false, Today = false, Busiest = false;
};

// The entries, left to right from kMargin, a new line where one would pass
// width - kMargin. Each status the herd's rows can have, with its count even
// when none has it: past without births recorded, born and overdue with them.
std::vector<TLegendItem> Legend(const TLegendShown &shown, double width);

// ---- Pages ----

struct TPage {
    std::size_t FirstRow = 0; // of the sorted rows
    bool Continued = false;   // begins inside a group: its heading again, first
};

// The pages of linesPerPage lines each (at least 2) that hold the rows, in
// order; groupSizes: with --group-by, the rows of each group in order, each after
// a heading line. No group's heading ends a page; no rows: one page.
// Example: Pages({}, 5, 2) is {{0}, {2}, {4}}; Pages({1, 3}, 4, 3) is {{0}, {1}, {3, true}}.
std::vector<TPage> Pages(const std::vector<std::size_t> &groupSizes, std::size_t rows, std::size_t linesPerPage);

} // namespace tovanel::outputs::chart
