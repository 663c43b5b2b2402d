// A breeding's due window in words, as the companion's due line and the page say it.
#pragma once

#include "core/date_settings.h"
#include "core/due_window.h"
#include "herd/breeding.h"

#include <string>

namespace tovanel::herd {

// "Cat: due 03/15/2005 to 03/24/2005, in 12 to 21 days", with the window's date
// texts; one date when both are the same day; then StatusText's words.
std::string DueText(const TBreeding &breeding, const core::TDateSettings &settings);

// Where the breeding stands, in words: "in 12 to 21 days", "due now", "9 to 10 days ago",
// "overdue by 4 days", "born 03/12/2026, 2 days early" ("3 days late", "in the window").
std::string StatusText(const core::TDueWindow &window, const core::TDateSettings &settings);

// The status in a word or two, as a narrow column or a legend shows it: "upcoming",
// "due now", "past", "born", "overdue".
const char *StatusWord(core::TDueStatus status);

} // namespace tovanel::herd
