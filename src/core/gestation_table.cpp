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
