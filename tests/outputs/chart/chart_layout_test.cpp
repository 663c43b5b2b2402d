#include "outputs/chart/chart_layout.h"

#include "core/calendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace tovanel::outputs::chart {
namespace {

std::int64_t Day(int year, int month, int day) { return *core::DayNumber(year, month, day); }

// A kept row of one window; bred a day before it, as the layout does not care.
TChartRow Window(std::int64_t earliest, std::int64_t latest, int status = 0) {
    TChartRow row{};
    row.Earliest = static_cast<std::int32_t>(earliest);
    row.Latest = static_cast<std::int32_t>(latest);
    row.Bred = row.Until = static_cast<std::int32_t>(earliest - 1);
    row.Status = static_cast<std::uint8_t>(status);
    return row;
}

TEST(ChartLayout, SpanIsWholeMonthsAndTakesInTodayWhenNear) {
    const struct {
        const char *name;
        std::vector<TChartRow> rows; // sorted by earliest
        std::int64_t today;
        std::int64_t start, end;
        bool todayShown;
        int labelStep;
    } cases[] = {
        {"one window, today before it in its month",
         {Window(Day(2025, 3, 15), Day(2025, 3, 24))},
         Day(2025, 3, 3),
         Day(2025, 3, 1),
         Day(2025, 4, 1),
         true,
         1},
        {"no rows: today's month", {}, Day(2024, 2, 10), Day(2024, 2, 1), Day(2024, 3, 1), true, 1},
        {"today a year before the first window stretches the span",
         {Window(Day(2025, 3, 15), Day(2025, 3, 24))},
         Day(2025, 3, 15) - kTodayBefore,
         Day(2024, 3, 1),
         Day(2025, 4, 1),
         true,
         1},
        {"today further before is left out",
         {Window(Day(2025, 3, 15), Day(2025, 3, 24))},
         Day(2025, 3, 15) - kTodayBefore - 1,
         Day(2025, 3, 1),
         Day(2025, 4, 1),
         false,
         1},
        {"today 62 days after the last window is shown",
         {Window(Day(2025, 3, 15), Day(2025, 3, 24))},
         Day(2025, 3, 24) + kTodayAfter,
         Day(2025, 3, 1),
         Day(2025, 6, 1),
         true,
         1},
        {"today 63 days after is left out",
         {Window(Day(2025, 3, 15), Day(2025, 3, 24))},
         Day(2025, 3, 24) + kTodayAfter + 1,
         Day(2025, 3, 1),
         Day(2025, 4, 1),
         false,
         1},
        {"the latest of all rows ends the span",
         {Window(Day(2025, 1, 5), Day(2025, 12, 31)), Window(Day(2025, 2, 1), Day(2025, 2, 2))},
         Day(2025, 6, 1),
         Day(2025, 1, 1),
         Day(2026, 1, 1),
         true,
         1},
        // 850 units over 120 months: 7.07 a month, six months make 42, the first step past 36.
        {"ten years: a label every six months",
         {Window(Day(2000, 1, 1), Day(2009, 12, 31))},
         Day(2005, 1, 1),
         Day(2000, 1, 1),
         Day(2010, 1, 1),
         true,
         6},
        // 360 months: 2.36 a month; 24 months make 56.6, 12 only 28.3.
        {"thirty years: a year label every two years",
         {Window(Day(2000, 1, 1), Day(2029, 12, 31))},
         Day(2015, 1, 1),
         Day(2000, 1, 1),
         Day(2030, 1, 1),
         true,
         24},
    };
    std::set<std::string> names;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(names.insert(c.name).second) << "duplicate row name";
        const TSpan span = Span(c.rows, c.today, kMinPlotLeft);
        EXPECT_EQ(span.Start, c.start);
        EXPECT_EQ(span.End, c.end);
        EXPECT_EQ(span.TodayShown, c.todayShown);
        EXPECT_EQ(span.LabelStep, c.labelStep);
        ASSERT_FALSE(span.Months.empty());
        EXPECT_EQ(span.Months.front().First, c.start);
        EXPECT_DOUBLE_EQ(span.X(span.Start), kMinPlotLeft);
        EXPECT_DOUBLE_EQ(span.X(span.End), kWidth - kMargin);
    }
}

TEST(ChartLayout, LabelColumns) {
    const struct {
        std::size_t nameChars, speciesChars;
        double nameWidth, plotLeft;
    } cases[] = {
        {0, 0, 4 * 6.6, kMinPlotLeft},                                   // at least four characters; the strip's labels
        {30, 0, 30 * 6.6, kMargin + 30 * 6.6 + kGap},                    // the widest name column
        {80, 0, 30 * 6.6, kMargin + 30 * 6.6 + kGap},                    // longer names are cut
        {10, 15, 10 * 6.6, kMargin + 10 * 6.6 + kGap + 15 * 6.6 + kGap}, // a species column after named animals
    };
    for (const auto &c : cases) {
        const TLabelColumns columns = LabelColumns(c.nameChars, c.speciesChars);
        EXPECT_DOUBLE_EQ(columns.NameWidth, c.nameWidth) << c.nameChars;
        EXPECT_DOUBLE_EQ(columns.PlotLeft, c.plotLeft) << c.nameChars << ", " << c.speciesChars;
        EXPECT_EQ(LabelFits(columns.NameWidth), std::clamp<std::size_t>(c.nameChars, 4, kMaxNameColumnChars));
    }
}

TEST(ChartLayout, RowsAndFrame) {
    const TFrame frame = Frame(1);
    EXPECT_DOUBLE_EQ(RowsExtent(frame, 0).RowsBottom, frame.RowsTop + kRowHeight); // room for an empty row
    EXPECT_DOUBLE_EQ(RowsExtent(frame, 41).RowsBottom, RowTop(frame, 41));
    EXPECT_DOUBLE_EQ(RowsExtent(frame, 41).Height, RowTop(frame, 41) + kMargin);

    // A legend of two lines moves everything below it down by one.
    const TFrame two = Frame(2);
    EXPECT_DOUBLE_EQ(two.TitleY, frame.TitleY);
    for (const auto &[one, other] : {std::pair{frame.TodayLabelY, two.TodayLabelY},
                                     {frame.AxisTop, two.AxisTop},
                                     {frame.StripBottom, two.StripBottom},
                                     {frame.RowsTop, two.RowsTop}})
        EXPECT_DOUBLE_EQ(other, one + kLegendLine);
    EXPECT_LT(frame.LegendY, frame.TodayLabelY - kSmallFont);
    EXPECT_LT(frame.MonthY, frame.StripTop);
}

TEST(ChartLayout, AxisNamesMonthsAndYears) {
    // September 2024 to February 2025: wide months, a label each.
    const TSpan span = Span({Window(Day(2024, 9, 10), Day(2025, 2, 10))}, Day(2024, 12, 1), kMinPlotLeft);
    ASSERT_EQ(span.LabelStep, 1);
    std::vector<std::string> top;
    const TFrame frame = Frame(1);
    for (const TAxisText &t : AxisTexts(span, frame.MonthY))
        top.push_back(t.Text + (t.Y == frame.YearY ? "^" : ""));
    // The year above the first month and above January.
    EXPECT_EQ(top, (std::vector<std::string>{"Sep", "2024^", "Oct", "Nov", "Dec", "Jan", "2025^", "Feb"}));

    // A first month close before January: its year would run into January's.
    const TSpan crowded = Span({Window(Day(2020, 12, 1), Day(2027, 12, 31))}, Day(2021, 1, 1), kMinPlotLeft);
    const std::vector<TAxisText> texts = AxisTexts(crowded, frame.MonthY);
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const TAxisText &t) { return t.Text == "2020"; }));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const TAxisText &t) { return t.Text == "2021"; }));
}

TEST(ChartLayout, GridLines) {
    // Three weeks: months so wide that the 8th, 15th and 22nd get lines; January is a year line.
    const TSpan weeks = Span({Window(Day(2025, 1, 3), Day(2025, 1, 20))}, Day(2025, 1, 1), kMinPlotLeft);
    std::vector<std::string> marks;
    for (const TGridMark &m : GridMarks(weeks))
        marks.push_back(std::string(m.Class) + (std::string_view(m.Class) == "week" ? std::to_string(m.Day) : ""));
    EXPECT_EQ(marks, (std::vector<std::string>{"year", "week8", "week15", "week22"}));

    // A century: months 0.7 units apart get no line, years 8.5 apart do.
    const TSpan century = Span({Window(Day(1950, 1, 1), Day(2049, 12, 31))}, Day(2000, 1, 1), kMinPlotLeft);
    const std::vector<TGridMark> lines = GridMarks(century);
    EXPECT_EQ(lines.size(), 100u);
}

TEST(ChartLayout, BarsAndMarks) {
    const TSpan span = Span({Window(Day(2025, 3, 1), Day(2025, 3, 31))}, Day(2025, 3, 1), kMinPlotLeft);
    const double day = span.Scale; // 850 / 31 units
    const TWindowMark bar = WindowMark(Window(Day(2025, 3, 10), Day(2025, 3, 11)), span, 200);
    EXPECT_FALSE(bar.Diamond);
    EXPECT_DOUBLE_EQ(bar.Box.X, span.X(Day(2025, 3, 10)));
    EXPECT_NEAR(bar.Box.Width, 2 * day, 1e-9);
    EXPECT_DOUBLE_EQ(bar.Box.Y, 200 + (kRowHeight - kBarHeight) / 2);
    // One day, a day 27 units wide: a diamond as wide as the day.
    const TWindowMark oneDay = WindowMark(Window(Day(2025, 3, 10), Day(2025, 3, 10)), span, 200);
    EXPECT_TRUE(oneDay.Diamond);
    EXPECT_DOUBLE_EQ(oneDay.Box.X, span.X(Day(2025, 3, 10)));
    EXPECT_NEAR(oneDay.Box.Width, day, 1e-9);
    EXPECT_DOUBLE_EQ(oneDay.Box.Y + oneDay.Box.Height / 2, 200 + kRowHeight / 2);

    // A century: a one-day window is still a kDiamond-wide diamond, a short one a
    // kMinBarWidth bar, both centred on their days.
    const TSpan wide = Span({Window(Day(1950, 1, 1), Day(2049, 12, 31))}, Day(2000, 1, 1), kMinPlotLeft);
    for (const auto &[latest, width, diamond] :
         {std::tuple{Day(2000, 6, 1), kDiamond, true}, {Day(2000, 6, 2), kMinBarWidth, false}}) {
        const TWindowMark thin = WindowMark(Window(Day(2000, 6, 1), latest), wide, 0);
        EXPECT_EQ(thin.Diamond, diamond);
        EXPECT_DOUBLE_EQ(thin.Box.Width, width);
        EXPECT_NEAR(thin.Box.X + thin.Box.Width / 2, (wide.X(Day(2000, 6, 1)) + wide.X(latest + 1)) / 2, 1e-9);
    }

    TChartRow pasture = Window(Day(2025, 3, 20), Day(2025, 3, 25));
    pasture.Bred = static_cast<std::int32_t>(Day(2025, 2, 20));
    pasture.Until = static_cast<std::int32_t>(Day(2025, 3, 5));
    const std::optional<TBox> line = BreedingMark(pasture, span, 0);
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->X, span.PlotLeft); // cut to the span
    EXPECT_NEAR(line->Width, 5 * day, 1e-9);
    pasture.Until = pasture.Bred;
    EXPECT_FALSE(BreedingMark(pasture, span, 0)); // a single day before the span
    const std::optional<TBox> tick = BreedingMark(Window(Day(2025, 3, 10), Day(2025, 3, 12)), span, 0);
    ASSERT_TRUE(tick);
    EXPECT_NEAR(tick->X + kMarkWidth / 2, span.X(Day(2025, 3, 9)) + day / 2, 1e-9);

    // The dates after the window where they fit, else before it, clear of the breeding mark.
    const struct {
        const char *name;
        TBox window;
        std::optional<TBox> breeding;
        double textWidth;
        std::optional<double> x;
        const char *anchor;
    } dates[] = {
        {"after", {500, 0, 50, 9}, std::nullopt, 100, 553, "start"},
        {"before, at the right end", {800, 0, 170, 9}, std::nullopt, 100, 797, "end"},
        {"before, clear of the breeding tick", {800, 0, 170, 9}, TBox{600, 0, 1.5, 12}, 100, 797, "end"},
        {"not over the pasture period", {800, 0, 170, 9}, TBox{600, 0, 150, 2.5}, 100, std::nullopt, nullptr},
        {"neither side", {span.PlotLeft + 20, 0, 800, 9}, std::nullopt, 100, std::nullopt, nullptr},
    };
    for (const auto &c : dates) {
        SCOPED_TRACE(c.name);
        const std::optional<TBarText> at = BarDates(c.window, c.breeding, c.textWidth, span);
        ASSERT_EQ(at.has_value(), c.x.has_value());
        if (at) {
            EXPECT_DOUBLE_EQ(at->X, *c.x);
            EXPECT_STREQ(at->Anchor, c.anchor);
        }
    }

    EXPECT_STREQ(TodayAnchor(span.PlotLeft + 10, 80, span), "start");
    EXPECT_STREQ(TodayAnchor(500, 80, span), "middle");
    EXPECT_STREQ(TodayAnchor(span.PlotRight - 10, 80, span), "end");
}

TEST(ChartLayout, OpenWindowsAndStatuses) {
    const std::vector<TChartRow> rows = {
        Window(Day(2025, 3, 2), Day(2025, 3, 10), 0),
        Window(Day(2025, 3, 5), Day(2025, 3, 6), 1),
        Window(Day(2025, 3, 6), Day(2025, 3, 8), 2),
        Window(Day(2025, 3, 20), Day(2025, 3, 20), 0),
    };
    const TSpan span = Span(rows, Day(2025, 3, 1), kMinPlotLeft);
    const TOpenDays days = OpenDays(rows, span);
    ASSERT_EQ(days.Open.size(), 31u);
    EXPECT_EQ(days.Busiest, 3);
    EXPECT_EQ(days.BusiestDay, Day(2025, 3, 6)); // the first day of the most
    EXPECT_EQ(days.Open[0], 0);
    EXPECT_EQ(days.Open[9], 1);  // the 10th, the first window's last day
    EXPECT_EQ(days.Open[10], 0); // ends are inclusive
    EXPECT_EQ(StatusCounts(rows), (std::array<std::size_t, 5>{2, 1, 1, 0, 0}));
    // A birth closes its window; an overdue one stays open.
    std::vector<TChartRow> births = rows;
    births[1].Status = static_cast<std::uint8_t>(core::TDueStatus::Born);
    births[2].Status = static_cast<std::uint8_t>(core::TDueStatus::Overdue);
    EXPECT_EQ(OpenDays(births, span).Busiest, 2);
    EXPECT_EQ(StatusCounts(births), (std::array<std::size_t, 5>{2, 0, 0, 1, 1}));

    // Runs of the same count, a day wide each: 2nd-4th 1, 5th 2, 6th 3, 7th-8th 2, 9th-10th 1, 20th 1.
    std::vector<std::pair<std::int32_t, long>> bars; // open, days wide
    for (const TStripBar &b : StripBars(days, span))
        bars.emplace_back(b.Open, std::lround(b.Width / span.Scale));
    EXPECT_EQ(bars, (std::vector<std::pair<std::int32_t, long>>{{1, 3}, {2, 1}, {3, 1}, {2, 2}, {1, 2}, {1, 1}}));

    // Over a century a unit holds many days and shows the most of them.
    const std::vector<TChartRow> far = {Window(Day(1950, 1, 1), Day(1950, 1, 1)),
                                        Window(Day(2049, 12, 31), Day(2049, 12, 31))};
    const TSpan wide = Span(far, Day(2000, 1, 1), kMinPlotLeft);
    const std::vector<TStripBar> columns = StripBars(OpenDays(far, wide), wide);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_DOUBLE_EQ(columns.front().X, wide.PlotLeft);
    EXPECT_DOUBLE_EQ(columns.front().Width, 1);
    EXPECT_LE(columns.back().X + columns.back().Width, wide.PlotRight);
}

TEST(ChartLayout, StripScaleReadsFromOneToAThousand) {
    const struct {
        std::int64_t busiest, top, step;
    } cases[] = {{0, 1, 1},        {1, 1, 1},         {3, 3, 1},         {4, 4, 1},
                 {5, 6, 2},        {7, 8, 2},         {9, 10, 5},        {20, 20, 5},
                 {21, 30, 10},     {37, 40, 10},      {99, 100, 50},     {101, 150, 50},
                 {999, 1000, 500}, {1000, 1000, 500}, {1001, 1500, 500}, {123456, 150000, 50000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.busiest);
        const TStripScale scale = StripScale(c.busiest);
        EXPECT_EQ(scale.Top, c.top);
        EXPECT_EQ(scale.Step, c.step);
        EXPECT_LE(scale.Top / scale.Step, 4); // ticks far enough apart for their labels
    }
}

// A legend in Chinese or a Chinese name takes the room it is drawn in.
TEST(ChartLayout, TextWidthCountsCjkTwice) {
    EXPECT_EQ(TextWidth("2025", kSmallFont), 24);
    EXPECT_EQ(TextWidth("Milka", kSmallFont), TextWidth("Милка", kSmallFont));
    EXPECT_EQ(TextWidth("预产期", kSmallFont), 36);
    EXPECT_EQ(TextWidth("待产 1", kSmallFont), 36);
    EXPECT_EQ(TextWidth("ハナ", kSmallFont), 24);
    EXPECT_EQ(TextWidth("이", kSmallFont), 12);
}

TEST(ChartLayout, LegendNamesEveryMarkDrawn) {
    TLegendShown shown;
    shown.Counts = {3, 1, 2, 0, 0};
    std::vector<std::string> texts;
    for (const TLegendItem &item : Legend(shown, kWidth))
        texts.push_back(item.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"upcoming 3", "due now 1", "past 2", "bred"}));
    // With births recorded a window is born or overdue, never past: none overdue is worth saying.
    shown.BirthsRecorded = true;
    shown.Counts = {3, 1, 0, 2, 0};
    texts.clear();
    for (const TLegendItem &item : Legend(shown, kWidth))
        texts.push_back(item.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"upcoming 3", "due now 1", "born 2", "overdue 0", "bred"}));
    shown.BirthsRecorded = false;

    shown.Counts = {3, 1, 2, 1, 4};
    shown.OneDay = shown.Pasture = shown.Today = shown.Busiest = true;
    const std::vector<TLegendItem> all = Legend(shown, kWidth);
    texts.clear();
    for (const TLegendItem &item : all)
        texts.push_back(item.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"upcoming 3", "due now 1", "past 2", "born 1", "overdue 4",
                                               "one-day window", "bred", "pasture period", "today", "busiest days"}));
    EXPECT_EQ(all.back().Line, 0u);
    EXPECT_DOUBLE_EQ(all.front().X, kMargin);
    for (std::size_t i = 1; i < all.size(); ++i) // no two entries meet
        EXPECT_GE(all[i].X, all[i - 1].X + kSwatch + 4 + TextWidth(all[i - 1].Text, kSmallFont));

    // A narrow page wraps it; no entry passes the right margin.
    const std::vector<TLegendItem> narrow = Legend(shown, 450);
    EXPECT_EQ(narrow.back().Line, 1u);
    for (const TLegendItem &item : narrow)
        EXPECT_LE(item.X + kSwatch + 4 + TextWidth(item.Text, kSmallFont), 450 - kMargin) << item.Text;
}

TEST(ChartLayout, PagesNeverEndOnAHeading) {
    const struct {
        const char *name;
        std::vector<std::size_t> groups;
        std::size_t rows, perPage;
        std::vector<std::pair<std::size_t, bool>> pages; // first row, continued
    } cases[] = {
        {"no rows: one page", {}, 0, 10, {{0, false}}},
        {"rows fill pages", {}, 5, 2, {{0, false}, {2, false}, {4, false}}},
        {"exactly full", {}, 4, 2, {{0, false}, {2, false}}},
        // Lines: h0 r0 | h1 r1 r2 | (h1) r3
        {"a heading goes with its first row", {1, 3}, 4, 3, {{0, false}, {1, false}, {3, true}}},
        // Lines: h0 r0 r1 r2 | h1 r3 — the heading would have been alone at the end of page 1.
        {"a heading never ends a page", {3, 1}, 4, 4, {{0, false}, {3, false}}},
        {"a continued group repeats its heading", {5}, 5, 3, {{0, false}, {2, true}, {4, true}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::size_t, bool>> pages;
        for (const TPage &page : Pages(c.groups, c.rows, c.perPage))
            pages.emplace_back(page.FirstRow, page.Continued);
        EXPECT_EQ(pages, c.pages);
    }
}

} // namespace
} // namespace tovanel::outputs::chart
