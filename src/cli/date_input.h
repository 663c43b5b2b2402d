// Dates as the command line reads and writes them.
#pragma once

#include "core/date_text.h"
#include "result.h"

#include <string>
#include <string_view>

namespace tovanel::cli {

// YYYY-MM-DD (ISO 8601) always; any other text as the window reads it, by
// DateFromText under the settings, a two-number text in today's year.
// Blanks around the text are ignored; a text that is no date is a Data error.
// Example: ReadDate("2005-01-15", ...) and, month-first, ReadDate("01/15/2005", ...)
// give DayNumber(2005, 1, 15); ReadDate("2005-02-30", ...) the error "'2005-02-30' is not a valid date".
TResult<core::TDateTime> ReadDate(std::string_view text, const core::TDateSettings &settings,
                                  const core::TClock &today);

// YYYY-MM-DD, with more digits after 9999. Example: IsoDate(DayNumber(2005, 1, 15)) == "2005-01-15".
std::string IsoDate(core::TDateTime date);
void AppendIsoDate(std::string &out, core::TDateTime date);

} // namespace tovanel::cli
