// A herd kept in a workbook, read as the farm saved it (tests/workbook/fixtures): the same
// windows as from its CSV export, with no date option; a workbook that cannot be read is
// refused with nothing written.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tovanel::cli::testing {
namespace {

const std::string kFixtures = TOVANEL_WORKBOOK_FIXTURES;
const std::string kOld = "precious\n";

std::string Fixture(const std::string &name) {
    std::ifstream in(kFixtures + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CliHerdWorkbook, SameAsItsCsvExport) {
    TCliSandbox sandbox;
    const struct {
        const char *workbook, *csv;
        std::vector<std::string> more;
    } cases[] = {
        {"herd.xlsx", "herd.csv", {}},
        {"herd.ods", "herd.csv", {}},
        {"herd1904.xlsx", "herd1904.csv", {}},
        {"herd1904.ods", "herd1904.csv", {}},
        {"herd.xlsx", "herd.csv", {"--list"}},
        {"herd.ods", "herd.csv", {"--status", "upcoming", "--within", "150"}},
        // The farm's herd typed day-first in a UK sheet: with no date order, as its ISO export.
        {"farm-uk.xlsx", "../../cli/farm_herd/herd-utf8.csv", {}},
        {"farm-uk.ods", "../../cli/farm_herd/herd-utf8.csv", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.workbook);
        std::vector<std::string> args{"herd", kFixtures + "/" + c.csv, "--today", "2026-03-15"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const TRun fromCsv = sandbox.Run(args);
        ASSERT_EQ(fromCsv.ExitCode, 0) << fromCsv.Err;
        args[1] = kFixtures + "/" + c.workbook;
        const TRun fromWorkbook = sandbox.Run(args);
        EXPECT_EQ(fromWorkbook.Out, fromCsv.Out);
        EXPECT_EQ(fromWorkbook.Err, "");
        EXPECT_EQ(fromWorkbook.ExitCode, 0);
        // Found by its bytes, not its name: on standard input too.
        args[1] = "-";
        EXPECT_EQ(sandbox.Run(args, Fixture(c.workbook)).Out, fromCsv.Out);
    }
}

TEST(CliHerdWorkbook, SheetByName) {
    TCliSandbox sandbox;
    for (const char *file : {"herd.xlsx", "herd.ods"}) {
        const TRun run = sandbox.Run({"herd", kFixtures + "/" + file, "--sheet", "Heifers", "--today", "2025-12-15"});
        EXPECT_EQ(run.Out, "Species,Bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
                           "Goat,2025-08-01,2025-12-27,2026-01-04,12,20,upcoming\n")
            << file;
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
    }
}

// A date cell is the day itself; a text cell is read as a CSV's, and said to be text. The
// CSV export writes the date cell day-first as the sheet shows it, which month-first
// settings read as another day: what the workbook avoids.
TEST(CliHerdWorkbook, TextCellsThatLookLikeDates) {
    TCliSandbox sandbox;
    const TRun run = sandbox.Run({"herd", kFixtures + "/textdates.xlsx", "--today", "2025-12-01"});
    EXPECT_EQ(run.Out, "Name,Species,Bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
                       "Tibbles,Cat,2025-09-05,2025-11-03,2025-11-12,-28,-19,past\n"
                       "Felix,Cat,05/09/2025,2025-07-07,2025-07-16,-147,-138,past\n"
                       "Misty,Cat,09/20/2025,2025-11-18,2025-11-27,-13,-4,past\n");
    EXPECT_EQ(run.Err, kFixtures +
                           "/textdates.xlsx:3: Bred: warning: 2 cells are text, not dates (the first on this row), "
                           "read in the run's date order as a CSV's are; cells formatted as dates need no order\n");
    EXPECT_EQ(run.ExitCode, 0);
    const TRun csv = sandbox.Run({"herd", kFixtures + "/textdates.csv", "--today", "2025-12-01"});
    EXPECT_NE(csv.Out.find("Tibbles,Cat,05/09/2025,2025-07-07"), std::string::npos) << csv.Out;
}

TEST(CliHerdWorkbook, RefusedWithNothingWritten) {
    TCliSandbox sandbox;
    const std::string herd = Fixture("herd.xlsx");
    sandbox.WriteFile("cut.xlsx", herd.substr(0, herd.size() / 2));
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::string err;
        int exitCode;
    } cases[] = {
        {"an Excel 97-2003 file",
         {kFixtures + "/herd.xls"},
         "tovanel-cli: '" + kFixtures +
             "/herd.xls' is an Excel 97-2003 workbook (.xls) or another OLE file, which is not read, nothing "
             "written; save it as .xlsx, .ods or CSV (UTF-8) in the spreadsheet program\n",
         65},
        {"damaged",
         {"{dir}/cut.xlsx"},
         "tovanel-cli: '" + sandbox.Dir().string() +
             "/cut.xlsx' is damaged (Not a zip archive), nothing written; open it in the spreadsheet program and "
             "save it again\n",
         65},
        {"no such sheet",
         {kFixtures + "/herd.ods", "--sheet", "Cows"},
         "tovanel-cli: '" + kFixtures +
             "/herd.ods' has no sheet 'Cows', nothing written; its sheets are 'Herd', 'Heifers'; name one with "
             "--sheet NAME\n",
         65},
        {"a sheet of a CSV",
         {kFixtures + "/herd.csv", "--sheet", "Herd"},
         "tovanel-cli: --sheet Herd: '" + kFixtures + "/herd.csv' is not a workbook, it has no sheets\n",
         2},
        {"an encoding of a workbook",
         {kFixtures + "/herd.xlsx", "--encoding", "cp1252"},
         "tovanel-cli: --encoding cp1252: '" + kFixtures +
             "/herd.xlsx' is a workbook, whose text says its own encoding; leave --encoding out\n",
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.WriteFile("due.csv", kOld);
        std::vector<std::string> args{"herd"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", "{dir}/due.csv"});
        const TRun run = sandbox.Run(args);
        EXPECT_EQ(sandbox.ReadFile("due.csv"), kOld);
        EXPECT_EQ(run.Err, c.err);
        EXPECT_EQ(run.ExitCode, c.exitCode);
    }
}

} // namespace
} // namespace tovanel::cli::testing
