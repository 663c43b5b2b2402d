// A clock fixed on one day, so that "today" is known in every test.
#pragma once

#include "core/date_text.h"

namespace tovanel::core::testing {

inline TClock FixedClock(std::int64_t year, int month, int day) {
    return [=] { return TCivilDate{year, month, day}; };
}

inline std::int32_t Day(std::int64_t year, int month, int day) { return DayNumber(year, month, day).value(); }

} // namespace tovanel::core::testing
