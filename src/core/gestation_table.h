// The built-in gestation table and the birthing range it gives a breeding date.
#pragma once

#include "calendar.h"
#include "date_settings.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace tovanel::core {

// One species or breed with its shortest and longest gestation in whole days.
struct TAnimal {
    std::string_view Name; // at most 22 characters, plain ASCII
    std::int16_t MinDays = 0;
    std::int16_t MaxDays = 0;
};

// The built-in rows, in the order of the species list, as InitAnimals writes them.
inline constexpr TAnimal kAnimalRows[] = {
    {"African Rhinoceros", 420, 570},
    {"Angus Cattle", 281, 281},
    {"Ass", 365, 365},
    {"Ayrshire Cattle", 278, 278},
    {"Barbary Ape", 210, 210},
    {"Bison", 270, 270},
    {"Black Bear", 220, 220},
    {"Brown Bear", 180, 266},
    {"Brown Swiss Cattle", 290, 290},
    {"Cat", 59, 68},
    {"Camel", 370, 440},
    {"Charolais Cattle", 289, 289},
    {"Chinchilla", 105, 115},
    {"Coyote", 58, 65},
    {"Dog", 56, 68},
    {"Elephant", 650, 650},
    {"Ferret", 42, 42},
    {"Fox", 49, 55},
    {"Gerbil", 24, 26},
    {"Giraffe", 457, 457},
    {"Goat", 148, 156},
    {"Guernsey Cattle", 284, 284},
    {"Guinea Pig", 58, 75},
    {"Hamster", 15, 18},
    {"Hereford Cattle", 285, 285},
    {"Hippopotamus", 225, 250},
    {"Horse, heavy", 333, 345},
    {"Horse, light", 330, 337},
    {"Holstein Cattle", 279, 279},
    {"Jersey Cattle", 279, 279},
    {"Llama", 342, 368},
    {"Leopard", 90, 105},
    {"Lion", 108, 108},
    {"Malay Sun Bear", 96, 96},
    {"Mink", 40, 75},
    {"Mouse", 19, 21},
    {"Musk Ox", 240, 240},
    {"Muskrat", 19, 42},
    {"Otter", 60, 70},
    {"Pig", 112, 115},
    {"Polar Bear", 195, 265},
    {"Porcupine-Old World", 112, 112},
    {"Porcupine-No. American", 205, 217},
    {"Rabbit", 30, 35},
    {"Raccoon", 63, 63},
    {"Rat", 21, 30},
    {"Shorthorn Cattle", 282, 282},
    {"Sheep", 148, 148},
    {"Simmental Cattle", 289, 289},
    {"Skunk", 59, 77},
    {"Tiger", 105, 113},
    {"Voles", 21, 21},
    {"Wolf", 60, 63},
    {"Woodchuck", 31, 32},
    {"Yak", 270, 300},
};

// The number of rows: the table's positions are 0 to AnimalCount - 1.
inline constexpr int AnimalCount = int(std::size(kAnimalRows));

// The table, in the order of the species list; empty until InitAnimals.
// Example: after InitAnimals(), Animals[9].Name == "Cat", Animals[9].MinDays == 59.
extern std::array<TAnimal, AnimalCount> Animals;

// Writes all AnimalCount rows, position 0 first. Example: Animals[AnimalCount - 1].Name == "Yak" afterwards.
void InitAnimals();

struct TBirthingRange {
    std::string Earliest;
    std::string Latest;
    friend bool operator==(const TBirthingRange &, const TBirthingRange &) = default;
};

// The base plus the shortest and the longest gestation of table position
// 0..AnimalCount - 1, as date texts; std::out_of_range for any other position.
// Example: BirthingRange(738950 /* 5 March 2024 */, 0, {}) == {"04/29/2025", "09/26/2025"}.
TBirthingRange BirthingRange(TDateTime base, int position, const TDateSettings &settings);

} // namespace tovanel::core
