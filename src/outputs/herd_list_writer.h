// The herd as a table to read or print: animal, species, window, days to it and
// status, one line a row, sorted by the earliest date. It holds the rows to sort
// them, as the chart does: memory grows with the herd.
#pragma once

#include "core/date_settings.h"
#include "herd/herd_writer.h"
#include "outputs/sink.h"
#include "outputs/terminal_text.h"

#include <cstddef>
#include <memory>

namespace tovanel::outputs {

// Widths are in terminal cells, as the C library's wcwidth counts them (two for a
// CJK character or an emoji, none for a combining mark). Too wide, the animal and
// the species columns give way, the wider first, down to 12 cells each, cut with
// "…"; then the status becomes one word ("overdue", "born"), then the two columns
// go down to 4; what still does not fit is cut at the edge, between characters.
std::unique_ptr<herd::THerdWriter> HerdListWriter(TSink &out, const core::TDateSettings &settings, TListStyle style);

} // namespace tovanel::outputs
