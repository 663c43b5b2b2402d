#include "cli/species_match.h"
#include "core/gestation_table.h"

#include <gtest/gtest.h>

#include <set>

namespace tovanel::cli {
namespace {

const std::string kCattle = "'Angus Cattle', 'Ayrshire Cattle', 'Brown Swiss Cattle', 'Charolais Cattle', "
                            "'Guernsey Cattle', 'Hereford Cattle', 'Holstein Cattle', 'Jersey Cattle', "
                            "'Shorthorn Cattle', 'Simmental Cattle'; name the breed";
const std::string kHorses = "'Horse, heavy', 'Horse, light'; name the breed";
const std::string kGoatOrRabbit = "'Goat', 'Rabbit'; name the species";

// The words breeders use, and words of the names: each finds its row, or says which rows to choose from.
TEST(FindSpecies, FarmWordsAndWordsOfNames) {
    core::InitAnimals();
    const struct {
        std::string text, found; // found: the row's name, or the error
    } rows[] = {
        {"cow", "'cow' is one of 10 cattle breeds: " + kCattle},
        {"Bulls", "'Bulls' is one of 10 cattle breeds: " + kCattle},
        {"heifer", "'heifer' is one of 10 cattle breeds: " + kCattle},
        {"steers", "'steers' is one of 10 cattle breeds: " + kCattle},
        {"calves", "'calves' is one of 10 cattle breeds: " + kCattle},
        {"cattle", "'cattle' is one of 10 cattle breeds: " + kCattle},
        {"ewe", "Sheep"},
        {" EWES ", "Sheep"},
        {"ram", "Sheep"},
        {"lambs", "Sheep"},
        {"sow", "Pig"},
        {"gilts", "Pig"},
        {"boar", "Pig"},
        {"hogs", "Pig"},
        {"swine", "Pig"},
        {"mare", "'mare' is one of 2 horse breeds: " + kHorses},
        {"stallions", "'stallions' is one of 2 horse breeds: " + kHorses},
        {"foal", "'foal' is one of 2 horse breeds: " + kHorses},
        {"bitches", "Dog"},
        {"queen", "Cat"},
        {"donkeys", "Ass"},
        {"jennies", "Ass"},
        {"nanny", "Goat"},
        {"billies", "Goat"},
        {"doe", "'doe' is one of 2 species: " + kGoatOrRabbit},
        {"bucks", "'bucks' is one of 2 species: " + kGoatOrRabbit},
        {"holstein", "Holstein Cattle"},
        {"angus", "Angus Cattle"},
        {"swiss", "Brown Swiss Cattle"},
        {"ox", "Musk Ox"},
        {"bear", "ambiguous species 'bear': 'Black Bear', 'Brown Bear', 'Malay Sun Bear', 'Polar Bear'"},
        {"pig", "Pig"},
        {"guinea pig", "Guinea Pig"},
    };
    std::set<std::string> texts;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        ASSERT_TRUE(texts.insert(row.text).second) << "duplicate row";
        const TResult<int> found = FindSpecies(row.text);
        EXPECT_EQ(found ? std::string(core::Animals[static_cast<std::size_t>(*found)].Name)
                        : found.Errors().front().Message,
                  row.found);
    }
}

} // namespace
} // namespace tovanel::cli
