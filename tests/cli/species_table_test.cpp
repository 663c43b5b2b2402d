// The farm's species tables as tovanel-cli reads them: what a row means, and
// the tables it refuses.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tovanel::cli::testing {
namespace {

namespace fs = std::filesystem;

std::string Substitute(std::string text, const fs::path &dir) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir.string());
    return text;
}

// A table that cannot be read says only that, not what its missing text would lack.
TEST(CliSpeciesTable, DirectoryAsTable) {
    TCliSandbox sandbox;
    fs::create_directory(sandbox.Dir() / "table");
    const TRun run = sandbox.Run({"species", "--table", "{dir}/table"});
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, Substitute("tovanel-cli: cannot read '{dir}/table': Is a directory\n", sandbox.Dir()));
    EXPECT_EQ(run.ExitCode, 66);
}

// A table no larger than the table can hold is read; of a longer one, no more
// than that: a sheet exported with every one of its rows is refused at once.
TEST(CliSpeciesTable, RowLimit) {
    TCliSandbox sandbox;
    std::string added = "name,shortest,longest\n", same = added;
    for (int i = 1; i <= 100000; ++i) {
        added += "Breed " + std::to_string(i) + ",100,110\n";
        same += "Cat,59,68\n";
    }
    sandbox.WriteFile("added.csv", added);
    sandbox.WriteFile("same.csv", same);
    // The 201 rows that fill the table after the 55 built-in ones.
    sandbox.WriteFile("full.csv", added.substr(0, added.find("Breed 202,")));
    const TRun full = sandbox.Run({"species", "--csv", "--table", "{dir}/full.csv"});
    EXPECT_TRUE(full.Out.ends_with("\n255,Breed 201,100,110," + (sandbox.Dir() / "full.csv").string() + ":202\n"));
    EXPECT_EQ(full.Err, "");

    const struct {
        const char *name;
        std::vector<std::string> args;
        bool settingsHome; // added.csv is the settings home's table
        std::string lastErrors;
    } cases[] = {
        {"added rows, --table",
         {"species", "--table", "{dir}/added.csv"},
         false,
         "tovanel-cli: the species table '{dir}/added.csv' adds a species on line 203 past the 256 a table holds, "
         "55 of them built in; nothing written\n"},
        {"added rows, the settings home's table",
         {"due", "sheep", "2026-01-01"},
         true,
         "tovanel-cli: the species table '{dir}/config/tovanel/species.csv' adds a species on line 203 past the 256 "
         "a table holds, 55 of them built in; nothing written\n"},
        {"one name on every row",
         {"species", "--table", "{dir}/same.csv"},
         false,
         "{dir}/same.csv:22: name: 'Cat' is on line 2 already\n"
         "{dir}/same.csv: 235 more errors not shown\n"
         "tovanel-cli: the species table '{dir}/same.csv' has more than 256 rows, the most a table holds; nothing "
         "written\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.settingsHome)
            sandbox.WriteFile("config/tovanel/species.csv", added);
        else
            fs::remove(sandbox.Dir() / "config/tovanel/species.csv");
        const TRun run = sandbox.Run(c.args);
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(run.Err.ends_with(Substitute(c.lastErrors, sandbox.Dir()))) << run.Err;
        EXPECT_EQ(run.ExitCode, 65);
    }
}

} // namespace
} // namespace tovanel::cli::testing
