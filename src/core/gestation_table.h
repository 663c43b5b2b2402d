// The built-in gestation table and the birthing range it gives a breeding date.
#pragma once

#include "calendar.h"
#include "date_settings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovanel::core {

// One species or breed with its shortest and longest gestation in whole days.
struct TAnimal {
    std::string_view Name; // at most 22 characters, plain ASCII
    std::int16_t MinDays = 0;
    std::int16_t MaxDays = 0;
};

inline constexpr int AnimalCount = 55;

// The table, in the order of the species list; empty until InitAnimals.
// Example: after InitAnimals(), Animals[9].Name == "Cat", Animals[9].MinDays == 59.
extern std::array<TAnimal, AnimalCount> Animals;

// Writes all 55 rows, position 0 first. Example: Animals[54].Name == "Yak" afterwards.
void InitAnimals();

struct TBirthingRange {
    std::string Earliest;
    std::string Latest;
    friend bool operator==(const TBirthingRange &, const TBirthingRange &) = default;
};

// The base plus the shortest and the longest gestation of table position
// 0..54, as date texts; std::out_of_range for any other position.
// Example: BirthingRange(738950 /* 5 March 2024 */, 0, {}) == {"04/29/2025", "09/26/2025"}.
TBirthingRange BirthingRange(TDateTime base, int position, const TDateSettings &settings);

} // namespace tovanel::core
