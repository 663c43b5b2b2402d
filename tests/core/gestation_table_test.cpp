#include "core/date_text.h"
#include "core/gestation_table.h"
#include "test_clock.h"

#include <gtest/gtest.h>

namespace tovanel::core {
namespace {

using testing::Day;

class GestationTable : public ::testing::Test {
protected:
    void SetUp() override { InitAnimals(); }
};

TEST_F(GestationTable, RowsInListOrderNotAlphabetical) {
    EXPECT_EQ(Animals[0].Name, "African Rhinoceros");
    EXPECT_EQ(Animals[AnimalCount - 1].Name, "Yak");
    // Pairs the list shows out of alphabetical order: the first comes first.
    for (auto [first, second] : {std::pair{9, 10}, {27, 28}, {30, 31}, {41, 42}, {46, 47}})
        EXPECT_GT(Animals[first].Name, Animals[second].Name) << Animals[first].Name;
    EXPECT_EQ(Animals[9].Name, "Cat");
    EXPECT_EQ(Animals[10].Name, "Camel");
}

TEST_F(GestationTable, NamesKeptExactly) {
    EXPECT_EQ(Animals[26].Name, "Horse, heavy");
    EXPECT_EQ(Animals[27].Name, "Horse, light");
    EXPECT_EQ(Animals[41].Name, "Porcupine-Old World");
    EXPECT_EQ(Animals[42].Name, "Porcupine-No. American");
    EXPECT_EQ(Animals[42].Name.size(), 22u);
}

TEST_F(GestationTable, Counts) {
    int equal = 0;
    for (const TAnimal &a : Animals) {
        EXPECT_LE(15, a.MinDays) << a.Name;
        EXPECT_LE(a.MinDays, a.MaxDays) << a.Name;
        EXPECT_LE(a.MaxDays, 650) << a.Name;
        equal += a.MinDays == a.MaxDays;
    }
    EXPECT_EQ(equal, 24);
    EXPECT_EQ((std::pair{Animals[15].MinDays, Animals[15].MaxDays}), (std::pair<std::int16_t, std::int16_t>{650, 650}));
    EXPECT_EQ((std::pair{Animals[23].MinDays, Animals[23].MaxDays}), (std::pair<std::int16_t, std::int16_t>{15, 18}));
    EXPECT_EQ((std::pair{Animals[9].MinDays, Animals[9].MaxDays}), (std::pair<std::int16_t, std::int16_t>{59, 68}));
}

struct RangeCase {
    const char *name;
    std::int64_t base;
    int position;
    TDateSettings settings;
    TBirthingRange expected;
};

void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }

class BirthingRangeTest : public GestationTable, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(BirthingRangeTest, AddsShortestAndLongest) {
    const RangeCase &c = GetParam();
    EXPECT_EQ(BirthingRange(c.base, c.position, c.settings), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BirthingRangeTest,
    ::testing::Values(
        RangeCase{"RhinocerosFrom5March2024", Day(2024, 3, 5), 0, {}, {"04/29/2025", "09/26/2025"}},
        RangeCase{"CatFrom5March2024", Day(2024, 3, 5), 9, {}, {"05/03/2024", "05/12/2024"}},
        RangeCase{"CatFrom15January2005", Day(2005, 1, 15), 9, {}, {"03/15/2005", "03/24/2005"}},
        RangeCase{"EqualCountsSameDate", Day(2024, 3, 5), 1, {}, {"12/11/2024", "12/11/2024"}},
        RangeCase{"AssFromLeapDay", Day(2000, 2, 29), 2, {}, {"02/28/2001", "02/28/2001"}},
        RangeCase{"HamsterInYear100", Day(100, 1, 1), 23, {}, {"01/16/0100", "01/19/0100"}},
        RangeCase{"ElephantBeyond9999", Day(9999, 12, 31), 15, {}, {"10/11/10001", "10/11/10001"}},
        RangeCase{"YakLastRow", Day(2024, 3, 5), AnimalCount - 1, {}, {"11/30/2024", "12/30/2024"}},
        RangeCase{
            "DayFirstFullStop", Day(2024, 3, 5), 9, {'.', TDateOrder::DayMonthYear}, {"03.05.2024", "12.05.2024"}}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return info.param.name; });

TEST_F(GestationTable, PositionOutsideTheTable) {
    EXPECT_THROW(BirthingRange(Day(2024, 3, 5), -1, {}), std::out_of_range);
    EXPECT_THROW(BirthingRange(Day(2024, 3, 5), AnimalCount, {}), std::out_of_range);
}

} // namespace
} // namespace tovanel::core
