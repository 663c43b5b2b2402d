// The herd chart on paper: the same layout as the SVG (chart_layout.h), drawn by
// cairo as PDF pages, its text laid out by Pango, which finds a font for every
// script through fontconfig and embeds it. Every page has the title with "page n
// of m", the summary, the legend, the month axis, the open-windows strip and the
// today line with its label; rows never break across pages, and a page that
// begins inside a group repeats the group's heading.
//
// Pango and cairo are loaded here, when a PDF is asked for, so that the other runs
// load neither (nor the X libraries cairo links). Only the companion draws a PDF;
// the browser's build leaves this file out.
#pragma once

#include "herd/herd_writer.h"
#include "herd/result.h"
#include "outputs/sink.h"

#include <memory>
#include <string>

namespace tovanel::outputs {

// The sheet, in points, and the type: at least 9 pt, or with Wall at least 14 pt
// for a poster read from a distance.
struct TPaper {
    double Width = 842, Height = 595; // A4 landscape
    bool Wall = false;
};

// title: the chart's title line; today and settings as for the SVG.
// A Failure when Pango or cairo cannot be loaded, or fontconfig finds no fonts.
// Finish throws std::runtime_error when cairo fails, or when a text has
// characters that no font has, naming it and fonts to install.
herd::TResult<std::unique_ptr<herd::THerdWriter>> HerdPdfChartWriter(TSink &out, std::string title,
                                                                     core::TDateTime today,
                                                                     const core::TDateSettings &settings,
                                                                     const TPaper &paper);

} // namespace tovanel::outputs
