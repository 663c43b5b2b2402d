// The herd as a table to read or print: animal, species, window, days to it and
// status, one line a row, sorted by the earliest date. It holds the rows to sort
// them, as the chart does: memory grows with the herd.
#pragma once

#include "core/date_settings.h"
#include "herd/herd_writer.h"
#include "outputs/sink.h"

#include <cstddef>
#include <memory>

namespace tovanel::outputs {

struct TListStyle {
    std::size_t Columns = 80; // the width every line fits in
    bool Colour = false;      // the status in colour, by ANSI escapes
};

// For output on descriptor (-1: a file): a terminal's width and colour, unless
// noColour (NO_COLOR set); 80 columns without colour when it is no terminal.
TListStyle ListStyleFor(int descriptor, bool noColour);

// Widths are in terminal cells, as the C library's wcwidth counts them (two for a
// CJK character or an emoji, none for a combining mark). Too wide, the animal and
// the species columns give way, the wider first, down to 12 cells each, cut with
// "…"; then the status becomes one word ("overdue", "born"), then the two columns
// go down to 4; what still does not fit is cut at the edge, between characters.
std::unique_ptr<herd::THerdWriter> HerdListWriter(TSink &out, const core::TDateSettings &settings, TListStyle style);

} // namespace tovanel::outputs
