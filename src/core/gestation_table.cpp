#include "gestation_table.h"

#include "date_text.h"

#include <stdexcept>

namespace tovanel::core {

namespace {

constexpr std::array<TAnimal, AnimalCount> kTable{{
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
}};

constexpr bool RowsWellFormed() {
    for (const TAnimal &a : kTable)
        if (a.Name.empty() || a.Name.size() > 22 || a.MinDays < 15 || a.MinDays > a.MaxDays || a.MaxDays > 650)
            return false;
    return true;
}
static_assert(RowsWellFormed(), "every row: a name of 1..22 characters, 15 <= MinDays <= MaxDays <= 650");

} // namespace

std::array<TAnimal, AnimalCount> Animals{};

void InitAnimals() {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        Animals[i].Name = kTable[i].Name;
        Animals[i].MinDays = kTable[i].MinDays;
        Animals[i].MaxDays = kTable[i].MaxDays;
    }
}

TBirthingRange BirthingRange(TDateTime base, int position, const TDateSettings &settings) {
    if (position < 0 || position >= AnimalCount)
        throw std::out_of_range("BirthingRange: table position " + std::to_string(position) + " outside 0..54");
    const TAnimal &animal = Animals[static_cast<std::size_t>(position)];
    return {DateToText(base + animal.MinDays, settings), DateToText(base + animal.MaxDays, settings)};
}

} // namespace tovanel::core
