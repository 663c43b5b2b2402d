// The herd's due windows drawn as an SVG chart: one row per breeding, sorted by
// the earliest date (within each group, with --group-by), bars coloured by status
// with their dates beside them, month gridlines, a "today" line, a strip counting
// the windows open on each day and a legend of every mark. It keeps the rows
// (chart_rows.h) and writes the whole file at the end.
#pragma once

#include "herd/herd_writer.h"
#include "outputs/sink.h"

#include <memory>
#include <string>
#include <string_view>

namespace tovanel::outputs {

// title: the chart's title line, e.g. "Due windows of ewes.csv". today and settings:
// the same "today" and date settings as the text output, for the chart's date texts.
std::unique_ptr<herd::THerdWriter> HerdChartWriter(TSink &out, std::string title, core::TDateTime today,
                                                   const core::TDateSettings &settings);

} // namespace tovanel::outputs
