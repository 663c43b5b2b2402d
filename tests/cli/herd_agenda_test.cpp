// The agenda as a breeder reads it and a script takes it, --within by the tasks' own dates,
// and what standard output carries when other outputs are named.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tovanel::cli::testing {
namespace {

// Today is Friday 2026-02-20.
constexpr const char *kHerd = "id,name,species,bred,bred_until,lambed\n"
                              "E506,Bärbel,Sheep,2025-09-20,,2026-02-14\n"
                              "UK123,Molly,Holstein Cattle,2025-07-18,,\n"
                              "E505,Lotte,Sheep,2026-02-08,,\n"
                              "E503,Ilse,Sheep,2025-10-20,,\n"
                              "E502,Nora,Sheep,2025-09-20,2025-09-26,\n"
                              "E501,Greta,Sheep,2025-09-10,,\n";

// Fixes the day, the four kinds of event and the move 14 days ahead, so that a test names just
// what it varies. The caller's options go last; terminal and plain runs take the same list.
std::vector<std::string> Agenda(std::vector<std::string> more) {
    std::vector<std::string> args{"herd",     "{dir}/herd.csv",         "--today",       "2026-02-20",
                                  "--events", "heat,check,dryoff,move", "--move-before", "14",
                                  "--agenda"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// NO_COLOR is cleared before the first run, since one inherited from the shell would take the
// escape codes out of the 50-column output expected below. It belongs to the process, so it is
// cleared again after the 60-column run.
TEST(CliAgenda, TableAndCsv) {
    ::unsetenv("NO_COLOR");
    TCliSandbox sandbox;
    sandbox.WriteFile("herd.csv", kHerd);
    // Thirty days from 2026-02-20 reach 2026-03-22. Ilse, bred 2025-10-20, is due 148 days later
    // on 2026-03-17 and is in; Molly's birth on 2026-04-23 is out, and shows only in the details
    // of her dry-off. Bärbel has lambed and gets no line.
    const TRun table = sandbox.Run(Agenda({"--within", "30"}));
    EXPECT_EQ(table.ExitCode, 0);
    // The whole text is compared, padding and blank lines too. Nora was with the male from 09-20
    // to 09-26, so her window is 02-15 to 02-21, seven days: today is day 6, tomorrow day 7, and
    // she is listed under both. Greta's one day, 02-05, is 15 days past and stands under today
    // alone.
    EXPECT_EQ(table.Out, "Today, Friday 02/20/2026\n"
                         "  overdue          Greta  Sheep            overdue by 15 days, due 02/05/2026\n"
                         "  due now          Nora   Sheep            day 6 of 7, until 02/21/2026\n"
                         "\n"
                         "Tomorrow, Saturday 02/21/2026\n"
                         "  due now          Nora   Sheep            day 7 of 7, until 02/21/2026\n"
                         "\n"
                         "Sunday 02/22/2026\n"
                         "  dry off          Molly  Holstein Cattle  due from 04/23/2026\n"
                         "  heat watch from  Lotte  Sheep            watch until 02/28/2026\n"
                         "\n"
                         "Saturday 02/28/2026\n"
                         "  heat watch to    Lotte  Sheep            watched since 02/22/2026\n"
                         "\n"
                         "Tuesday 03/03/2026\n"
                         "  move to pen      Ilse   Sheep            due from 03/17/2026\n"
                         "\n"
                         "Sunday 03/15/2026\n"
                         "  pregnancy check  Lotte  Sheep            bred 02/08/2026, due from 07/06/2026\n"
                         "\n"
                         "Tuesday 03/17/2026\n"
                         "  due from         Ilse   Sheep            due 03/17/2026\n");
    const TRun csv = sandbox.Run(Agenda({"--within", "30", "--csv"}));
    EXPECT_EQ(csv.ExitCode, 0);
    // The same nine tasks in the same order, each row with its own date instead of a heading. The
    // date column is year-first, while the details keep the table's month-first text; details with
    // a comma in them are quoted.
    EXPECT_EQ(csv.Out, "date,task,animal,tag,species,details\n"
                       "2026-02-20,overdue,Greta,E501,Sheep,\"overdue by 15 days, due 02/05/2026\"\n"
                       "2026-02-20,due_now,Nora,E502,Sheep,\"day 6 of 7, until 02/21/2026\"\n"
                       "2026-02-21,due_now,Nora,E502,Sheep,\"day 7 of 7, until 02/21/2026\"\n"
                       "2026-02-22,dry_off,Molly,UK123,Holstein Cattle,due from 04/23/2026\n"
                       "2026-02-22,heat_from,Lotte,E505,Sheep,watch until 02/28/2026\n"
                       "2026-02-28,heat_to,Lotte,E505,Sheep,watched since 02/22/2026\n"
                       "2026-03-03,move_to_pen,Ilse,E503,Sheep,due from 03/17/2026\n"
                       "2026-03-15,pregnancy_check,Lotte,E505,Sheep,\"bred 02/08/2026, due from 07/06/2026\"\n"
                       "2026-03-17,due_from,Ilse,E503,Sheep,due 03/17/2026\n");

    // On a terminal 50 columns wide, --within 1 (today and tomorrow): the details cut; the
    // headings bold, overdue red, due now yellow.
    EXPECT_EQ(sandbox.OnTerminal(Agenda({"--within", "1"}), 50).Out,
              "\x1b[1mToday, Friday 02/20/2026\x1b[0m\n"
              "  \x1b[1;31moverdue\x1b[0m  Greta  Sheep  overdue by 15 days, due …\n"
              "  \x1b[33mdue now\x1b[0m  Nora   Sheep  day 6 of 7, until 02/21/…\n"
              "\n"
              "\x1b[1mTomorrow, Saturday 02/21/2026\x1b[0m\n"
              "  \x1b[33mdue now\x1b[0m  Nora   Sheep  day 7 of 7, until 02/21/…\n");
    // 60 columns, under NO_COLOR: the details give way to 20 cells, then the species.
    ::setenv("NO_COLOR", "1", 1);
    // The widths add up to 60: 2 of indent, 15 for the task, 5 for the name, 12 for the species,
    // 20 for the details and three gaps of 2. Holstein Cattle, 15 cells, is cut to 11 and the
    // ellipsis, which counts as one cell though it is three bytes.
    EXPECT_EQ(sandbox.OnTerminal(Agenda({"--within", "30"}), 60).Out,
              "Today, Friday 02/20/2026\n"
              "  overdue          Greta  Sheep         overdue by 15 days,…\n"
              "  due now          Nora   Sheep         day 6 of 7, until 0…\n"
              "\n"
              "Tomorrow, Saturday 02/21/2026\n"
              "  due now          Nora   Sheep         day 7 of 7, until 0…\n"
              "\n"
              "Sunday 02/22/2026\n"
              "  dry off          Molly  Holstein Ca…  due from 04/23/2026\n"
              "  heat watch from  Lotte  Sheep         watch until 02/28/2…\n"
              "\n"
              "Saturday 02/28/2026\n"
              "  heat watch to    Lotte  Sheep         watched since 02/22…\n"
              "\n"
              "Tuesday 03/03/2026\n"
              "  move to pen      Ilse   Sheep         due from 03/17/2026\n"
              "\n"
              "Sunday 03/15/2026\n"
              "  pregnancy check  Lotte  Sheep         bred 02/08/2026, du…\n"
              "\n"
              "Tuesday 03/17/2026\n"
              "  due from         Ilse   Sheep         due 03/17/2026\n");
    ::unsetenv("NO_COLOR");
    // A born animal has nothing to do.
    EXPECT_EQ(sandbox.Run(Agenda({"--within", "30", "--status", "born"})).Out, "Nothing to do in the next 30 days.\n");
    // With no task left the CSV is still its header, so a script reads an empty table and not the
    // sentence a person gets.
    EXPECT_EQ(sandbox.Run(Agenda({"--status", "born", "--csv"})).Out, "date,task,animal,tag,species,details\n");
    EXPECT_EQ(sandbox.Run({"herd", "{dir}/herd.csv", "--csv"}).Err,
              "tovanel-cli: --csv requires --agenda\nRun 'tovanel-cli herd --help' for more information.\n");
}

// --within keeps a row by the dates of its tasks in every output: Molly's dry-off in two
// days keeps her row though her birth is two months away.
TEST(CliAgenda, WithinByTheTasksDates) {
    TCliSandbox sandbox;
    sandbox.WriteFile("herd.csv", kHerd);
    // Two days from today end on 2026-02-22. No events are asked for here, so a row has only its
    // birth window to be kept by.
    const std::vector<std::string> soon{"herd", "{dir}/herd.csv", "--today", "2026-02-20", "--within", "2"};
    std::vector<std::string> withDryOff = soon;
    withDryOff.insert(withDryOff.end(), {"--events", "dryoff", "--ics", "{dir}/soon.ics"});
    const TRun windows = sandbox.Run(soon);
    // Nora's window is open and Greta's is past with no birth recorded, so both stay; Ilse at 25
    // days and Molly at 62 fall outside. The rows keep the order of the input, Nora before Greta,
    // unlike the agenda above.
    EXPECT_EQ(windows.Out, "id,name,species,bred,bred_until,lambed,earliest,latest,days_to_earliest,days_to_latest,"
                           "status\n"
                           "E502,Nora,Sheep,2025-09-20,2025-09-26,,2026-02-15,2026-02-21,-5,1,due\n"
                           "E501,Greta,Sheep,2025-09-10,,,2026-02-05,2026-02-05,-15,-15,overdue\n");
    const TRun checks = sandbox.Run(withDryOff);
    EXPECT_EQ(checks.ExitCode, 0);
    // Molly's dry-off is 60 days before 2026-04-23, on 2026-02-22, the last day that --within 2
    // takes in. The line break at each end of the text pins the whole row, with the dry-off as its
    // last column.
    EXPECT_NE(checks.Out.find("\nUK123,Molly,Holstein Cattle,2025-07-18,,,2026-04-23,2026-04-23,62,62,upcoming,"
                              "2026-02-22\n"),
              std::string::npos);
    EXPECT_NE(sandbox.ReadFile("soon.ics").find("SUMMARY:Molly (UK123) Holstein Cattle: dry off"), std::string::npos);
}

// Standard output on a terminal: the CSV only when asked (-o -) or when no other output is
// named; piped, the CSV as ever.
TEST(CliAgenda, StandardOutputOnATerminal) {
    TCliSandbox sandbox;
    sandbox.WriteFile("herd.csv", kHerd);
    const std::vector<std::string> chart{"herd", "{dir}/herd.csv", "--today", "2026-02-20", "--chart", "{dir}/c.svg"};
    const TRun onTerminal = sandbox.OnTerminal(chart, 80);
    EXPECT_EQ(onTerminal.ExitCode, 0);
    // The six rows are the whole herd, Bärbel's too, as neither --within nor --status narrows it.
    EXPECT_EQ(onTerminal.Out, "Wrote the chart to " + sandbox.Dir().string() +
                                  "/c.svg (6 rows); -o - writes the CSV here too, as it does when piped.\n");
    EXPECT_NE(sandbox.ReadFile("c.svg").find("</svg>"), std::string::npos);
    const std::string csvHead = "id,name,species,bred,bred_until,lambed,earliest,";
    std::vector<std::string> asked = chart;
    // The explicit -o - brings the CSV back although two files are named, which on a terminal
    // would otherwise leave just the sentence about them.
    asked.insert(asked.end(), {"-o", "-", "--ics", "{dir}/h.ics"});
    EXPECT_TRUE(sandbox.OnTerminal(asked, 80).Out.starts_with(csvHead));
    EXPECT_TRUE(sandbox.Run(chart).Out.starts_with(csvHead));
    std::vector<std::string> both = chart;
    both.insert(both.end(), {"--ics", "{dir}/h.ics"});
    // The calendar is named first though --chart comes before --ics in the arguments, and the row
    // count stands once for both.
    EXPECT_EQ(sandbox.OnTerminal(both, 80).Out,
              "Wrote the calendar to " + sandbox.Dir().string() + "/h.ics and the chart to " + sandbox.Dir().string() +
                  "/c.svg (6 rows); -o - writes the CSV here too, as it does when piped.\n");
    // Nothing else named: the CSV, as a filter's output.
    EXPECT_TRUE(sandbox.OnTerminal({"herd", "{dir}/herd.csv"}, 80).Out.starts_with(csvHead));
}

} // namespace
} // namespace tovanel::cli::testing
