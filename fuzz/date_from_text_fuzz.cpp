// DateFromText under the settings named by the input's first two bytes (the
// sDate and sShortDate values, as start-up would derive them) on the rest of
// the input: either a whole day of the years 100 to 9999 that DateToText
// writes back and DateFromText reads as the same day, or EConvertError with
// the one message. Any other outcome, and any other exception, aborts.
#include "core/date_text.h"
#include "fuzz_check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace tovanel::core;
using tovanel::fuzz::Require;

// A leap year, so that the two-number "2/29" exists.
const TClock kClock = [] { return TCivilDate{2024, 3, 5}; };
const std::int32_t kFirstOfYear100 = *DayNumber(100, 1, 1);
const std::int32_t kLastOfYear9999 = *DayNumber(9999, 12, 31);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data);
    const TDateSettings settings = SettingsFromIntl({std::string(1, bytes[0]), std::string(1, bytes[1])});
    const std::string_view text(bytes + 2, size - 2);

    TDateTime date = 0;
    try {
        date = DateFromText(text, settings, kClock);
    } catch (const EConvertError &e) {
        Require(e.Message() == "'" + std::string(text) + "' is not a valid date", "rejected with another message",
                text);
        return 0;
    }
    // Three numbers give a year of 100 or more (99 or less gains 1900), two the clock's.
    Require(date == std::floor(date) && date >= kFirstOfYear100 && date <= kLastOfYear9999,
            "accepted as no whole day of the years 100 to 9999", text);
    const std::string written = DateToText(date, settings);
    Require(written.size() == 10, "written in other than 10 characters", text);
    try {
        Require(DateFromText(written, settings, kClock) == date, "written text reads as another day", text);
    } catch (const EConvertError &) {
        Require(false, "written text does not read back", text);
    }
    return 0;
}
