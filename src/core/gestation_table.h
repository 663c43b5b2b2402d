// The built-in gestation table and the birthing range it gives a breeding date.
#pragma once

#include "calendar.h"
#include "date_settings.h"
#include "text.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <span>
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

// The words breeders use for their animals, with the rows they stand for. Each of
// Rows is a row's whole name, or with "*" at its start or end the end or the start
// of the names of several ("* Cattle": the ten cattle breeds). Words and plurals
// in lower case; the front ends that find a species by a typed name look here
// after the names themselves. Example: "ewe" stands for Sheep, "cow" for the cattle breeds.
struct TFarmWord {
    std::string_view Word, Plural;
    std::array<std::string_view, 2> Rows; // the second may be empty
};

inline constexpr TFarmWord kFarmWords[] = {
    {"cow", "cows", {"* Cattle"}},
    {"bull", "bulls", {"* Cattle"}},
    {"heifer", "heifers", {"* Cattle"}},
    {"steer", "steers", {"* Cattle"}},
    {"calf", "calves", {"* Cattle"}},
    {"cattle", "cattle", {"* Cattle"}},
    {"ewe", "ewes", {"Sheep"}},
    {"ram", "rams", {"Sheep"}},
    {"lamb", "lambs", {"Sheep"}},
    {"sow", "sows", {"Pig"}},
    {"gilt", "gilts", {"Pig"}},
    {"boar", "boars", {"Pig"}},
    {"hog", "hogs", {"Pig"}},
    {"swine", "swine", {"Pig"}},
    {"mare", "mares", {"Horse, *"}},
    {"stallion", "stallions", {"Horse, *"}},
    {"foal", "foals", {"Horse, *"}},
    {"bitch", "bitches", {"Dog"}},
    {"queen", "queens", {"Cat"}},
    {"donkey", "donkeys", {"Ass"}},
    {"jenny", "jennies", {"Ass"}},
    {"nanny", "nannies", {"Goat"}},
    {"billy", "billies", {"Goat"}},
    {"doe", "does", {"Goat", "Rabbit"}},
    {"buck", "bucks", {"Goat", "Rabbit"}},
};

// True when a row's name is one that an entry of TFarmWord::Rows stands for.
// Example: FarmRowMatches("Angus Cattle", "* Cattle") == true, FarmRowMatches("Guinea Pig", "Pig") == false.
constexpr bool FarmRowMatches(std::string_view name, std::string_view rows) {
    if (rows.starts_with('*'))
        return name.ends_with(rows.substr(1));
    if (rows.ends_with('*'))
        return name.starts_with(rows.substr(0, rows.size() - 1));
    return !rows.empty() && name == rows;
}

// True when every word stands for rows of the table and is no name of it: one
// that stood for no row would find nothing, and one that is a name of the table
// would never be looked up.
constexpr bool FarmWordsFindRows(std::span<const TFarmWord> words) {
    for (const TFarmWord &w : words) {
        for (std::size_t i = 0; i < w.Rows.size(); ++i) {
            bool found = i > 0 && w.Rows[i].empty();
            for (const TAnimal &a : kAnimalRows)
                found = found || FarmRowMatches(a.Name, w.Rows[i]);
            if (!found)
                return false;
        }
        for (const TAnimal &a : kAnimalRows)
            for (const std::string_view word : {w.Word, w.Plural}) {
                bool same = a.Name.size() == word.size();
                for (std::size_t i = 0; same && i < word.size(); ++i)
                    same = AsciiLower(a.Name[i]) == word[i];
                if (same)
                    return false;
            }
    }
    return true;
}

// Well-known breeds of the species the table holds one row for, and of the two
// horse types, each with the row its animals take: a herd's breed column names
// the row within its species column's ("Ewe" + "Suffolk" is Sheep, "Mare" +
// "Shire" is Horse, heavy). The table's cattle rows are breeds with figures of
// their own, so no cattle breed is here: one the table lacks is never another's.
// A breed of two species (Hampshire sheep and pigs) has an entry for each.
struct TBreedName {
    std::string_view Breed; // as breeders write it; matched ignoring case
    std::string_view Row;   // a row's whole name
};

inline constexpr TBreedName kBreeds[] = {
    // Sheep
    {"Suffolk", "Sheep"},
    {"Texel", "Sheep"},
    {"Cheviot", "Sheep"},
    {"Dorset", "Sheep"},
    {"Hampshire", "Sheep"},
    {"Merino", "Sheep"},
    {"Romney", "Sheep"},
    {"Border Leicester", "Sheep"},
    {"Bluefaced Leicester", "Sheep"},
    {"Scottish Blackface", "Sheep"},
    {"Blackface", "Sheep"},
    {"Swaledale", "Sheep"},
    {"Jacob", "Sheep"},
    {"Shropshire", "Sheep"},
    {"Southdown", "Sheep"},
    {"Katahdin", "Sheep"},
    {"Dorper", "Sheep"},
    {"Rambouillet", "Sheep"},
    {"Corriedale", "Sheep"},
    {"Lincoln", "Sheep"},
    {"Herdwick", "Sheep"},
    {"Charollais", "Sheep"},
    {"Zwartbles", "Sheep"},
    {"Lleyn", "Sheep"},
    {"Welsh Mountain", "Sheep"},
    {"Beltex", "Sheep"},
    {"Romanov", "Sheep"},
    {"East Friesian", "Sheep"},
    // Goats
    {"Boer", "Goat"},
    {"Nubian", "Goat"},
    {"Anglo-Nubian", "Goat"},
    {"Saanen", "Goat"},
    {"Alpine", "Goat"},
    {"Toggenburg", "Goat"},
    {"LaMancha", "Goat"},
    {"Nigerian Dwarf", "Goat"},
    {"Pygmy", "Goat"},
    {"Angora", "Goat"},
    {"Kiko", "Goat"},
    {"Oberhasli", "Goat"},
    {"Golden Guernsey", "Goat"},
    {"Cashmere", "Goat"},
    {"Myotonic", "Goat"},
    // Pigs
    {"Duroc", "Pig"},
    {"Large White", "Pig"},
    {"Landrace", "Pig"},
    {"Berkshire", "Pig"},
    {"Hampshire", "Pig"},
    {"Yorkshire", "Pig"},
    {"Tamworth", "Pig"},
    {"Gloucestershire Old Spot", "Pig"},
    {"Large Black", "Pig"},
    {"Saddleback", "Pig"},
    {"Pietrain", "Pig"},
    {"Chester White", "Pig"},
    {"Poland China", "Pig"},
    {"Mangalica", "Pig"},
    {"Kunekune", "Pig"},
    {"Meishan", "Pig"},
    // Horses
    {"Shire", "Horse, heavy"},
    {"Clydesdale", "Horse, heavy"},
    {"Percheron", "Horse, heavy"},
    {"Belgian", "Horse, heavy"},
    {"Suffolk Punch", "Horse, heavy"},
    {"Ardennes", "Horse, heavy"},
    {"Quarter Horse", "Horse, light"},
    {"Thoroughbred", "Horse, light"},
    {"Arabian", "Horse, light"},
    {"Arab", "Horse, light"},
    {"Appaloosa", "Horse, light"},
    {"Paint", "Horse, light"},
    {"Standardbred", "Horse, light"},
    {"Morgan", "Horse, light"},
    {"Tennessee Walker", "Horse, light"},
    {"Mustang", "Horse, light"},
    {"Hanoverian", "Horse, light"},
    {"Trakehner", "Horse, light"},
    {"Andalusian", "Horse, light"},
    {"Lipizzaner", "Horse, light"},
    // Dogs
    {"Labrador Retriever", "Dog"},
    {"Labrador", "Dog"},
    {"German Shepherd", "Dog"},
    {"Border Collie", "Dog"},
    {"Golden Retriever", "Dog"},
    {"Beagle", "Dog"},
    {"Kelpie", "Dog"},
    {"Australian Shepherd", "Dog"},
    {"Jack Russell Terrier", "Dog"},
    {"Poodle", "Dog"},
    {"Dachshund", "Dog"},
    {"Rottweiler", "Dog"},
    {"Boxer", "Dog"},
    {"Great Pyrenees", "Dog"},
    {"Anatolian Shepherd", "Dog"},
    {"Maremma", "Dog"},
    {"Springer Spaniel", "Dog"},
    {"Cocker Spaniel", "Dog"},
    // Cats
    {"Siamese", "Cat"},
    {"Persian", "Cat"},
    {"Maine Coon", "Cat"},
    {"British Shorthair", "Cat"},
    {"Ragdoll", "Cat"},
    {"Bengal", "Cat"},
    {"Burmese", "Cat"},
    {"Abyssinian", "Cat"},
    {"Domestic Shorthair", "Cat"},
    {"Domestic Longhair", "Cat"},
    // Rabbits
    {"New Zealand White", "Rabbit"},
    {"New Zealand", "Rabbit"},
    {"Californian", "Rabbit"},
    {"Flemish Giant", "Rabbit"},
    {"Rex", "Rabbit"},
    {"Dutch", "Rabbit"},
    {"Mini Lop", "Rabbit"},
    {"Holland Lop", "Rabbit"},
    {"Lionhead", "Rabbit"},
    {"Netherland Dwarf", "Rabbit"},
    {"Angora", "Rabbit"},
    {"Satin", "Rabbit"},
};

// The words a breed column holds for no breed in particular: the species column alone
// gives the row, when it names one.
inline constexpr std::string_view kNoBreedWords[] = {"cross", "crossbred",   "cross-bred", "crossbreed",
                                                     "mixed", "mixed breed", "unknown"};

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
