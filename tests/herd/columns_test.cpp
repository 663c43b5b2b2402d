#include "herd/columns.h"

#include <gtest/gtest.h>

namespace tovanel::herd {
namespace {

// The farm's own words for each column, in the forms spreadsheets give them, and
// the words that look like a role's but are not: the animal's own birth, the output's columns.
TEST(RoleOfHeader, FarmWords) {
    const struct {
        const char *name;
        std::optional<TRole> role;
    } rows[] = {
        {"Tag", kId},
        {"Ear Tag", kId},
        {"EarTag", kId},
        {"EID", kId},
        {"Number", kId},
        {"ID", kId},
        {"Name", kAnimal},
        {"Species", kSpecies},
        {"Breed", kBreed},
        {"Date Bred", kBred},
        {"Date Served", kBred},
        {"AI Date", kBred},
        {"Insemination Date", kBred},
        {"Ram In", kBred},
        {"bull_in", kBred},
        {"Exposure Start", kBred},
        {"Ram Out", kUntil},
        {"Tup Out", kUntil},
        {"Boar-Out", kUntil},
        {"Stallion Out", kUntil},
        {"Exposure End", kUntil},
        {"Calved", kBorn},
        {"Date Calved", kBorn},
        {"Lambing Date", kBorn},
        {"Kidding Date", kBorn},
        {"Farrowing Date", kBorn},
        {"Foaling Date", kBorn},
        {"Whelping Date", kBorn},
        {"Kindling Date", kBorn},
        {"Birth Date", std::nullopt},
        {"Date of Birth", std::nullopt},
        {"DOB", std::nullopt},
        {"Date Born", std::nullopt},
        {"Sire", std::nullopt},
        {"earliest", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RoleOfHeader(row.name), row.role);
    }
    // A language's own words beside these.
    const THeaderWord german[] = {{"Belegt", kBred}};
    EXPECT_EQ(RoleOfHeader("belegt", german), kBred);
    EXPECT_EQ(RoleOfHeader("belegt"), std::nullopt);
}

} // namespace
} // namespace tovanel::herd
