// The checks around a birth stay within the pregnancy, from the breeding to the latest
// birth: an option that puts one outside it for a species of the herd is refused, and a
// row whose own figures would is written without that check.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovanel::cli::testing {
namespace {

// The expected output is the whole of standard output, so a case that fails part way lists the
// rows written before the refusal. Exit code 2 goes with a refused option, 0 with a run that only
// leaves checks out.
struct TChecksCase {
    const char *name;
    std::vector<std::string> options;
    std::string input, out, err;
    int exitCode;
};

void Check(const TCliSandbox &sandbox, const std::vector<TChecksCase> &cases) {
    for (const TChecksCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Today is also the day the breedings in the cases start, so for a single breeding the two
        // day counts read as the gestation itself: 112 and 115 for a pig.
        std::vector<std::string> args{"herd", "-", "--today", "2005-01-15"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const TRun run = sandbox.Run(args, c.input);
        EXPECT_EQ(run.Out, c.out);
        EXPECT_EQ(run.Err, c.err);
        EXPECT_EQ(run.ExitCode, c.exitCode);
    }
}

// Has no line break at its end: a case adds the column of the check it asks for.
const std::string kWindow = "species,bred,bred_until,earliest,latest,days_to_earliest,days_to_latest,status";

// Hamster 15 to 18 days, pig 112 to 115, Holstein 279, Angus 281 and no dry-off.
TEST(CliHerdChecks, OptionsThatPutACheckOutsideThePregnancy) {
    const std::string hamsters = "species,bred,bred_until\nangus,2005-01-15,\nhamster,2005-01-15,\n"
                                 "hamster,2005-01-15,2005-01-25\n";
    const std::string angus = "angus,2005-01-15,,2005-10-23,2005-10-23,281,281,upcoming,";
    const std::string pig = "species,bred,bred_until\npig,2005-01-15,\n";
    const std::string cattle = "species,bred,bred_until\nangus,2005-01-15,\nholstein,2005-01-15,\n";
    TCliSandbox sandbox;
    // The limits are tried from both sides. A pig's earliest birth is 112 days after the breeding:
    // --move-before 112 puts the move on the breeding day, 113 on the day before, which is
    // refused. A hamster's check may fall on day 18, its latest birth, but not on day 30. Where
    // the refused row is the first, not even the header is written.
    Check(sandbox,
          {
              {"a check after a species' latest birth",
               {"--events", "check", "--check-after", "30"},
               hamsters,
               kWindow + ",pregnancy_check\n" + angus + "2005-02-14\n",
               "<stdin>:3: species: --check-after 30 puts the pregnancy check of Hamster after its latest birth, 18 "
               "days after the breeding; give at most 18 days, or leave it out and give Hamster its day in a species "
               "table's check column\n"
               "tovanel-cli: output stops before line 3, no file replaced\n",
               2},
              // Both count from the last day with the male, so that the days that fit one breeding fit all.
              {"a check on the latest birth, with or without the male's time",
               {"--events", "check", "--check-after", "18"},
               hamsters,
               kWindow + ",pregnancy_check\n" + angus + "2005-02-02\n" +
                   "hamster,2005-01-15,,2005-01-30,2005-02-02,15,18,upcoming,2005-02-02\n"
                   "hamster,2005-01-15,2005-01-25,2005-01-30,2005-02-12,15,28,upcoming,2005-02-12\n",
               "",
               0},
              {"a move before the breeding, which --skip-bad does not skip",
               {"--events", "move", "--move-before", "113", "--skip-bad"},
               pig,
               "",
               "<stdin>:2: species: --move-before 113 puts the move to the birthing pen of Pig before its breeding, "
               "112 days before the earliest birth; give at most 112 days\n"
               "tovanel-cli: nothing written\n",
               2},
              {"a move on the day of the breeding",
               {"--events", "move", "--move-before", "112"},
               pig,
               kWindow + ",move_to_pen\npig,2005-01-15,,2005-05-07,2005-05-10,112,115,upcoming,2005-01-15\n",
               "",
               0},
              {"a dry-off before the breeding",
               {"--events", "dryoff", "--dry-days", "600"},
               cattle,
               kWindow + ",dry_off\n" + angus + "\n",
               "<stdin>:3: species: --dry-days 600 puts the dry-off of Holstein Cattle before its breeding, 279 days "
               "before the earliest birth; give at most 279 days\n"
               "tovanel-cli: output stops before line 3, no file replaced\n",
               2},
              {"a species without the check is not refused for it",
               {"--events", "dryoff", "--dry-days", "600"},
               "species,bred,bred_until\nangus,2005-01-15,\n",
               kWindow + ",dry_off\n" + angus + "\n",
               "tovanel-cli: no dry-off for 1 row: Angus Cattle 1 (not a dairy breed; a species table row with "
               "dairy yes makes one)\n",
               0},
          });

    sandbox.WriteFile("due.csv", "precious\n");
    // The same refusal with a file as output: the Angus row that reached standard output above
    // must not reach the file, which keeps its old text.
    const TRun toFile = sandbox.Run(
        {"herd", "-", "--events", "dryoff", "--dry-days", "600", "-o", "{dir}/due.csv", "--today", "2005-01-15"},
        cattle);
    EXPECT_EQ(toFile.ExitCode, 2);
    EXPECT_TRUE(toFile.Err.ends_with("\ntovanel-cli: nothing written\n")) << toFile.Err;
    EXPECT_EQ(sandbox.ReadFile("due.csv"), "precious\n");
}

// A farm's table may give a built-in row a gestation shorter than the row's built-in figures:
// its own figures the table refuses, but those it keeps are the built-in ones.
TEST(CliHerdChecks, BuiltInFiguresOutsideAFarmsGestation) {
    TCliSandbox sandbox;
    sandbox.WriteFile("farm.csv", "name,shortest,longest\nCat,20,24\nSheep,15,18\n");
    // A cat's check on day 25 misses its latest birth on day 24 by one day; a sheep's on day 35 is
    // well past day 18. The sheep's heat watch is left out whole, its start too, because the cycle
    // can run to day 20. No option is at fault here, so the run goes on and exits with 0.
    Check(sandbox,
          {{"written without those checks, and said why",
            {"--events", "heat,check", "--table", "{dir}/farm.csv"},
            "species,bred\ncat,2005-01-15\nsheep,2005-01-15\ngoat,2005-01-15\n",
            "species,bred,earliest,latest,days_to_earliest,days_to_latest,status,heat_from,heat_to,pregnancy_check\n"
            "cat,2005-01-15,2005-02-04,2005-02-08,20,24,upcoming,,,\n"
            "sheep,2005-01-15,2005-01-30,2005-02-02,15,18,upcoming,,,\n"
            "goat,2005-01-15,2005-06-12,2005-06-20,148,156,upcoming,2005-02-02,2005-02-05,2005-02-19\n",
            "tovanel-cli: no heat watch for 2 rows: Cat 1 (ovulates when mated, so has no cycle to watch); Sheep 1 "
            "(its built-in cycle of up to 20 days is longer than its gestation in " +
                sandbox.Dir().string() +
                "/farm.csv:3, at most 18 days)\n"
                "tovanel-cli: no pregnancy check for 2 rows: Cat 1 (its built-in check, 25 days after the breeding, "
                "is after its latest birth in " +
                sandbox.Dir().string() +
                "/farm.csv:2, 24 days); Sheep 1 (its built-in check, 35 days after the breeding, is after its "
                "latest birth in " +
                sandbox.Dir().string() + "/farm.csv:3, 18 days)\n",
            0}});
}

} // namespace
} // namespace tovanel::cli::testing
