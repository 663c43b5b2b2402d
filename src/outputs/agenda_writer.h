// The agenda (herd/agenda.h) as a table to read, grouped by day, and as CSV for a
// script, one row per task. Both hold the tasks until the end, to sort them.
#pragma once

#include "core/date_settings.h"
#include "herd/agenda.h"
#include "herd/herd_writer.h"
#include "outputs/sink.h"
#include "outputs/terminal_text.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace tovanel::outputs {

// A heading for each day ("Today, Friday 02/20/2026", "Tomorrow, ...", then the date),
// under it one line a task: what, the animal, the species, the details; overdue first.
// Fitted to style.Columns: the details give way first, down to 20 cells, then the animal
// and the species, the wider first, down to 12 and then 4 each; what still does not fit is
// cut at the edge. In colour, the headings are bold, overdue bold red, due now yellow.
// Without a task: one line that says so.
std::unique_ptr<herd::THerdWriter> HerdAgendaWriter(TSink &out, core::TDateTime today,
                                                    std::optional<std::int64_t> within,
                                                    const core::TDateSettings &settings, TListStyle style);

// "date,task,animal,tag,species,details": the date as yyyy-mm-dd, the task by its id
// (herd::TaskId), the details with the settings' dates.
std::unique_ptr<herd::THerdWriter> HerdAgendaCsvWriter(TSink &out, core::TDateTime today,
                                                       std::optional<std::int64_t> within,
                                                       const core::TDateSettings &settings);

} // namespace tovanel::outputs
