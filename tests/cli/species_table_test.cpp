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

// A farm's row named by a farm word is its animals of that word, whichever form
// the herd writes; a word of the species that may or may not mean the row is refused.
TEST(CliSpeciesTable, RowsNamedByFarmWords) {
    TCliSandbox sandbox;
    sandbox.WriteFile("farm.csv", "name,shortest,longest\nEwe,100,101\nSow,110,112\n");
    sandbox.WriteFile("herd.csv", "animal,species,bred\nA,ewe,2026-01-01\nB,Ewes,2026-01-01\nC,sow,2026-01-01\n"
                                  "D,SOWS,2026-01-01\nE,gilt,2026-01-01\nF,pig,2026-01-01\n");
    const TRun run =
        sandbox.Run({"herd", "{dir}/herd.csv", "--table", "{dir}/farm.csv", "--today", "2026-01-01", "--skip-bad"});
    EXPECT_EQ(run.Out, "animal,species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
                       "A,ewe,2026-01-01,2026-04-11,2026-04-12,100,101,upcoming\n"
                       "B,Ewes,2026-01-01,2026-04-11,2026-04-12,100,101,upcoming\n"
                       "C,sow,2026-01-01,2026-04-21,2026-04-23,110,112,upcoming\n"
                       "D,SOWS,2026-01-01,2026-04-21,2026-04-23,110,112,upcoming\n"
                       "F,pig,2026-01-01,2026-04-23,2026-04-26,112,115,upcoming\n");
    EXPECT_EQ(run.Err, Substitute("{dir}/herd.csv:6: species: 'gilt' is one of 2 rows: 'Pig', 'Sow'; name the row, or "
                                  "give 'gilt' a row of its own in the species table\n"
                                  "tovanel-cli: 1 bad row skipped, 5 written\n",
                                  sandbox.Dir()));
    EXPECT_EQ(run.ExitCode, 0);

    // The singular and the plural are one name.
    sandbox.WriteFile("twice.csv", "name,shortest,longest\nEwe,100,101\newes,100,101\n");
    const TRun twice = sandbox.Run({"species", "--table", "{dir}/twice.csv"});
    EXPECT_EQ(twice.Err, Substitute("{dir}/twice.csv:3: name: 'ewes' is on line 2 already\n"
                                    "tovanel-cli: the species table '{dir}/twice.csv': 1 bad row, nothing written\n",
                                    sandbox.Dir()));
    EXPECT_EQ(twice.ExitCode, 65);
}

// A table marks its dairy breeds, which are dried off; a run that asks for the
// dry-offs names the rows that get none.
TEST(CliSpeciesTable, DairyColumn) {
    TCliSandbox sandbox;
    sandbox.WriteFile("farm.csv", "name,shortest,longest,Dairy\n"
                                  "Dutch Belted Cattle,279,283,yes\n"
                                  "Holstein Cattle,276,283,\n" // keeps the built-in row's: dairy
                                  "Jersey Cattle,279,279,No\n"
                                  "Saanen Goat,148,152, TRUE \n"
                                  "Boer Goat,148,152,false\n");
    sandbox.WriteFile("herd.csv", "animal,species,bred\nA,dutch belted,2026-01-01\nB,holstein,2026-01-01\n"
                                  "C,jersey,2026-01-01\nD,saanen,2026-01-01\nE,boer,2026-01-01\nF,angus,2026-01-01\n");
    const TRun run = sandbox.Run(
        {"herd", "{dir}/herd.csv", "--table", "{dir}/farm.csv", "--today", "2026-01-01", "--events", "dryoff"});
    EXPECT_EQ(run.Out, "animal,species,bred,earliest,latest,days_to_earliest,days_to_latest,status,dry_off\n"
                       "A,dutch belted,2026-01-01,2026-10-07,2026-10-11,279,283,upcoming,2026-08-08\n"
                       "B,holstein,2026-01-01,2026-10-04,2026-10-11,276,283,upcoming,2026-08-05\n"
                       "C,jersey,2026-01-01,2026-10-07,2026-10-07,279,279,upcoming,\n"
                       "D,saanen,2026-01-01,2026-05-29,2026-06-02,148,152,upcoming,2026-03-30\n"
                       "E,boer,2026-01-01,2026-05-29,2026-06-02,148,152,upcoming,\n"
                       "F,angus,2026-01-01,2026-10-09,2026-10-09,281,281,upcoming,\n");
    EXPECT_EQ(run.Err, "tovanel-cli: no dry-off for 3 rows: Angus Cattle 1 (not a dairy breed; a species table row "
                       "with dairy yes makes one); Jersey Cattle 1, Boer Goat 1 (dairy no in the species table)\n");
    EXPECT_EQ(run.ExitCode, 0);

    sandbox.WriteFile("bad.csv", "name,shortest,longest,dairy\nA,100,110,ja\nB,100,110,1\nC,100,110,x\n");
    const TRun bad = sandbox.Run({"species", "--table", "{dir}/bad.csv"});
    EXPECT_EQ(bad.Err, Substitute("{dir}/bad.csv:2: dairy: 'ja' is not yes, no, true or false\n"
                                  "{dir}/bad.csv:3: dairy: '1' is not yes, no, true or false\n"
                                  "{dir}/bad.csv:4: dairy: 'x' is not yes, no, true or false\n"
                                  "tovanel-cli: the species table '{dir}/bad.csv': 3 bad rows, nothing written\n",
                                  sandbox.Dir()));
    EXPECT_EQ(bad.ExitCode, 65);
}

// A row like another takes that row's figures where it leaves its own empty, and is of its
// species: a breed column names it within the species' rows, and its checks are the species'.
TEST(CliSpeciesTable, LikeColumn) {
    TCliSandbox sandbox;
    sandbox.WriteFile("farm.csv", "name,shortest,longest,like\n"
                                  "Suffolk,,,Sheep\n"
                                  "Wensleydale,150,152,ewe\n"
                                  "Dexter,,,Angus Cattle\n");
    const TRun species = sandbox.Run({"species", "--csv", "--table", "{dir}/farm.csv"});
    EXPECT_TRUE(species.Out.ends_with(Substitute("\n55,Suffolk,148,148,\"{dir}/farm.csv:2, like Sheep\"\n"
                                                 "56,Wensleydale,150,152,\"{dir}/farm.csv:3, like Sheep\"\n"
                                                 "57,Dexter,281,281,\"{dir}/farm.csv:4, like Angus Cattle\"\n",
                                                 sandbox.Dir())))
        << species.Out;
    EXPECT_EQ(species.Err, "");

    sandbox.WriteFile("herd.csv", "Tag,Species,Breed,Bred\nE1,Ewe,Suffolk,2026-01-01\nC1,Cow,Dexter,2026-01-01\n"
                                  "E2,Ewe,Dexter,2026-01-01\n");
    const TRun run = sandbox.Run({"herd", "{dir}/herd.csv", "--table", "{dir}/farm.csv", "--today", "2026-01-01",
                                  "--events", "heat", "--skip-bad"});
    EXPECT_EQ(run.Out,
              "Tag,Species,Breed,Bred,earliest,latest,days_to_earliest,days_to_latest,status,heat_from,heat_to\n"
              "E1,Ewe,Suffolk,2026-01-01,2026-05-29,2026-05-29,148,148,upcoming,2026-01-15,2026-01-21\n"
              "C1,Cow,Dexter,2026-01-01,2026-10-09,2026-10-09,281,281,upcoming,2026-01-19,2026-01-25\n");
    EXPECT_EQ(run.Err, Substitute("{dir}/herd.csv:4: Breed: 'Dexter' is a breed of 'Dexter', not of 'Ewe'; one of "
                                  "the two columns is wrong\ntovanel-cli: 1 bad row skipped, 2 written\n",
                                  sandbox.Dir()));

    // name and like alone; a like of no row, or of itself.
    sandbox.WriteFile("names.csv", "Name;Like\nTexel;ewe\nSheep;sheep\nZwartbles;Shep\nLleyn;\n");
    const TRun names = sandbox.Run({"species", "--table", "{dir}/names.csv"});
    EXPECT_EQ(names.Err, Substitute("{dir}/names.csv:3: Like: 'Sheep' is like itself; name another row, or give its "
                                    "figures\n"
                                    "{dir}/names.csv:4: Like: unknown species 'Shep'; closest: 'Sheep'\n"
                                    "{dir}/names.csv:5: Like: empty; a row without its own figures names the row it "
                                    "is like\n"
                                    "tovanel-cli: the species table '{dir}/names.csv': 3 bad rows, nothing written\n",
                                    sandbox.Dir()));
}

// Names pasted from a web page or a word processor: their blanks of other kinds
// are blanks, in the table and in the herd; a name that would look like another
// in a list, but is not that one to the matcher, is refused.
TEST(CliSpeciesTable, BlanksAndInvisibleCharacters) {
    TCliSandbox sandbox;
    sandbox.WriteFile("config/tovanel/species.csv", "name,shortest,longest\nBoer Goat,140,150\n");
    sandbox.WriteFile("farm.csv", "name,shortest,longest\n"
                                  "Sheep\u00A0,140,141\n"          // no-break space after it
                                  "\uFEFFBoer\u200BGoat,145,146\n" // a byte order mark, a zero-width space
                                  "Kunekune\u3000\u3000Pig,114,116\n");
    sandbox.WriteFile("herd.csv", "animal,species,bred\n"
                                  "Dolly,sheep,2026-01-01\n"
                                  "Bella,\"boer\u00A0goat\u2009\",2026-01-01\n"
                                  "Pua,Kunekune Pig,2026-01-01\n");
    const TRun species = sandbox.Run({"species", "--csv", "--table", "{dir}/farm.csv"});
    const std::string farm = (sandbox.Dir() / "farm.csv").string();
    EXPECT_NE(species.Out.find("\n47,Sheep,140,141," + farm + ":2\n"), std::string::npos) << species.Out;
    EXPECT_TRUE(
        species.Out.ends_with("\n55,Boer Goat,145,146," + farm + ":3\n56,Kunekune Pig,114,116," + farm + ":4\n"))
        << species.Out;
    const TRun herd = sandbox.Run({"herd", "{dir}/herd.csv", "--table", "{dir}/farm.csv", "--today", "2026-01-01"});
    EXPECT_EQ(herd.Out, "animal,species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
                        "Dolly,sheep,2026-01-01,2026-05-21,2026-05-22,140,141,upcoming\n"
                        "Bella,boer\u00A0goat\u2009,2026-01-01,2026-05-26,2026-05-27,145,146,upcoming\n"
                        "Pua,Kunekune Pig,2026-01-01,2026-04-25,2026-04-27,114,116,upcoming\n");
    EXPECT_EQ(herd.Err, "");

    sandbox.WriteFile("alike.csv", "name,shortest,longest\n"
                                   "GuineaPig,60,70\n"
                                   "BoerGoat,145,146\n"
                                   "Kunekune Pig,114,116\n"
                                   "Kune kune Pig,114,116\n"
                                   "She\u00ADep,140,141\n"
                                   "\u200EHolstein Cattle,276,283\n");
    const TRun alike = sandbox.Run({"species", "--table", "{dir}/alike.csv"});
    EXPECT_EQ(alike.Err,
              Substitute("{dir}/alike.csv:2: name: 'GuineaPig' differs only in blanks from the built-in 'Guinea Pig'; "
                         "write it as that one to replace its row, or give it a name of its own\n"
                         "{dir}/alike.csv:3: name: 'BoerGoat' differs only in blanks from 'Boer Goat' of "
                         "{dir}/config/tovanel/species.csv:2; write it as that one to replace its row, or give it a "
                         "name of its own\n"
                         "{dir}/alike.csv:5: name: 'Kune kune Pig' differs only in blanks from 'Kunekune Pig' of "
                         "{dir}/alike.csv:4; write it as that one to replace its row, or give it a name of its own\n"
                         "{dir}/alike.csv:6: name: an invisible character, U+00AD, in the name, which would look "
                         "like one without it; type the name anew\n"
                         "{dir}/alike.csv:7: name: an invisible character, U+200E, in the name, which would look "
                         "like one without it; type the name anew\n"
                         "tovanel-cli: the species table '{dir}/alike.csv': 5 bad rows, nothing written\n",
                         sandbox.Dir()));
    EXPECT_EQ(alike.ExitCode, 65);

    const TRun invisible = sandbox.Run({"due", "She\u00ADep", "2026-01-01"});
    EXPECT_EQ(invisible.Err, "tovanel-cli: SPECIES: 'She\u00ADep' has an invisible character, U+00AD, that no name "
                             "has; type the name anew\n");
    EXPECT_EQ(invisible.ExitCode, 65);
}

} // namespace
} // namespace tovanel::cli::testing
