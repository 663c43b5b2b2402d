#include "outputs/herd_list_writer.h"

#include "core/calendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovanel::outputs {
namespace {

struct TListRow {
    std::string animal, species;
    int month, day; // of the earliest date in 2025; the window is four days, all upcoming
};

// The list of rows as a terminal of columns cells shows it, today 06/01/2025.
std::string List(const std::vector<TListRow> &rows, std::size_t columns) {
    TStringSink sink;
    const std::unique_ptr<herd::THerdWriter> writer = HerdListWriter(sink, {}, {columns, false});
    std::vector<herd::TSpecies> species(rows.size());
    const herd::TCsvRecord record;
    const std::int64_t today = *core::DayNumber(2025, 6, 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        species[i].Name = rows[i].species;
        herd::TBreeding breeding;
        breeding.Animal = rows[i].animal;
        breeding.Species = &species[i];
        breeding.Window.Earliest = *core::DayNumber(2025, rows[i].month, rows[i].day);
        breeding.Window.Latest = breeding.Window.Earliest + 4;
        breeding.Window.DaysToEarliest = static_cast<std::int64_t>(breeding.Window.Earliest) - today;
        breeding.Window.DaysToLatest = breeding.Window.DaysToEarliest + 4;
        writer->Row({record, breeding});
    }
    writer->Finish();
    return sink.Text();
}

// Wide characters take two cells and combining marks none, as a terminal shows
// them, so that the columns line up and no line is wider than the terminal; a cut
// falls between characters and keeps a mark with its letter.
TEST(HerdList, ColumnsInTerminalCells) {
    const std::vector<TListRow> herd = {
        {"花子花子花子花子花子", "山羊", 6, 10},
        {"Zoe\u0301 Cle\u0301ment", "Goat", 6, 12},
        {"🐄🐄", "Sheep", 6, 14},
        {"Bella", "Ziege", 6, 16},
    };
    const struct {
        const char *name;
        std::size_t columns;
        std::string list;
    } cases[] = {
        {"all fits", 80,
         "ANIMAL                SPECIES  WINDOW                    DAYS  STATUS\n"
         "花子花子花子花子花子  山羊     06/10/2025 to 06/14/2025     9  upcoming\n"
         "Zoe\u0301 Cle\u0301ment           Goat     06/12/2025 to 06/16/2025    11  upcoming\n"
         "🐄🐄                  Sheep    06/14/2025 to 06/18/2025    13  upcoming\n"
         "Bella                 Ziege    06/16/2025 to 06/20/2025    15  upcoming\n"},
        {"the names cut, a wide character's half cell left blank", 61,
         "ANIMAL      SPECIES  WINDOW                    DAYS  STATUS\n"
         "花子花子…   山羊     06/10/2025 to 06/14/2025     9  upcoming\n"
         "Zoe\u0301 Cle\u0301me…  Goat     06/12/2025 to 06/16/2025    11  upcoming\n"
         "🐄🐄        Sheep    06/14/2025 to 06/18/2025    13  upcoming\n"
         "Bella       Ziege    06/16/2025 to 06/20/2025    15  upcoming\n"},
        // The names at their narrowest, and the line cut at the edge.
        {"a mark kept with its letter", 9,
         "ANI…  SP…\n"
         "花…   山…\n"
         "Zoe\u0301…  Go…\n"
         "🐄🐄  Sh…\n"
         "Bel…  Zi…\n"},
        {"no wide character split at the edge", 8,
         "ANI…  S…\n"
         "花…   …\n"
         "Zoe\u0301…  G…\n"
         "🐄🐄  S…\n"
         "Bel…  Z…\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(List(herd, c.columns), c.list);
    }
}

} // namespace
} // namespace tovanel::outputs
