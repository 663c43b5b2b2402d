/*
 * Packs herd rows into small fixed-size records, puts them in drawing order and makes the chart's
 * texts from them. Header has to run before Add, because it settles whether rows are given a group
 * number. Add appends the kept part of each animal's name to one shared string and records only
 * its offset and length. Sort ranks the groups by name and orders the records, after which
 * GroupSizes can count neighbours of the same group. The text methods only read what these steps
 * stored.
 */
#include "outputs/chart/chart_rows.h"

#include "core/text.h"
#include "lang/message.h"

#include <algorithm>
#include <tuple>

namespace tovanel::outputs {

using namespace chart;

namespace {

// Names as a reader orders them: runs of digits by their value, so that "Pen 2"
// comes before "Pen 10"; the empty name last.
bool NaturallyBefore(std::string_view a, std::string_view b) {
    // Two empty names tie, so neither is before the other, which std::sort needs of its
    // comparison.
    if (a.empty() || b.empty())
        return !a.empty() && b.empty();
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, k = 0;
    while (i < a.size() && k < b.size()) {
        if (isDigit(a[i]) && isDigit(b[k])) {
            std::size_t endA = i, endB = k;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            std::string_view x = a.substr(i, endA - i), y = b.substr(k, endB - k);
            // A run of zeros alone gives npos, which min turns into the whole length, so "000"
            // becomes empty and counts as the smallest number.
            x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
            y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
            // Without leading zeros the longer run is the larger number, so "2" precedes "10" with
            // no conversion that a long run could overflow.
            if (x.size() != y.size())
                return x.size() < y.size();
            if (x != y)
                return x < y;
            // Runs of equal value may differ in length, as "02" and "2" do, so the two positions
            // advance separately.
            i = endA, k = endB;
            continue;
        }
        // Compared as unsigned bytes, so that UTF-8 letters beyond ASCII follow it whether or not
        // char is signed.
        if (a[i] != b[k])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[k]);
        ++i, ++k;
    }
    // The name with less left comes first. The plain comparison parts names equal by value, such
    // as "Pen 02" and "Pen 2", so that different names never tie.
    return a.size() - i < b.size() - k || (a.size() - i == b.size() - k && a < b);
}

} // namespace

void TChartRows::Header(const herd::THerdHeader &header) {
    birthsRecorded_ = header.Born >= 0;
    groupColumn_ = header.Group;
    if (groupColumn_ < 0)
        return;
    groupBySpecies_ = header.Group == header.Species;
    groupColumnName_ = std::string(core::TrimBlanks(header.Names[static_cast<std::size_t>(header.Group)]));
}

void TChartRows::Add(const herd::THerdRow &row) {
    const herd::TBreeding &b = row.Breeding;
    TChartRow r{};
    r.Earliest = static_cast<std::int32_t>(b.Window.Earliest);
    r.Latest = static_cast<std::int32_t>(b.Window.Latest);
    r.Bred = static_cast<std::int32_t>(b.Bred);
    // Without an end the breeding ends on the day it began, so Until != Bred marks a period
    // wherever rows are read.
    r.Until = static_cast<std::int32_t>(b.Until.value_or(b.Bred));
    static_assert(herd::TSpeciesTable::kMaxRows <= 256, "a position fits TChartRow::Species");
    r.Species = static_cast<std::uint8_t>(b.Species->Position);
    // Only the pointer is kept, so the species must outlive this object.
    species_[r.Species] = b.Species;
    r.Status = static_cast<std::uint8_t>(b.Window.Status);
    const std::string_view animal = b.Animal;
    const std::string_view kept = core::Utf8Prefix(animal, kKeptNameChars);
    // An offset stays good when names_ grows and moves its characters, where a view would not.
    r.Name = static_cast<std::uint32_t>(names_.size());
    // The length shares its 16 bits with the kNameCut flag, so kept names must stay shorter than
    // that bit; Animal masks it off again.
    r.NameBytes = static_cast<std::uint16_t>(kept.size() | (kept.size() < animal.size() ? kNameCut : 0));
    names_.append(kept);
    if (Grouped()) {
        // The species by its name in the table, however the file spells it.
        std::string group(groupBySpecies_ ? Species(r)
                                          : core::TrimBlanks(row.Record.Field(static_cast<std::size_t>(groupColumn_))));
        // Groups are numbered as they first appear: North 0, South 1, then North again finds 0 and
        // adds nothing.
        const auto [at, added] = groupNumbers_.try_emplace(group, static_cast<std::uint32_t>(groups_.size()));
        if (added)
            groups_.push_back(std::move(group));
        r.Group = at->second;
    }
    rows_.push_back(r);
}

void TChartRows::Sort() {
    std::vector<std::uint32_t> order(groups_.size());
    for (std::uint32_t g = 0; g < order.size(); ++g)
        order[g] = g;
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return NaturallyBefore(groups_[a], groups_[b]); });
    groupRank_.assign(groups_.size(), 0);
    // Turns the sorted list round, from place to group into group to place. Groups "Pen 10", ""
    // and "Pen 2" sort as 2, 0, 1, which gives the ranks 1, 2, 0.
    for (std::uint32_t rank = 0; rank < order.size(); ++rank)
        groupRank_[order[rank]] = rank;
    const auto rank = [this](const TChartRow &r) { return Grouped() ? groupRank_[r.Group] : 0u; };
    // The name's offset comes last: it never falls from one added row to the next, so named rows
    // alike in all else keep their input order, which std::sort alone does not promise.
    std::sort(rows_.begin(), rows_.end(), [&](const TChartRow &a, const TChartRow &b) {
        return std::make_tuple(rank(a), a.Earliest, Label(a), a.Species, a.Bred, a.Until, a.Name) <
               std::make_tuple(rank(b), b.Earliest, Label(b), b.Species, b.Bred, b.Until, b.Name);
    });
}

std::string_view TChartRows::Animal(const TChartRow &r) const {
    return std::string_view(names_).substr(r.Name, r.NameBytes & ~kNameCut);
}

// Counts runs of neighbouring rows, so groups A, A, B give 2 and 1. Without grouping the result is
// empty, which callers can test.
std::vector<std::size_t> TChartRows::GroupSizes() const {
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; Grouped() && i < rows_.size(); ++i) {
        if (i == 0 || rows_[i].Group != rows_[i - 1].Group)
            sizes.push_back(0);
        ++sizes.back();
    }
    return sizes;
}

std::string TChartRows::Heading(const TChartRow &r, std::size_t count) const {
    const std::string &group = groups_[r.Group];
    return lang::Format(lang::TrN("%s: %s, %d breeding", "%s: %s, %d breedings", count), groupColumnName_,
                        group.empty() ? std::string(lang::Tr("(empty)")) : group, count);
}

std::string TChartRows::Date(std::int64_t day) const {
    return core::DateToText(static_cast<core::TDateTime>(day), settings_);
}

std::string TChartRows::WindowDates(const TChartRow &r) const {
    return r.Latest == r.Earliest ? Date(r.Earliest) : Date(r.Earliest) + " \u2013 " + Date(r.Latest);
}

std::string TChartRows::Tooltip(const TChartRow &r) const {
    std::string title(Label(r));
    if (r.NameBytes & kNameCut)
        title += "…";
    if (r.NameBytes)
        title = lang::Format(lang::Tr("%s (%s)"), title, Species(r));
    const std::string due = r.Latest != r.Earliest
                                ? lang::Format(lang::Tr("%s to %s"), Date(r.Earliest), Date(r.Latest))
                                : Date(r.Earliest);
    const std::string bred =
        r.Until != r.Bred ? lang::Format(lang::Tr("%s to %s"), Date(r.Bred), Date(r.Until)) : Date(r.Bred);
    return lang::Format(lang::Tr("%s: due %s, bred %s, %s"), title, due, bred, StatusLabel(r.Status));
}

std::string TChartRows::Summary(const TSpan &span, const TOpenDays &days, std::int64_t today) const {
    const std::size_t n = rows_.size();
    std::int64_t firstDay = 0, lastDay = 0;
    for (const TChartRow &r : rows_) {
        // The first row sets the start, since the initial 0 would otherwise win against every
        // later day.
        firstDay = &r == &rows_.front() ? r.Earliest : std::min<std::int64_t>(firstDay, r.Earliest);
        lastDay = std::max<std::int64_t>(lastDay, r.Latest);
    }
    std::string summary = n == 0
                              ? std::string(lang::Tr("no breedings"))
                              : lang::Format(lang::TrN("%d breeding, due %s to %s; most open at once: %d, on %s",
                                                       "%d breedings, due %s to %s; most open at once: %d, on %s", n),
                                             n, Date(firstDay), Date(lastDay), days.Busiest, Date(days.BusiestDay));
    if (!span.TodayShown)
        summary += lang::Format(today < span.Start ? lang::Tr("; today, %s, is before the chart")
                                                   : lang::Tr("; today, %s, is after the chart"),
                                Date(today));
    return summary;
}

TLabelColumns TChartRows::Columns() const {
    std::size_t nameChars = 0, speciesChars = 0;
    for (const TChartRow &r : rows_) {
        // A name cut in Add is drawn with an ellipsis, which takes one more character.
        nameChars = std::max(nameChars, core::Utf8Length(Label(r)) + ((r.NameBytes & kNameCut) ? 1 : 0));
        if (r.NameBytes)
            speciesChars = std::max(speciesChars, core::Utf8Length(Species(r)));
    }
    return LabelColumns(nameChars, speciesChars);
}

TLegendShown TChartRows::Shown(const TSpan &span, const TOpenDays &days) const {
    TLegendShown shown;
    shown.Counts = StatusCounts(rows_);
    shown.BirthsRecorded = birthsRecorded_;
    for (const TChartRow &r : rows_) {
        shown.OneDay = shown.OneDay || r.Earliest == r.Latest;
        shown.Pasture = shown.Pasture || r.Until != r.Bred;
    }
    shown.Today = span.TodayShown;
    shown.Busiest = days.Busiest > 0;
    return shown;
}

} // namespace tovanel::outputs
