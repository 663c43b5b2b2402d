// The herd's due windows drawn as an SVG chart: one row per breeding, sorted by
// the earliest date, bars coloured by status, month gridlines, a "today" line and
// a strip counting the windows open on each day. The chart needs every row before
// it can sort them, so it keeps a compact copy of each (its dates, species, status
// and the start of the animal's name) and writes the whole file at the end.
#pragma once

#include "herd_writer.h"
#include "output_file.h"

#include <memory>
#include <string>
#include <string_view>

namespace tovanel::cli {

// title: what the chart is of, e.g. the herd file's name. today and settings:
// the same "today" and date settings as the text output, for the chart's date texts.
std::unique_ptr<THerdWriter> HerdChartWriter(TOutputFile &out, std::string title, core::TDateTime today,
                                             const core::TDateSettings &settings);

} // namespace tovanel::cli
