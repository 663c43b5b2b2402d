#include "outputs/chart/chart_rows.h"

#include <gtest/gtest.h>

namespace tovanel::outputs {
namespace {

using namespace chart;

// The label columns are measured in code points, whatever a name's bytes: a
// name in another script must get the room an ASCII name of as many letters gets.
TEST(ChartRows, ColumnsCountCodePoints) {
    const struct {
        const char *animal, *species;
        std::size_t animalChars, speciesChars;
    } cases[] = {
        {"Bella", "Chevre des Alpes naine", 5, 22},
        {"Bella", "Chèvre des Alpes naine", 5, 22},
        {"Бурёнка", "Ярославская корова", 7, 18},
        {"花子", "アルパイン種山羊の雌ヤギ純血統", 2, 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.species);
        herd::TSpecies species;
        species.Name = c.species;
        herd::TBreeding breeding;
        breeding.Animal = c.animal;
        breeding.Species = &species;
        const herd::TCsvRecord record;
        TChartRows rows(core::TDateSettings{});
        rows.Add({record, breeding});
        const TLabelColumns columns = rows.Columns(), expected = LabelColumns(c.animalChars, c.speciesChars);
        EXPECT_DOUBLE_EQ(columns.NameWidth, expected.NameWidth);
        EXPECT_DOUBLE_EQ(columns.PlotLeft, expected.PlotLeft);
        EXPECT_GT(columns.PlotLeft, kMinPlotLeft) << "the species column must decide where the days begin";
    }
}

} // namespace
} // namespace tovanel::outputs
