// The herd written back with one change: what the browser keeps of a farm's
// spreadsheet after a birth is marked or a breeding recorded.
#include "core/gestation_table.h"
#include "herd/herd_run.h"
#include "outputs/herd_edit_writer.h"
#include "outputs/sink.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tovanel::outputs {
namespace {

// A fixed today, so that the statuses in the last test do not change with the day it is run.
const core::TClock kClock = [] { return core::TCivilDate{2026, 3, 20}; };

// The herd's text after the change, or "not applied" when its row was not there.
std::string Edited(const std::string &herd, const THerdChange &change, bool bom = false) {
    // Has to stay ahead of the run for BirthWrittenBackReadsAsBorn too, which makes no such call
    // of its own and gets it through Edited.
    core::InitAnimals();
    const herd::TResult<herd::THerdPlan> plan = herd::PlanHerd({}, {}, kClock);
    TStringSink out;
    THerdEditWriter writer(out, change, bom);
    const herd::TResult<herd::THerdCounts> counts = herd::RunHerd(herd::THerdInput::Bytes("herd.csv", herd), *plan,
                                                                  herd::TSpeciesTable(), {&writer}, false, stderr);
    // A change whose row is not found does not fail the run: the NoSuchRow cases pass this check
    // as well, and only Applied() tells them apart.
    EXPECT_TRUE(counts.Ok());
    return writer.Applied() ? out.Text() : "not applied";
}

// One change to one herd. Name becomes part of the test's name through the lambda at the end of
// the suite, so it must be unique and hold only letters, digits or underscores.
struct TEditCase {
    const char *Name;
    std::string Herd;
    THerdChange Change;
    // Compared as a whole, so untouched rows must keep their quotes, separators, line ends and
    // byte order mark.
    std::string Expected;
};

class HerdEditWriter : public testing::TestWithParam<TEditCase> {};

TEST_P(HerdEditWriter, WritesTheHerdBackWithTheChange) {
    EXPECT_EQ(Edited(GetParam().Herd, GetParam().Change), GetParam().Expected);
}

// Has neither a born nor a bred_until column, so the cases that set one show it being added.
const std::string kPlain = "animal,species,bred\nNora,Sheep,2025-09-28\nMolly,Goat,2025-10-01\n";
// The farm's own words, a column of births in the middle, a quoted field, Excel's first line.
const std::string kFarm = "\xEF\xBB\xBFsep=;\r\nTag;Breed;Served;Calved;Notes\r\n"
                          "DE-01;Holstein Cattle;2025-05-12;;\"lame; watch\"\r\n"
                          "DE-02;Holstein Cattle;2025-06-01;;\r\n";

// Columns are given by the herd's own constants and land under the farm's headers: kBorn under
// Calved, kAnimal under Tag. A value for a column the file lacks adds it at the end, with an empty
// cell in the other rows. An empty value adds none: kUntil set to "" leaves kFarm's header as it
// was, while "2026-01-20" gives kPlain a bred_until column.
INSTANTIATE_TEST_SUITE_P(
    Changes, HerdEditWriter,
    testing::Values(
        TEditCase{"BirthAddsTheColumnToEveryRow",
                  kPlain,
                  {2, false, {{herd::kBorn, "2026-02-20"}}},
                  "animal,species,bred,born\nNora,Sheep,2025-09-28,2026-02-20\nMolly,Goat,2025-10-01,\n"},
        TEditCase{"BirthInTheFarmsColumnAndDialect",
                  kFarm,
                  {4, false, {{herd::kBorn, "2026-02-18"}}},
                  "\xEF\xBB\xBFsep=;\r\nTag;Breed;Served;Calved;Notes\r\n"
                  "DE-01;Holstein Cattle;2025-05-12;;\"lame; watch\"\r\n"
                  "DE-02;Holstein Cattle;2025-06-01;2026-02-18;\r\n"},
        TEditCase{"CorrectionOfTwoColumns",
                  kPlain,
                  {3, false, {{herd::kSpecies, "Pig"}, {herd::kBred, "2025-10-02"}}},
                  "animal,species,bred\nNora,Sheep,2025-09-28\nMolly,Pig,2025-10-02\n"},
        TEditCase{"RemovedRow",
                  kFarm,
                  {3, true, {}},
                  "\xEF\xBB\xBFsep=;\r\nTag;Breed;Served;Calved;Notes\r\nDE-02;Holstein Cattle;2025-06-01;;\r\n"},
        TEditCase{
            "BreedingAddedUnderTheTag",
            kFarm,
            {0,
             false,
             {{herd::kAnimal, "DE-03"}, {herd::kSpecies, "Jersey"}, {herd::kBred, "2026-01-05"}, {herd::kUntil, ""}}},
            kFarm + "DE-03;Jersey;2026-01-05;;\r\n"},
        TEditCase{"BreedingAddedWithAnEndOfPasture",
                  kPlain,
                  {0,
                   false,
                   {{herd::kAnimal, "Pip"},
                    {herd::kSpecies, "Sheep"},
                    {herd::kBred, "2026-01-05"},
                    {herd::kUntil, "2026-01-20"}}},
                  "animal,species,bred,bred_until\nNora,Sheep,2025-09-28,\nMolly,Goat,2025-10-01,\n"
                  "Pip,Sheep,2026-01-05,2026-01-20\n"},
        // A record's line is its first: the line break inside quotes counts.
        TEditCase{
            "RowAfterALineBreakInQuotes",
            "animal,species,bred\n\"Nora\nthe first\",Sheep,2025-09-28\nMolly,Goat,2025-10-01\n",
            {4, false, {{herd::kBorn, "2026-02-27"}}},
            "animal,species,bred,born\n\"Nora\nthe first\",Sheep,2025-09-28,\nMolly,Goat,2025-10-01,2026-02-27\n"},
        // The table's name in the species column; the breed column stays the farm's.
        TEditCase{"CorrectionOfTheSpeciesBesideABreed",
                  "name,species,breed,bred\nNora,Sheep,Texel,2025-09-28\n",
                  {2, false, {{herd::kSpecies, "Goat"}}},
                  "name,species,breed,bred\nNora,Goat,Texel,2025-09-28\n"},
        TEditCase{"NoSuchRow", kPlain, {7, false, {{herd::kBorn, "2026-02-20"}}}, "not applied"},
        TEditCase{"NoSuchRowToRemove", kPlain, {1, true, {}}, "not applied"}),
    [](const testing::TestParamInfo<TEditCase> &info) { return info.param.Name; });

// The mark comes from the last argument alone, as kPlain has none. With false, kFarm still keeps
// the mark it came with.
TEST(HerdEditWriterText, OtherEncodingsAreWrittenBackAsUtf8WithAMark) {
    // The literal is split after the mark because the a of animal is a hex digit and would be read
    // into the escape.
    EXPECT_EQ(Edited(kPlain, {2, true, {}}, true), "\xEF\xBB\xBF"
                                                   "animal,species,bred\nMolly,Goat,2025-10-01\n");
}

// The birth written back is read as one: the herd run gives the row its status.
TEST(HerdEditWriterText, BirthWrittenBackReadsAsBorn) {
    const std::string edited = Edited(kPlain, {2, false, {{herd::kBorn, "2026-02-20"}}});
    const herd::TResult<herd::THerdPlan> plan = herd::PlanHerd({}, {}, kClock);
    TStringSink again;
    THerdEditWriter copy(again, {}, false);
    // Collects each row's status in file order, with a space after each name, hence the trailing
    // space in the expected text.
    struct TStatuses : herd::THerdWriter {
        std::string Seen;
        void Header(const herd::THerdHeader &) override {}
        void Row(const herd::THerdRow &row) override {
            (Seen += core::DueStatusName(row.Breeding.Window.Status)) += ' ';
        }
        void Finish() override {}
    } statuses;
    ASSERT_TRUE(herd::RunHerd(herd::THerdInput::Bytes("herd.csv", edited), *plan, herd::TSpeciesTable(), {&statuses},
                              false, stderr)
                    .Ok());
    // Nora has the birth of 2026-02-20. Molly's new born cell is empty and must not count as a
    // birth: a goat bred on 2025-10-01 is due about 150 days later, around the end of February,
    // which is past on 2026-03-20.
    EXPECT_EQ(statuses.Seen, "born overdue ");
}

} // namespace
} // namespace tovanel::outputs
