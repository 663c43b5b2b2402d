#include "breeding.h"

#include "core/gestation_table.h"
#include "date_input.h"

namespace tovanel::cli {

namespace {

constexpr std::size_t kMaxRememberedNames = 256;

// The day after 31 December 9999, the first a calendar file cannot hold.
const core::TDateTime kCalendarEnd = *core::DayNumber(9999, 12, 31) + 1;

std::string Days(std::int64_t first, std::int64_t last) {
    const std::string unit = last == 1 ? " day" : " days";
    return first == last ? std::to_string(first) + unit : std::to_string(first) + " to " + std::to_string(last) + unit;
}

} // namespace

TBreedingReader::TBreedingReader(core::TDateSettings settings, core::TDateTime today)
    : settings_(settings), today_(today),
      clock_([today] { return core::CivilDate(static_cast<std::int64_t>(today)); }) {}

const TSpeciesMatch &TBreedingReader::Species(std::string_view text) {
    if (const auto found = species_.find(text); found != species_.end())
        return found->second;
    if (species_.size() >= kMaxRememberedNames)
        return unremembered_ = FindSpecies(text);
    return species_.emplace(std::string(text), FindSpecies(text)).first->second;
}

bool TBreedingReader::Read(const TBreedingText &text, bool forCalendar, TBreeding &breeding,
                           std::vector<TFieldError> &errors) {
    const std::size_t before = errors.size();
    const TSpeciesMatch &species = Species(text.Species);
    if (!species.Error.empty())
        errors.push_back({TBreedingField::Species, species.Error});
    const TDateInput bred = ReadDate(text.Bred, settings_, clock_);
    if (!bred.Date)
        errors.push_back({TBreedingField::Bred, bred.Error});
    std::optional<core::TDateTime> until;
    const bool hasUntil = text.Until.find_first_not_of(" \t") != std::string_view::npos;
    if (hasUntil) {
        const TDateInput last = ReadDate(text.Until, settings_, clock_);
        if (!last.Date)
            errors.push_back({TBreedingField::Until, last.Error});
        else if (bred.Date && *last.Date < *bred.Date)
            errors.push_back(
                {TBreedingField::Until, IsoDate(*last.Date) + " is before the breeding date " + IsoDate(*bred.Date)});
        until = last.Date;
    }
    if (errors.size() != before)
        return false;
    std::string_view animal = text.Animal; // blanks around it are no part of the name
    while (!animal.empty() && (animal.front() == ' ' || animal.front() == '\t'))
        animal.remove_prefix(1);
    while (!animal.empty() && (animal.back() == ' ' || animal.back() == '\t'))
        animal.remove_suffix(1);
    breeding.Animal = animal;
    breeding.Species = species.Position;
    breeding.Bred = *bred.Date;
    breeding.Until = until;
    breeding.Window = core::DueWindow(species.Position, *bred.Date, until, today_);
    if (forCalendar && breeding.Window.Latest + 1 > kCalendarEnd) {
        errors.push_back({TBreedingField::Bred, "the window ends " + IsoDate(breeding.Window.Latest) +
                                                    ", after 9999-12-31, which a calendar file cannot hold"});
        return false;
    }
    return true;
}

std::string DueText(const TBreeding &breeding, const core::TDateSettings &settings) {
    const core::TDueWindow &w = breeding.Window;
    std::string text(core::Animals[static_cast<std::size_t>(breeding.Species)].Name);
    text += ": due " + core::DateToText(w.Earliest, settings);
    if (w.Latest != w.Earliest)
        text += " to " + core::DateToText(w.Latest, settings);
    switch (w.Status) {
    case core::TDueStatus::Upcoming: return text + ", in " + Days(w.DaysToEarliest, w.DaysToLatest);
    case core::TDueStatus::Due: return text + ", due now";
    case core::TDueStatus::Past: return text + ", " + Days(-w.DaysToEarliest, -w.DaysToLatest) + " ago";
    }
    return text;
}

} // namespace tovanel::cli
