#include "core/gestation_table.h"
#include "herd/species_match.h"

#include <gtest/gtest.h>

#include <set>

namespace tovanel::herd {
namespace {

const std::string kCattle = "'Angus Cattle', 'Ayrshire Cattle', 'Brown Swiss Cattle', 'Charolais Cattle', "
                            "'Guernsey Cattle', 'Hereford Cattle', 'Holstein Cattle', 'Jersey Cattle', "
                            "'Shorthorn Cattle', 'Simmental Cattle'; name the breed";
const std::string kHorses = "'Horse, heavy', 'Horse, light'; name the breed";
const std::string kGoatOrRabbit = "'Goat', 'Rabbit'; name the species";

// The words breeders use, and words of the names: each finds its row, or says which rows to choose from.
TEST(FindSpecies, FarmWordsAndWordsOfNames) {
    core::InitAnimals();
    const TSpeciesTable table;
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
        {"\u00A0guinea\u3000\u200Bpig\uFEFF", "Guinea Pig"}, // blanks of other kinds, as pasted
        {"\u2009EWES\u00A0", "Sheep"},
        {"Pi\u200Dg", "'Pi\u200Dg' has an invisible character, U+200D, that no name has; type the name anew"},
        {"suffolk", "Sheep"}, // a breed of the core's list
        {"Quarter Horse", "Horse, light"},
        {"Hampshire", "ambiguous breed 'Hampshire': 'Sheep', 'Pig'; name the species"},
    };
    std::set<std::string> texts;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        ASSERT_TRUE(texts.insert(row.text).second) << "duplicate row";
        const TResult<int> found = FindSpecies(table, row.text);
        EXPECT_EQ(found ? table[*found].Name : found.Errors().front().Message, row.found);
    }
}

// A farm's rows are found as the built-in ones are, a whole name first; a farm
// word finds the farm's breeds of its species too, so that it names no row alone.
TEST(FindSpecies, FarmRows) {
    core::InitAnimals();
    TSpeciesTable table;
    for (const char *name :
         {"Boer Goat", "wagyu cattle", "Kunekune Pig", "horse, pony", "Goatee", "holstein CATTLE", "Sheep, Merino"})
        ASSERT_TRUE(table.Put({name, 100, 110, {}, {}, {}, "farm.csv:2", "the species table farm.csv:2"}));
    const struct {
        std::string text, found;
    } rows[] = {
        {"boer goat", "Boer Goat"},
        {" BOER GOAT ", "Boer Goat"},
        {"boer", "Boer Goat"},
        {"goat", "Goat"}, // a whole name
        {"goa", "ambiguous species 'goa': 'Goat', 'Goatee'"},
        {"nanny", "'nanny' is one of 2 goat breeds: 'Goat', 'Boer Goat'; name the breed"},
        {"does", "'does' is one of 3 species: 'Goat', 'Rabbit', 'Boer Goat'; name the species"},
        {"sow", "'sow' is one of 2 pig breeds: 'Pig', 'Kunekune Pig'; name the breed"},
        {"guinea pig", "Guinea Pig"},
        {"ewe", "'ewe' is one of 2 sheep breeds: 'Sheep', 'Sheep, Merino'; name the breed"},
        {"wagyu", "wagyu cattle"},
        {"cow", "'cow' is one of 11 cattle breeds: " + kCattle.substr(0, kCattle.find(";")) +
                    ", 'wagyu cattle'; name the breed"},
        {"mare", "'mare' is one of 3 horse breeds: 'Horse, heavy', 'Horse, light', 'horse, pony'; name the breed"},
        {"holstein cattle", "Holstein Cattle"}, // replaced, under its name as the built-in table writes it
        {"boer gaot", "unknown species 'boer gaot'; closest: 'Boer Goat'"},
        {"zebu", "unknown species 'zebu'; 'tovanel-cli species' lists all 61"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const TResult<int> found = FindSpecies(table, row.text);
        EXPECT_EQ(found ? table[*found].Name : found.Errors().front().Message, row.found);
    }
    EXPECT_EQ(table[*FindSpecies(table, "holstein")].Shortest, 100);
    EXPECT_EQ(table[*FindSpecies(table, "holstein")].Position, 28);
}

// A farm's row named by a farm word is what the word means, in the singular and
// the plural; the other words of its species list it beside the built-in rows,
// as the farm's sows may farrow on other days than its gilts.
TEST(FindSpecies, RowsNamedByFarmWords) {
    core::InitAnimals();
    TSpeciesTable table;
    for (const char *name : {"Ewe", "Sows", "Cattle", "Nanny"})
        ASSERT_TRUE(table.Put({name, 100, 110, {}, {}, {}, "farm.csv:2", "the species table farm.csv:2"}));
    ASSERT_TRUE(table.Put({"ewes", 101, 111, {}, {}, {}, "farm.csv:3", "the species table farm.csv:3"}));
    const struct {
        std::string text, found;
    } rows[] = {
        {"ewe", "Ewe"},
        {" EWES ", "Ewe"},
        {"sow", "Sows"},
        {"Sows", "Sows"},
        {"cattle", "Cattle"},
        {"nannies", "Nanny"},
        {"sheep", "Sheep"}, // a whole name
        {"pig", "Pig"},
        {"gilt", "'gilt' is one of 2 rows: 'Pig', 'Sows'; name the row, or give 'gilt' a row of its own in the "
                 "species table"},
        {"rams", "'rams' is one of 2 rows: 'Sheep', 'Ewe'; name the row, or give 'rams' a row of its own in the "
                 "species table"},
        {"heifer", "'heifer' is one of 11 rows: " + kCattle.substr(0, kCattle.find(";")) +
                       ", 'Cattle'; name the row, or give 'heifer' a row of its own in the species table"},
        {"doe", "'doe' is one of 3 rows: 'Goat', 'Rabbit', 'Nanny'; name the row, or give 'doe' a row of its own in "
                "the species table"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const TResult<int> found = FindSpecies(table, row.text);
        EXPECT_EQ(found ? table[*found].Name : found.Errors().front().Message, row.found);
    }
    EXPECT_EQ(table.Count(), core::AnimalCount + 4); // "ewes" replaced Ewe
    EXPECT_EQ(table[*FindSpecies(table, "ewe")].Shortest, 101);
}

} // namespace
} // namespace tovanel::herd

namespace tovanel::herd {
namespace {

// A species cell and a breed cell read together, of the built-in table and of a farm's rows.
TEST(FindSpeciesOfBreed, Pairs) {
    core::InitAnimals();
    TSpeciesTable table;
    // A breed that takes Sheep's figures, and one of its own.
    TSpecies suffolk{"Suffolk", 147, 147, {}, {}, {}, "farm.csv:2", "the species table farm.csv:2"};
    suffolk.Like = "Sheep";
    ASSERT_TRUE(table.Put(suffolk));
    ASSERT_TRUE(table.Put({"Wagyu", 285, 290, {}, {}, {}, "farm.csv:3", "the species table farm.csv:3"}));
    const std::string cattle = "'Angus Cattle', 'Ayrshire Cattle', 'Brown Swiss Cattle', 'Charolais Cattle', "
                               "'Guernsey Cattle', 'Hereford Cattle', 'Holstein Cattle', 'Jersey Cattle', "
                               "'Shorthorn Cattle', 'Simmental Cattle'";
    const struct {
        std::string species, breed, found; // found: the row's name, or the error
    } rows[] = {
        {"Cow", "Holstein", "Holstein Cattle"},
        {"heifers", "brown swiss", "Brown Swiss Cattle"},
        {"Cattle", "Angus Cattle", "Angus Cattle"},
        {"Ewe", "Suffolk", "Suffolk"}, // the farm's row of the breed
        {"Ewe", "Texel", "Sheep"},
        {"Ewe", "North Country Mule", "Sheep"}, // any breed of a species of one row
        {"Sow", "Duroc", "Pig"},
        {"Sow", "Hampshire", "Pig"}, // a breed of sheep and of pigs
        {"Ewe", "Hampshire", "Sheep"},
        {"Mare", "Quarter Horse", "Horse, light"},
        {"Mare", "Shire", "Horse, heavy"},
        {"Mare", "heavy", "Horse, heavy"},
        {"Doe", "Boer", "Goat"},
        {"Doe", "New Zealand White", "Rabbit"},
        {"", "Holstein", "Holstein Cattle"},
        {"", "Texel", "Sheep"},
        {"", "Hampshire", "ambiguous breed 'Hampshire': 'Sheep', 'Pig'; name the species"},
        {"Sheep", "", "Sheep"},
        {"Ewe", "Crossbred", "Sheep"},
        {"Ewe", "cross-bred", "Sheep"},
        {"Sheep", "unknown", "Sheep"},
        {"Cow", "Wagyu", "Wagyu"}, // the farm's own row, its species not known
        // Contradictions.
        {"Sheep", "Holstein",
         "'Holstein' is a breed of 'Holstein Cattle', not of 'Sheep'; one of the two columns "
         "is wrong"},
        {"Sow", "Suffolk", "'Suffolk' is a breed of 'Suffolk', 'Sheep', not of 'Sow'; one of the two columns is wrong"},
        {"Mare", "Duroc", "'Duroc' is a breed of 'Pig', not of 'Mare'; one of the two columns is wrong"},
        // No breed to tell the rows apart, and a breed that none of them is.
        {"Cow", "cross", "'Cow' is one of 10 cattle breeds: " + cattle + "; name the breed"},
        {"Doe", "", "'Doe' is one of 2 species: 'Goat', 'Rabbit'; name the species"},
        {"Doe", "Angora",
         "ambiguous breed 'Angora' of 'Doe': 'Goat', 'Rabbit'; write the row meant in the breed column"},
        {"Cow", "Dexter",
         "the table has no breed 'Dexter' of 'Cow' (its rows: " + cattle +
             "); give 'Dexter' a row in the species table, with its own figures or like the row the farm "
             "counts it as, or write that row in the breed column"},
        {"Mare", "Fjord",
         "the table has no breed 'Fjord' of 'Mare' (its rows: 'Horse, heavy', 'Horse, light'); give 'Fjord' a row in "
         "the species table, with its own figures or like the row the farm counts it as, or write that row in the "
         "breed column"},
        {"Cw", "Holstein", "unknown species 'Cw'; closest: 'Cat', 'Camel', 'Charolais Cattle'"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.species + " + " + row.breed);
        const TResult<int> found = FindSpeciesOfBreed(table, row.species, row.breed);
        EXPECT_EQ(found ? table[*found].Name : found.Errors().front().Message, row.found);
    }
}

} // namespace
} // namespace tovanel::herd
