/*
 * Puts a breeding's due window into translated words: a full line with species, dates and status,
 * the status phrase alone, or a single status word. DueText builds its line around StatusText,
 * which picks the phrase by the window's status and takes its day counts from the window as
 * already worked out. Those counts are negative for days gone by, so the phrases for the past
 * negate them before printing.
 */
#include "herd/due_text.h"

#include "core/date_text.h"
#include "herd/language_words.h"
#include "lang/message.h"

namespace tovanel::herd {

using lang::Format;
using lang::Tr;
using lang::TrN;

namespace {

// For TrN's choice of plural form. Callers turn past days positive first, as a negative count
// would wrap to a huge one.
std::uint64_t Count(std::int64_t days) { return static_cast<std::uint64_t>(days); }

} // namespace

// Species must be set, as it is dereferenced unchecked. A window of a single day is written as one
// date, not as a span.
std::string DueText(const TBreeding &breeding, const core::TDateSettings &settings) {
    const core::TDueWindow &w = breeding.Window;
    const std::string earliest = core::DateToText(w.Earliest, settings);
    const std::string status = StatusText(w, settings);
    if (w.Latest == w.Earliest)
        return Format(Tr("%s: due %s, %s"), ShownName(*breeding.Species), earliest, status);
    return Format(Tr("%s: due %s to %s, %s"), ShownName(*breeding.Species), earliest,
                  core::DateToText(w.Latest, settings), status);
}

std::string StatusText(const core::TDueWindow &w, const core::TDateSettings &settings) {
    switch (w.Status) {
    case core::TDueStatus::Upcoming:
        // A span's form follows its larger end, as "22 to 31 days" does.
        if (w.DaysToEarliest == w.DaysToLatest)
            return Format(TrN("in %d day", "in %d days", Count(w.DaysToLatest)), w.DaysToLatest);
        return Format(TrN("in %d to %d days", "in %d to %d days", Count(w.DaysToLatest)), w.DaysToEarliest,
                      w.DaysToLatest);
    case core::TDueStatus::Due: return Tr("due now");
    case core::TDueStatus::Past:
        if (w.DaysToEarliest == w.DaysToLatest)
            return Format(TrN("%d day ago", "%d days ago", Count(-w.DaysToLatest)), -w.DaysToLatest);
        // The earliest day lies further back, so the ends swap to put the smaller number first:
        // -31 and -22 give "22 to 31 days ago", with the plural form of 31.
        return Format(TrN("%d to %d days ago", "%d to %d days ago", Count(-w.DaysToEarliest)), -w.DaysToLatest,
                      -w.DaysToEarliest);
    case core::TDueStatus::Overdue:
        // Counted from the window's last day.
        return Format(TrN("overdue by %d day", "overdue by %d days", Count(-w.DaysToLatest)), -w.DaysToLatest);
    case core::TDueStatus::Born: {
        // Status Born requires Born to hold a date.
        const std::string born = core::DateToText(*w.Born, settings);
        // The sign only chooses between early and late: -3 prints as "3 days early", and 0 means
        // inside the window.
        const std::int64_t days = w.BornAfterWindow < 0 ? -w.BornAfterWindow : w.BornAfterWindow;
        if (w.BornAfterWindow < 0)
            return Format(TrN("born %s, %d day early", "born %s, %d days early", Count(days)), born, days);
        if (w.BornAfterWindow > 0)
            return Format(TrN("born %s, %d day late", "born %s, %d days late", Count(days)), born, days);
        return Format(Tr("born %s, in the window"), born);
    }
    }
    // For a value outside the enumeration; the switch has no default.
    return "";
}

const char *StatusWord(core::TDueStatus status) {
    switch (status) {
    case core::TDueStatus::Upcoming: return lang::TrC("status", "upcoming");
    // The "status" context lets this be translated apart from the same words in StatusText.
    case core::TDueStatus::Due: return lang::TrC("status", "due now");
    case core::TDueStatus::Past: return lang::TrC("status", "past");
    case core::TDueStatus::Born: return lang::TrC("status", "born");
    case core::TDueStatus::Overdue: return lang::TrC("status", "overdue");
    }
    return "";
}

} // namespace tovanel::herd
