// The rows a herd chart keeps, in the order it draws them, and the texts drawn
// from them: what both drawings share, the SVG (chart_writer.cpp) and the PDF
// pages (chart_pdf_writer.cpp). The chart needs every row before it can sort
// them, so it keeps a compact copy of each (its dates, species, status, group and
// the start of the animal's name).
#pragma once

#include "core/date_text.h"
#include "herd/herd_writer.h"
#include "herd/language_words.h"
#include "herd/species_table.h"
#include "outputs/chart/chart_layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovanel::outputs {

class TChartRows {
public:
    explicit TChartRows(const core::TDateSettings &settings) : settings_(settings) {}

    // The group column, when the run groups (THerdHeader::Group).
    void Header(const herd::THerdHeader &header);
    void Add(const herd::THerdRow &row);
    // In drawing order: by group, the groups by name (numbers by their value, the
    // empty last), then by the earliest day, the label, species and breeding.
    void Sort();

    const std::vector<chart::TChartRow> &Rows() const { return rows_; }
    std::string_view Animal(const chart::TChartRow &r) const;
    std::string_view Species(const chart::TChartRow &r) const { return herd::ShownName(*species_[r.Species]); }
    // The animal, or the species when there is none.
    std::string_view Label(const chart::TChartRow &r) const { return r.NameBytes ? Animal(r) : Species(r); }

    bool Grouped() const { return groupColumn_ >= 0; }
    // After Sort: the rows of each group, in order.
    std::vector<std::size_t> GroupSizes() const;
    // The heading of r's group of count rows, e.g. "Pen: North, 12 breedings".
    std::string Heading(const chart::TChartRow &r, std::size_t count) const;

    std::string Date(std::int64_t day) const;
    // "02/15/2026 – 03/02/2026", or the one date.
    std::string WindowDates(const chart::TChartRow &r) const;
    // Everything about the row, e.g. "Hilda (Hamster): due 01/20/2026 to 01/23/2026, bred 01/05/2026, past".
    std::string Tooltip(const chart::TChartRow &r) const;
    // The line under the title: how many, when, the most open at once, where today is.
    std::string Summary(const chart::TSpan &span, const chart::TOpenDays &days, std::int64_t today) const;

    // The label columns for the longest label and species.
    chart::TLabelColumns Columns() const;
    // The marks the chart draws, which the legend names.
    chart::TLegendShown Shown(const chart::TSpan &span, const chart::TOpenDays &days) const;

private:
    core::TDateSettings settings_;
    std::vector<chart::TChartRow> rows_;
    std::string names_;
    std::array<const herd::TSpecies *, herd::TSpeciesTable::kMaxRows>
        species_{}; // the rows' species, by table position
    int groupColumn_ = -1;
    bool birthsRecorded_ = false;
    bool groupBySpecies_ = false;
    std::string groupColumnName_;
    std::vector<std::string> groups_; // by number
    std::unordered_map<std::string, std::uint32_t> groupNumbers_;
    std::vector<std::uint32_t> groupRank_; // by number: its place in the drawing order
};

} // namespace tovanel::outputs
