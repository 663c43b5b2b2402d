#include "gestation_table.h"

#include "date_text.h"
#include "text.h"

#include <stdexcept>

namespace tovanel::core {

namespace {

constexpr bool RowsWellFormed() {
    for (const TAnimal &a : kAnimalRows)
        if (a.Name.empty() || a.Name.size() > 22 || a.MinDays < 15 || a.MinDays > a.MaxDays || a.MaxDays > 650)
            return false;
    return true;
}
static_assert(RowsWellFormed(), "every row: a name of 1..22 characters, 15 <= MinDays <= MaxDays <= 650");

static_assert(FarmWordsFindRows(kFarmWords), "every farm word: rows of the table, and no name of it");

// Compares ignoring A-Z's case, as breed and row names are matched.
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// A breed must take a row the table has, and not a cattle row (those are breeds
// themselves); a breed that was a name of the table or a farm word would never
// be looked up, and an entry twice would be a slip.
constexpr bool BreedsTakeRows() {
    for (const TBreedName &b : kBreeds) {
        bool found = false;
        for (const TAnimal &a : kAnimalRows) {
            found = found || a.Name == b.Row;
            if (SameIgnoringCase(a.Name, b.Breed))
                return false;
        }
        if (!found || FarmRowMatches(b.Row, "* Cattle"))
            return false;
        for (const TFarmWord &w : kFarmWords)
            if (SameIgnoringCase(w.Word, b.Breed) || SameIgnoringCase(w.Plural, b.Breed))
                return false;
        for (const TBreedName &other : kBreeds)
            if (&other != &b && SameIgnoringCase(other.Breed, b.Breed) && other.Row == b.Row)
                return false;
        for (const std::string_view none : kNoBreedWords)
            if (SameIgnoringCase(none, b.Breed))
                return false;
    }
    return true;
}
static_assert(BreedsTakeRows(), "every breed: a row of the table, no cattle row, no name or farm word, once");

} // namespace

std::array<TAnimal, AnimalCount> Animals{};

void InitAnimals() {
    for (std::size_t i = 0; i < std::size(kAnimalRows); ++i) {
        Animals[i].Name = kAnimalRows[i].Name;
        Animals[i].MinDays = kAnimalRows[i].MinDays;
        Animals[i].MaxDays = kAnimalRows[i].MaxDays;
    }
}

TBirthingRange BirthingRange(TDateTime base, int position, const TDateSettings &settings) {
    if (position < 0 || position >= AnimalCount)
        throw std::out_of_range("BirthingRange: table position " + std::to_string(position) + " outside 0.." +
                                std::to_string(AnimalCount - 1));
    const TAnimal &animal = Animals[static_cast<std::size_t>(position)];
    return {DateToText(base + animal.MinDays, settings), DateToText(base + animal.MaxDays, settings)};
}

} // namespace tovanel::core
