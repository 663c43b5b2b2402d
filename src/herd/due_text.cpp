#include "herd/due_text.h"

#include "core/date_text.h"

namespace tovanel::herd {

namespace {

std::string Days(std::int64_t first, std::int64_t last) {
    const std::string unit = last == 1 ? " day" : " days";
    return first == last ? std::to_string(first) + unit : std::to_string(first) + " to " + std::to_string(last) + unit;
}

} // namespace

std::string DueText(const TBreeding &breeding, const core::TDateSettings &settings) {
    const core::TDueWindow &w = breeding.Window;
    std::string text(breeding.Species->Name);
    text += ": due " + core::DateToText(w.Earliest, settings);
    if (w.Latest != w.Earliest)
        text += " to " + core::DateToText(w.Latest, settings);
    return text + ", " + StatusText(w, settings);
}

std::string StatusText(const core::TDueWindow &w, const core::TDateSettings &settings) {
    switch (w.Status) {
    case core::TDueStatus::Upcoming: return "in " + Days(w.DaysToEarliest, w.DaysToLatest);
    case core::TDueStatus::Due: return "due now";
    case core::TDueStatus::Past: return Days(-w.DaysToLatest, -w.DaysToEarliest) + " ago";
    case core::TDueStatus::Overdue: return "overdue by " + Days(-w.DaysToLatest, -w.DaysToLatest);
    case core::TDueStatus::Born:
        return "born " + core::DateToText(*w.Born, settings) + ", " +
               (w.BornAfterWindow < 0   ? Days(-w.BornAfterWindow, -w.BornAfterWindow) + " early"
                : w.BornAfterWindow > 0 ? Days(w.BornAfterWindow, w.BornAfterWindow) + " late"
                                        : std::string("in the window"));
    }
    return "";
}

} // namespace tovanel::herd
