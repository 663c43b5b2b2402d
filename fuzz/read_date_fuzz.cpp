// The companion's ReadDate on the rest of the input, under the separator named
// by byte 0 (as start-up derives it from sDate) and the order and --date-order
// named by byte 1: either a whole day of the years 1 to 9999, which its ISO text
// reads back as, and which relaxing the separators (--date-order) leaves as it
// is; or a Data error on the text, and when the error is one of the whole file,
// the --date-order it names reads the text. A text in the ISO form that is read at
// once is the day the general reading gives. Any other outcome aborts.
#include "core/calendar.h"
#include "core/text.h"
#include "fuzz_check.h"
#include "herd/date_input.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace tovanel;
using fuzz::Require;

const core::TClock kClock = [] { return core::TCivilDate{2026, 3, 5}; };
const std::int32_t kLastOfYear9999 = *core::DayNumber(9999, 12, 31);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data);
    herd::TDateInput input;
    input.Separator = core::SettingsFromIntl({std::string(1, bytes[0]), std::nullopt}).Separator;
    const core::TPatternOrder orders[] = {core::TPatternOrder::DayMonthYear, core::TPatternOrder::MonthDayYear,
                                          core::TPatternOrder::YearMonthDay};
    input.Order = orders[static_cast<std::uint8_t>(bytes[1]) % 3];
    input.OrderGiven = (bytes[1] & 4) != 0;
    const std::string_view text(bytes + 2, size - 2);

    const herd::TResult<core::TDateTime> date = herd::ReadDate(text, input, kClock);
    if (const std::int32_t day = herd::IsoDay(text)) {
        const herd::TResult<core::TDateTime> general = herd::ReadAnyDate(text, input, kClock, nullptr);
        Require(general && *general == day, "the ISO form read at once gives another day than the general reading",
                text);
    }
    if (date) {
        Require(*date == std::floor(*date) && *date >= 1 && *date <= kLastOfYear9999,
                "accepted as no whole day of the years 1 to 9999", text);
        const herd::TResult<core::TDateTime> iso = herd::ReadDate(herd::IsoDate(*date), input, kClock);
        Require(iso && *iso == *date, "its ISO text reads as another day", text);
        herd::TDateInput relaxed = input;
        relaxed.OrderGiven = true;
        const herd::TResult<core::TDateTime> again = herd::ReadDate(text, relaxed, kClock);
        Require(again && *again == *date, "--date-order of the same order reads another day", text);
        return 0;
    }
    const herd::TError &error = date.Errors().front();
    const std::string quoted = "'" + std::string(core::TrimBlanks(text)) + "' ";
    Require(date.Errors().size() == 1 && error.Kind == herd::TErrorKind::Data, "rejected as no single Data error",
            text);
    Require(error.Message == "empty" || error.Message.starts_with(quoted + "is not a"), "rejected with another message",
            text);
    if (!error.WholeFile) {
        Require(error.Message == "empty" || error.Message == quoted + "is not a valid date",
                "an error of the row with another message", text);
        return 0;
    }
    const std::size_t named = error.Message.find("--date-order ");
    Require(named != std::string::npos, "an error of the whole file names no --date-order", text);
    herd::TDateInput fixed = input;
    fixed.Order = *herd::DateOrderNamed(std::string_view(error.Message).substr(named + 13, 3));
    fixed.OrderGiven = true;
    Require(fixed.Order != input.Order && herd::ReadDate(text, fixed, kClock).Ok(),
            "the --date-order named does not read the text", text);
    return 0;
}
