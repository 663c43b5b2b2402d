// The [intl] INI reader and the locale-format derivation on arbitrary bytes,
// each alone and overlaid as start-up does: every result gives settings whose
// separator can stand between the date field's digits and whose texts read
// back as the days they were written from.
#include "core/date_text.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace tovanel::core;
using tovanel::fuzz::Require;

const TClock kClock = [] { return TCivilDate{2024, 3, 5}; };

void RequireUsable(const TDateSettings &settings, std::string_view input) {
    const char s = settings.Separator;
    Require(s > ' ' && s <= '~' && !(s >= '0' && s <= '9') && s != '_', "separator not printable, or a digit or _",
            input);
    for (std::int32_t day :
         {*DayNumber(100, 1, 1), *DayNumber(2000, 2, 29), *DayNumber(2024, 12, 13), *DayNumber(9999, 12, 31)}) {
        try {
            Require(DateFromText(DateToText(day, settings), settings, kClock) == day, "text reads as another day",
                    input);
        } catch (const EConvertError &) {
            Require(false, "written text does not read back", input);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const TIntlValues fromLocale = IntlFromCFormat(bytes);
    const TIntlValues fromIni = IntlFromIni(bytes);
    for (const TIntlValues &intl : {fromLocale, fromIni, Overlay(fromLocale, fromIni)})
        RequireUsable(SettingsFromIntl(intl), bytes);
    return 0;
}
