// tovanel-cli as a user runs it: command lines with their exact standard
// output, standard error and exit code.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace tovanel::cli::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kDayFirst = "[intl]\nsDate=.\nsShortDate=dd.MM.yyyy\n";
const std::string kHerdHeader = "animal,species,bred,bred_until,pen,earliest,latest,days_to_earliest,days_to_latest,"
                                "status\n";
const std::string kNothingWritten = "tovanel-cli: 1 bad row, nothing written (--skip-bad writes the good ones)\n";

const std::string kNotUtf8 = "tovanel-cli: '<stdin>' is not UTF-8 text, nothing written; save it from the spreadsheet "
                             "as \"CSV UTF-8\", or name its encoding, e.g. --encoding cp1252 (Excel's \"CSV\" on "
                             "Windows) or --encoding latin1\n";

struct TCase {
    const char *name;
    std::vector<std::string> args;
    std::string out, err;
    int exitCode;
    std::string input = "";
    std::string intl = "";
};

std::set<std::string> Entries(const fs::path &dir) {
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// The old files of a run's three outputs, which a failed run leaves as they are.
const std::vector<std::string> kOutputs{"due.csv", "due.ics", "due.svg"};
const std::vector<std::string> kThreeOutputs{"-o",      "{dir}/due.csv", "--ics",   "{dir}/due.ics",
                                             "--chart", "{dir}/due.svg", "--today", "2005-03-03"};

std::vector<std::string> Herd(const std::string &input, std::vector<std::string> more) {
    std::vector<std::string> args{"herd", input};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

void WriteOldOutputs(const TCliSandbox &sandbox) {
    for (const std::string &name : kOutputs)
        sandbox.WriteFile(name, "precious " + name + "\n");
}

void ExpectOldOutputs(const TCliSandbox &sandbox) {
    for (const std::string &name : kOutputs)
        EXPECT_EQ(sandbox.ReadFile(name), "precious " + name + "\n");
}

std::string Substitute(std::string text, const fs::path &dir) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir.string());
    return text;
}

void Check(const std::vector<TCase> &cases) {
    TCliSandbox sandbox;
    std::set<std::string> names;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(names.insert(c.name).second) << "duplicate row name";
        sandbox.SetIntl(c.intl);
        const TRun run = sandbox.Run(c.args, c.input);
        EXPECT_EQ(run.Out, Substitute(c.out, sandbox.Dir()));
        EXPECT_EQ(run.Err, Substitute(c.err, sandbox.Dir()));
        EXPECT_EQ(run.ExitCode, c.exitCode);
    }
}

TEST(CliDue, CommandLines) {
    const std::string cat = "Cat: due 03/15/2005 to 03/24/2005, in 12 to 21 days\n";
    Check({
        {"iso date", {"due", "cat", "2005-01-15", "--today", "2005-03-03"}, cat, "", 0},
        {"born early",
         {"due", "cat", "2005-01-15", "--born", "03/13/2005", "--today", "2005-03-28"},
         "Cat: due 03/15/2005 to 03/24/2005, born 03/13/2005, 2 days early\n",
         "",
         0},
        {"born in the window",
         {"due", "cat", "2005-01-15", "--born", "2005-03-24", "--today", "2005-03-28"},
         "Cat: due 03/15/2005 to 03/24/2005, born 03/24/2005, in the window\n",
         "",
         0},
        {"born late",
         {"due", "cat", "2005-01-15", "--born", "2005-03-25", "--today", "2005-03-28"},
         "Cat: due 03/15/2005 to 03/24/2005, born 03/25/2005, 1 day late\n",
         "",
         0},
        {"born before the breeding",
         {"due", "cat", "2005-01-15", "--born", "2005-01-14"},
         "",
         "tovanel-cli: --born: 2005-01-14 is before the breeding date 2005-01-15\n",
         65},
        {"local date month-first", {"due", "Cat", "01/15/2005", "--today", "2005-03-03"}, cat, "", 0},
        {"two-digit year nearest today: this century",
         {"due", "cat", "01/15/25", "--today", "2026-03-03"},
         "Cat: due 03/15/2025 to 03/24/2025, 344 to 353 days ago\n",
         "",
         0},
        {"two-digit year nearest today: the last century",
         {"due", "cat", "12/01/98", "--today", "2026-03-03"},
         "Cat: due 01/29/1999 to 02/07/1999, 9886 to 9895 days ago\n",
         "",
         0},
        {"two-digit year nearest today: the next century",
         {"due", "cat", "01/15/05", "--today", "2090-01-01"},
         "Cat: due 03/15/2105 to 03/24/2105, in 5551 to 5560 days\n",
         "",
         0},
        {"two-digit year 50 years either way: the earlier",
         {"due", "cat", "01/15/76", "--today", "2026-01-15"},
         "Cat: due 03/14/1976 to 03/23/1976, 18195 to 18204 days ago\n",
         "",
         0},
        {"year-first with slashes and a time of day",
         {"due", "cat", "2005/1/15 14:30", "--today", "2005-03-03"},
         cat,
         "",
         0},
        {"date order given", {"due", "cat", "15.01.2005", "--date-order", "dmy", "--today", "3/3/2005"}, cat, "", 0},
        {"date order given: not the settings'",
         {"due", "cat", "01/15/2005", "--date-order", "dmy"},
         "",
         "tovanel-cli: BRED: '01/15/2005' is not a day-first date (DD/MM/YYYY under --date-order dmy); if the date "
         "is month-first, run with --date-order mdy\n",
         65},
        {"two numbers in today's year", {"due", "cat", "1/15", "--today", "2005-03-03"}, cat, "", 0},
        {"whole name any case",
         {"due", "holstein cattle", "2005-01-15", "--today", "2005-01-15"},
         "Holstein Cattle: due 10/21/2005, in 279 days\n",
         "",
         0},
        {"unique prefix",
         {"due", "Holst", "2005-01-15", "--today", "2005-01-15"},
         "Holstein Cattle: due 10/21/2005, in 279 days\n",
         "",
         0},
        {"pasture breeding",
         {"due", "sheep", "2005-01-15", "--until", "2005-02-04", "--today", "2005-01-15"},
         "Sheep: due 06/12/2005 to 07/02/2005, in 148 to 168 days\n",
         "",
         0},
        {"one day to go",
         {"due", "angus", "2005-01-15", "--today", "2005-10-22"},
         "Angus Cattle: due 10/23/2005, in 1 day\n",
         "",
         0},
        {"first day of the window",
         {"due", "cat", "2005-01-15", "--today", "2005-03-15"},
         "Cat: due 03/15/2005 to 03/24/2005, due now\n",
         "",
         0},
        {"last day of the window",
         {"due", "cat", "2005-01-15", "--today", "2005-03-24"},
         "Cat: due 03/15/2005 to 03/24/2005, due now\n",
         "",
         0},
        {"past",
         {"due", "cat", "2005-01-15", "--today", "2005-04-01"},
         "Cat: due 03/15/2005 to 03/24/2005, 8 to 17 days ago\n",
         "",
         0},
        {"the day after the window",
         {"due", "cat", "2005-01-15", "--today", "2005-03-25"},
         "Cat: due 03/15/2005 to 03/24/2005, 1 to 10 days ago\n",
         "",
         0},
        {"one day past",
         {"due", "angus", "2005-01-15", "--today", "2005-10-24"},
         "Angus Cattle: due 10/23/2005, 1 day ago\n",
         "",
         0},
        {"after 9999 in text",
         {"due", "elephant", "9999-01-01", "--today", "9999-01-01"},
         "Elephant: due 10/12/10000, in 650 days\n",
         "",
         0},
        {"csv",
         {"due", "cat", "2005-01-15", "--today", "2005-03-03", "--csv"},
         "species,bred,bred_until,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "Cat,2005-01-15,,2005-03-15,2005-03-24,12,21,upcoming\n",
         "",
         0},
        {"csv quotes a name with a comma",
         {"due", "horse, h", "2005-01-15", "--until", "2005-01-20", "--today", "2006-01-01", "--csv"},
         "species,bred,bred_until,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "\"Horse, heavy\",2005-01-15,2005-01-20,2005-12-14,2005-12-31,-18,-1,past\n",
         "",
         0},
        {"csv with the birth",
         {"due", "cat", "2005-01-15", "--born", "03/13/2005", "--today", "2005-03-28", "--csv"},
         "species,bred,bred_until,born,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "Cat,2005-01-15,,2005-03-13,2005-03-15,2005-03-24,-13,-4,born\n",
         "",
         0},
        {"day-first settings",
         {"due", "cat", "15.01.2005", "--today", "2005-03-03"},
         "Cat: due 15.03.2005 to 24.03.2005, in 12 to 21 days\n",
         "",
         0,
         "",
         kDayFirst},
        {"day-first settings still read iso",
         {"due", "cat", "2005-01-15", "--today", "03.03.2005"},
         "Cat: due 15.03.2005 to 24.03.2005, in 12 to 21 days\n",
         "",
         0,
         "",
         kDayFirst},
        {"day-first settings reject month-first",
         {"due", "cat", "01.15.2005", "--today", "2005-03-03"},
         "",
         "tovanel-cli: BRED: '01.15.2005' is not a day-first date (DD.MM.YYYY under sShortDate=dd.MM.yyyy in "
         "{dir}/config/tovanel/tovanel.ini); if the date is month-first, run with --date-order mdy\n",
         65,
         "",
         kDayFirst},
        {"year-first settings read year-first, write month-first",
         {"due", "cat", "05-01-15", "--today", "2005-03-03"},
         "Cat: due 03-15-2005 to 03-24-2005, in 12 to 21 days\n",
         "",
         0,
         "",
         "[intl]\nsDate=-\nsShortDate=yy-MM-dd\n"},
        {"Cat is Cat, not ambiguous", {"due", "CAT", "2005-01-15", "--today", "2005-03-03"}, cat, "", 0},
        {"ambiguous prefix",
         {"due", "Horse", "2005-01-15"},
         "",
         "tovanel-cli: SPECIES: ambiguous species 'Horse': 'Horse, heavy', 'Horse, light'\n",
         65},
        {"ambiguous short prefix",
         {"due", "ca", "2005-01-15"},
         "",
         "tovanel-cli: SPECIES: ambiguous species 'ca': 'Cat', 'Camel'\n",
         65},
        {"unknown with the closest",
         {"due", "Holstien", "2005-01-15"},
         "",
         "tovanel-cli: SPECIES: unknown species 'Holstien'; closest: 'Holstein Cattle'\n",
         65},
        {"farm word for several breeds",
         {"due", "cow", "2005-01-15"},
         "",
         "tovanel-cli: SPECIES: 'cow' is one of 10 cattle breeds: 'Angus Cattle', 'Ayrshire Cattle', 'Brown Swiss "
         "Cattle', 'Charolais Cattle', 'Guernsey Cattle', 'Hereford Cattle', 'Holstein Cattle', 'Jersey Cattle', "
         "'Shorthorn Cattle', 'Simmental Cattle'; name the breed\n",
         65},
        {"farm word for one species",
         {"due", "ewes", "2005-01-15", "--today", "2005-01-15"},
         "Sheep: due 06/12/2005, in 148 days\n",
         "",
         0},
        {"unknown far from all",
         {"due", "Zebra", "2005-01-15"},
         "",
         "tovanel-cli: SPECIES: unknown species 'Zebra'; 'tovanel-cli species' lists all 55\n",
         65},
        {"every error of the line",
         {"due", "", "2005-02-30", "--today", "2005-03-03"},
         "",
         "tovanel-cli: SPECIES: empty\ntovanel-cli: BRED: '2005-02-30' is not a valid date\n",
         65},
        {"last day before the first",
         {"due", "cat", "2005-01-15", "--until", "2005-01-01"},
         "",
         "tovanel-cli: --until: 2005-01-01 is before the breeding date 2005-01-15\n",
         65},
        {"unreadable today",
         {"due", "cat", "2005-01-15", "--today", "soon"},
         "",
         "tovanel-cli: --today: 'soon' is not a valid date\n",
         65},
        {"calendar cannot hold year 10000",
         {"due", "elephant", "9999-01-01", "--ics", "{dir}/e.ics"},
         "",
         "tovanel-cli: BRED: the window ends 10000-10-12, after 9999-12-31, which a calendar file cannot hold\n",
         65},
    });
}

TEST(CliUsage, CommandLines) {
    Check({
        {"version", {"--version"}, "tovanel-cli " TOVANEL_VERSION "\n", "", 0},
        {"no subcommand",
         {},
         "",
         "tovanel-cli: A command is required: due, herd or species\nRun 'tovanel-cli --help' for more information.\n",
         2},
        {"missing argument",
         {"due", "cat"},
         "",
         "tovanel-cli: BRED is required\nRun 'tovanel-cli due --help' for more information.\n",
         2},
        {"unknown option",
         {"due", "cat", "2005-01-15", "--bogus"},
         "",
         "tovanel-cli: The following argument was not expected: --bogus\n"
         "Run 'tovanel-cli due --help' for more information.\n",
         2},
        {"remind without a calendar",
         {"herd", "-", "--remind", "3"},
         "",
         "tovanel-cli: --remind requires --ics\nRun 'tovanel-cli herd --help' for more information.\n",
         2},
        {"remind out of range",
         {"herd", "-", "--ics", "{dir}/h.ics", "--remind", "-1"},
         "",
         "tovanel-cli: --remind: Value -1 not in range 0 to 3650\n"
         "Run 'tovanel-cli herd --help' for more information.\n",
         2},
        {"remind is decimal, no hexadecimal",
         {"herd", "-", "--ics", "{dir}/h.ics", "--remind", "0x10"},
         "",
         "tovanel-cli: --remind: '0x10' is not a number in decimal digits\n"
         "Run 'tovanel-cli herd --help' for more information.\n",
         2},
        {"both outputs on standard output",
         {"herd", "-", "--ics", "-"},
         "",
         "tovanel-cli: -o and --ics name the same file\n",
         2},
        {"due: csv and calendar on standard output",
         {"due", "cat", "2005-01-15", "--csv", "--ics", "-"},
         "",
         "tovanel-cli: --csv and --ics - both name standard output\n",
         2},
        {"chart onto the calendar",
         {"herd", "-", "-o", "{dir}/h.csv", "--ics", "{dir}/h.ics", "--chart", "{dir}/h.ics"},
         "",
         "tovanel-cli: --ics and --chart name the same file\n",
         2},
        {"column of no known role",
         {"herd", "-", "--column", "dam=Mutter"},
         "",
         "tovanel-cli: --column dam=Mutter: expected ROLE=NAME, ROLE one of animal, id, species, breed, bred, "
         "bred_until, born\n",
         2},
        {"column role twice",
         {"herd", "-", "--column", "bred=a", "--column", "Bred=b"},
         "",
         "tovanel-cli: --column bred given twice\n",
         2},
        {"unknown encoding",
         {"herd", "-", "--encoding", "cp9999"},
         "",
         "tovanel-cli: unknown encoding 'cp9999'; 'iconv --list' names them, e.g. cp1252, latin1, utf-16\n",
         2},
        {"chart of neither kind, by its name",
         {"herd", "-", "--chart", "due.png"},
         "",
         "tovanel-cli: --chart due.png: name the chart OUT.svg or OUT.pdf\n",
         2},
        {"paper for an SVG chart",
         {"herd", "-", "--chart", "due.svg", "--paper", "a3"},
         "",
         "tovanel-cli: --paper is for a PDF chart, --chart OUT.pdf\n",
         2},
        {"paper of no size known",
         {"herd", "-", "--chart", "due.PDF", "--paper", "a4,sideways"},
         "",
         "tovanel-cli: --paper a4,sideways: expected a4, letter or a3, optionally with ,landscape or ,portrait, e.g. "
         "--paper a3,portrait\n",
         2},
        {"grouping without a chart",
         {"herd", "-", "--group-by", "pen"},
         "",
         "tovanel-cli: --group-by requires --chart\nRun 'tovanel-cli herd --help' for more information.\n",
         2},
        {"chart on standard output with the CSV",
         {"herd", "-", "--chart", "-"},
         "",
         "tovanel-cli: -o and --chart name the same file\n",
         2},
        {"standard output by its device name",
         {"herd", "-", "--ics", "/dev/stdout"},
         "",
         "tovanel-cli: -o and --ics name the same file\n",
         2},
        {"a new file named twice",
         {"herd", "-", "-o", "{dir}/x.csv", "--ics", "{dir}/./x.csv"},
         "",
         "tovanel-cli: -o and --ics name the same file\n",
         2},
    });
}

TEST(CliHerd, CommandLines) {
    std::string manyBad = "species,bred\n", manyErrors;
    for (int line = 2; line <= 26; ++line) {
        manyBad += "cat,x\n";
        if (line <= 21)
            manyErrors += "<stdin>:" + std::to_string(line) + ": bred: 'x' is not a valid date\n";
    }
    manyErrors += "<stdin>: 5 more errors not shown\n"
                  "tovanel-cli: 25 bad rows, nothing written (--skip-bad writes the good ones)\n";
    const std::string longLine = "species,bred\ncat," + std::string(2 << 20, 'x') + "\ncat,2005-01-15\n";
    std::string megabyteSpecies = "species,bred\nSheep";
    for (int i = 0; i < 499990; ++i)
        megabyteSpecies += "\xC3\xA4"; // ä, so that the cut must fall between characters
    megabyteSpecies += ",2005-01-15\n";
    std::string shownSpecies = "Sheep";
    for (int i = 0; i < 35; ++i)
        shownSpecies += "\xC3\xA4";
    const std::vector<std::string> herd{"herd", "-", "--today", "2005-03-03"};
    // Read month-first, the second row is 1 December; the third is no month-first date.
    const std::string dayFirstFile = "species,bred\ncat,31/02/2005\ncat,12/01/2005\ncat,20/01/2005\n";
    const auto with = [&herd](std::vector<std::string> more) {
        std::vector<std::string> args = herd;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    Check({
        {"columns pass through in place",
         {"herd", "-", "--today", "2005-01-15"},
         kHerdHeader + "Bessie,holstein cattle,2005-01-15,,north,2005-10-21,2005-10-21,279,279,upcoming\n"
                       "\"Bärbel, die Erste\",Sheep,01/15/2005,2005-02-04,\"a \"\"b\"\"\","
                       "2005-06-12,2005-07-02,148,168,upcoming\n",
         "",
         0,
         "animal,species,bred,bred_until,pen\nBessie,holstein cattle,2005-01-15,,north\n"
         "\"Bärbel, die Erste\",Sheep,01/15/2005,2005-02-04,\"a \"\"b\"\"\"\n"},
        {"semicolons, CRLF and a byte order mark kept", herd,
         "\xEF\xBB\xBFSpecies;Bred;earliest;latest;days_to_earliest;days_to_latest;status\r\n"
         "cat;2005-01-15;2005-03-15;2005-03-24;12;21;upcoming\r\n",
         "", 0, "\xEF\xBB\xBFSpecies;Bred\r\ncat;2005-01-15\r\n"},
        {"window columns of the input rewritten in place", herd,
         "status,Species,bred,earliest,latest,days_to_earliest,days_to_latest\n"
         "upcoming,cat,2005-01-15,2005-03-15,2005-03-24,12,21\n",
         "", 0, "status,Species,bred\nold,cat,2005-01-15\n"},
        {"blank lines skipped", herd,
         "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "cat,2005-01-15,2005-03-15,2005-03-24,12,21,upcoming\n",
         "", 0, "\nspecies,bred\n\ncat,2005-01-15\n\n"},
        {"day-first settings", herd,
         "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "cat,15.01.2005,2005-03-15,2005-03-24,12,21,upcoming\n",
         "", 0, "species,bred\ncat,15.01.2005\n", kDayFirst},
        {"dates as spreadsheets write them", herd,
         "species,bred,bred_until,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "cat,01/15/05 0:00,,2005-03-15,2005-03-24,12,21,upcoming\n"
         "cat,2005-01-15T14:30,2005-01-16 00:00:00,2005-03-15,2005-03-25,12,22,upcoming\n"
         "cat,2005-1-15,2005/01/17,2005-03-15,2005-03-26,12,23,upcoming\n",
         "", 0,
         "species,bred,bred_until\ncat,01/15/05 0:00,\ncat,2005-01-15T14:30,2005-01-16 00:00:00\n"
         "cat,2005-1-15,2005/01/17\n"},
        {"day-first time of day under day-first settings", herd,
         "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "cat,15.01.2005 00:00,2005-03-15,2005-03-24,12,21,upcoming\n",
         "", 0, "species,bred\ncat,15.01.2005 00:00\n", kDayFirst},
        {"day-first file under month-first settings", with({"--skip-bad"}), "",
         "<stdin>:2: bred: '31/02/2005' is not a valid date\n"
         "<stdin>:4: bred: '20/01/2005' is not a month-first date (MM/DD/YYYY under LC_TIME=C); if the file is "
         "day-first, run with --date-order dmy\n"
         "tovanel-cli: nothing written\n",
         65, dayFirstFile},
        // 12/01 reads both ways, so it waits for 01/20, which reads only month-first.
        {"rows that read both ways wait for a date that shows the order", with({}),
         "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "cat,12/01/2005,2006-01-29,2006-02-07,332,341,upcoming\n"
         "cat,01/20/2005,2005-03-20,2005-03-29,17,26,upcoming\n"
         "cat,02/03/2005,2005-04-03,2005-04-12,31,40,upcoming\n",
         "", 0, "species,bred\ncat,12/01/2005\ncat,01/20/2005\ncat,02/03/2005\n"},
        {"day-first file with its date order", with({"--date-order", "dmy"}),
         "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "cat,12/01/2005,2005-03-12,2005-03-21,9,18,upcoming\n"
         "cat,20/01/2005,2005-03-20,2005-03-29,17,26,upcoming\n"
         "cat,15.01.05,2005-03-15,2005-03-24,12,21,upcoming\n",
         "", 0, "species,bred\ncat,12/01/2005\ncat,20/01/2005\ncat,15.01.05\n"},
        {"every row bad even with skip-bad", with({"--skip-bad"}), "",
         "<stdin>:2: bred: 'x' is not a valid date\n<stdin>:3: species: unknown species 'zebra'; 'tovanel-cli "
         "species' lists all 55\ntovanel-cli: 2 bad rows and no good one, nothing written\n",
         65, "species,bred\ncat,x\nzebra,2005-01-15\n"},
        {"every bad row reported", herd, "",
         "<stdin>:2: bred_until: 2005-01-01 is before the breeding date 2005-01-15\n"
         "<stdin>:3: species: unknown species 'zebra'; 'tovanel-cli species' lists all 55\n"
         "<stdin>:3: bred: 'x' is not a valid date\n"
         "<stdin>:4: row: 1 field, the header has 4\n"
         "<stdin>:7: bred: '01/32/2005' is not a valid date\n"
         "<stdin>:8: species: quoted field not closed at the end of the input\n"
         "tovanel-cli: 5 bad rows, nothing written (--skip-bad writes the good ones)\n",
         65,
         "species,bred,bred_until,note\ncat,2005-01-15,2005-01-01,\nzebra,x,,\ncat\ncat,\"2005-01-15\",,"
         "\"two\nlines\"\n"
         "cat,01/32/2005,,\n\"unterminated,2005\n"},
        {"at most 20 errors shown", herd, "", manyErrors, 65, manyBad},
        {"standard output has the rows before the first bad one", herd,
         "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "cat,2005-01-15,2005-03-15,2005-03-24,12,21,upcoming\n",
         "<stdin>:3: bred: 'x' is not a valid date\n"
         "tovanel-cli: 1 bad row: output stops before line 3, no file replaced (--skip-bad writes the good ones)\n",
         65, "species,bred\ncat,2005-01-15\ncat,x\ncat,2005-01-16\n"},
        {"NUL bytes and binary garbage", herd, "",
         "<stdin>:2: species: NUL byte\n<stdin>:3: species: not UTF-8 text\n"
         "<stdin>:4: bred: text after a closing quote\n" +
             kNotUtf8,
         65, "species,bred\nc\0t,2005-01-15\n\xff\xfe,2005-01-15\ncat,\"2005\"-01-15\n"s},
        {"skip-bad writes the good rows", with({"--skip-bad"}),
         "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "cat,2005-01-15,2005-03-15,2005-03-24,12,21,upcoming\n",
         "<stdin>:2: bred: row longer than 1 MiB\ntovanel-cli: 1 bad row skipped, 1 written\n", 0, longLine},
        {"control characters in a message escaped", herd, "",
         "<stdin>:2: species: unknown species 'c\\x1B[2Jat\\x0A<stdin>:9: forged'; "
         "'tovanel-cli species' lists all 55\n" +
             kNothingWritten,
         65, "species,bred\n\"c\x1B[2Jat\n<stdin>:9: forged\",2005-01-15\n"},
        {"control characters in a file name escaped",
         {"herd", "{dir}/\x1B]0;owned\x07.csv"},
         "",
         "tovanel-cli: cannot open '{dir}/\\x1B]0;owned\\x07.csv': No such file or directory\n",
         66},
        {"a megabyte species, cut in the message", herd, "",
         "<stdin>:2: species: unknown species '" + shownSpecies + "...'; 'tovanel-cli species' lists all 55\n" +
             kNothingWritten,
         65, megabyteSpecies},
        {"missing column", herd, "",
         "<stdin>:1: header: no 'bred' column\n"
         "<stdin>:1: header: the columns are 'animal', 'species'; name the ones meant with --column bred=NAME\n"
         "tovanel-cli: nothing written\n",
         65, "animal,species\nBessie,cat\n"},
        {"column twice", herd, "", "<stdin>:1: header: column 'Species' appears twice\ntovanel-cli: nothing written\n",
         65, "species,bred,Species\n"},
        {"empty input", herd, "",
         "<stdin>:1: header: no header line: the file is empty\ntovanel-cli: nothing written\n", 65, ""},
        {"input file missing",
         {"herd", "{dir}/none.csv"},
         "",
         "tovanel-cli: cannot open '{dir}/none.csv': No such file or directory\n",
         66},
        {"input is a directory", {"herd", "{dir}"}, "", "tovanel-cli: cannot read '{dir}': Is a directory\n", 66},
        {"output folder missing", with({"-o", "{dir}/no/out.csv"}), "",
         "tovanel-cli: cannot create '{dir}/no/out.csv': No such file or directory\n", 73,
         "species,bred\ncat,2005-01-15\n"},
    });
}

std::string Utf16Le(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (const char16_t unit : text)
        out += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return out;
}

// Herd files as spreadsheets save them, and the header names people write.
TEST(CliHerd, SpreadsheetFiles) {
    const std::vector<std::string> herd{"herd", "-", "--today", "2005-03-03"};
    const auto with = [&herd](std::vector<std::string> more) {
        std::vector<std::string> args = herd;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const std::string window = "earliest,latest,days_to_earliest,days_to_latest,status";
    const std::string cat = "2005-03-15,2005-03-24,12,21,upcoming";
    const auto semicolons = [](std::string text) {
        std::replace(text.begin(), text.end(), ',', ';');
        return text;
    };
    const std::string cp1252 = "animal;species;bred\r\nB\xE4rbel;cat;2005-01-15\r\n";
    const std::string german = "Tier;Art;Belegt;Bemerkung\nB\xC3\xA4rbel;cat;2005-01-15;lahmt, links\n";
    // LibreOffice Calc 7.4's own bytes (soffice --convert-to csv): text quoted, a cleared row, LF.
    const std::vector<std::string> lateHerd{"herd", "-", "--today", "2025-12-01"};
    const std::string libreOffice =
        "\"Name\";\"Breed\";\"Served\";\"Bred Until\";\"Notes (colour, horns)\"\n"
        "\"B\xC3\xA4rbel\";\"Sheep\";2025-09-20;2025-10-05;\"wei\xC3\x9F; \"\"H\xC3\xB6rner\"\"\"\n"
        ";;;;\n\"Nora\";\"Holstein Cattle\";2025-09-28;;\"\xE2\x82\xAC 1200\"\n";
    const std::u16string libreOfficeUnicode =
        u"\"Name\"\t\"Breed\"\t\"Served\"\t\"Bred Until\"\t\"Notes (colour, horns)\"\n"
        u"\"B\u00E4rbel\"\t\"Sheep\"\t2025-09-20\t2025-10-05\t\"wei\u00DF; \"\"H\u00F6rner\"\"\"\n"
        u"\t\t\t\t\n\"Nora\"\t\"Holstein Cattle\"\t2025-09-28\t\t\"\u20AC 1200\"\n";
    const std::string libreOfficeOut =
        "Name;Breed;Served;Bred Until;Notes (colour, horns);" + semicolons(window) +
        "\nB\xC3\xA4rbel;Sheep;2025-09-20;2025-10-05;\"wei\xC3\x9F; \"\"H\xC3\xB6rner\"\"\";"
        "2026-02-15;2026-03-02;76;91;upcoming\n"
        "Nora;Holstein Cattle;2025-09-28;;\xE2\x82\xAC 1200;2026-07-04;2026-07-04;215;215;"
        "upcoming\n";
    std::string libreOfficeUnicodeOut = "\xEF\xBB\xBF" + libreOfficeOut;
    std::replace(libreOfficeUnicodeOut.begin(), libreOfficeUnicodeOut.end(), ';', '\t');
    libreOfficeUnicodeOut.replace(libreOfficeUnicodeOut.find("\t \"\"H"), 2, "; ");
    Check({
        {"LibreOffice's Text CSV", lateHerd, libreOfficeOut, "", 0, libreOffice},
        {"LibreOffice's Text CSV in Unicode, tabs", lateHerd, libreOfficeUnicodeOut, "", 0,
         Utf16Le(libreOfficeUnicode)},
        {"Excel's sep line kept", herd,
         "sep=;\r\nAnimal;Species;Bred;" + semicolons(window) + "\r\nBessie;cat;2005-01-15;" + semicolons(cat) + "\r\n",
         "", 0, "sep=;\r\nAnimal;Species;Bred\r\nBessie;cat;2005-01-15\r\n"},
        {"Excel's Unicode text: UTF-16, tabs", herd,
         "\xEF\xBB\xBF"
         "animal\tspecies\tbred\tearliest\tlatest\tdays_to_earliest\tdays_to_latest\tstatus\r\n"
         "B\xC3\xA4rbel\tcat\t2005-01-15\t2005-03-15\t2005-03-24\t12\t21\tupcoming\r\n",
         "", 0, Utf16Le(u"animal\tspecies\tbred\r\nB\u00E4rbel\tcat\t2005-01-15\r\n")},
        {"cp1252 read as UTF-8", herd, "", "<stdin>:2: animal: not UTF-8 text\n" + kNotUtf8, 65, cp1252},
        {"cp1252 is the file's fault, not a bad row", with({"--skip-bad"}),
         "animal;species;bred;" + semicolons(window) + "\r\nNora;cat;2005-01-15;" + semicolons(cat) + "\r\n",
         "<stdin>:3: animal: not UTF-8 text\ntovanel-cli: '<stdin>' is not UTF-8 text: output stops before line 3, no "
         "file replaced; save it from the spreadsheet as \"CSV UTF-8\", or name its encoding, e.g. --encoding cp1252 "
         "(Excel's \"CSV\" on Windows) or --encoding latin1\n",
         65, "animal;species;bred\r\nNora;cat;2005-01-15\r\nB\xE4rbel;cat;2005-01-15\r\nZoe;cat;2005-01-15\r\n"},
        {"cp1252 named", with({"--encoding", "cp1252"}),
         "\xEF\xBB\xBF"
         "animal;species;bred;" +
             semicolons(window) + "\r\nB\xC3\xA4rbel;cat;2005-01-15;" + semicolons(cat) + "\r\n",
         "", 0, cp1252},
        {"a byte cp1252 lacks", with({"--encoding", "cp1252"}), "",
         "<stdin>:2: animal: not cp1252 text\ntovanel-cli: '<stdin>' is not cp1252 text, nothing written; save it "
         "from the spreadsheet as \"CSV UTF-8\", or name its encoding with --encoding\n",
         65, "animal;species;bred\r\nB\x81rbel;cat;2005-01-15\r\n"},
        {"UTF-8 named is read as it is", with({"--encoding", "utf8"}),
         "species,bred," + window + "\ncat,2005-01-15," + cat + "\n", "", 0, "species,bred\ncat,2005-01-15\n"},
        {"Bred Until is bred_until", herd,
         "Animal,SPECIES,Bred,Bred Until," + window +
             "\nDolly,sheep,2005-01-15,2005-02-01,"
             "2005-06-12,2005-06-29,101,118,upcoming\n",
         "", 0, "Animal,SPECIES,Bred,Bred Until\nDolly,sheep,2005-01-15,2005-02-01\n"},
        {"synonyms", herd,
         "Ear Tag,Breed,Service-Date,exposure_end," + window +
             "\nA17,sheep,2005-01-15,2005-02-01,"
             "2005-06-12,2005-06-29,101,118,upcoming\n",
         "", 0, "Ear Tag,Breed,Service-Date,exposure_end\nA17,sheep,2005-01-15,2005-02-01\n"},
        {"German header", herd, "",
         "<stdin>:1: header: no 'species' column\n<stdin>:1: header: no 'bred' column\n"
         "<stdin>:1: header: the columns are 'Tier', 'Art', 'Belegt', 'Bemerkung'; name the ones meant with "
         "--column species=NAME --column bred=NAME\ntovanel-cli: nothing written\n",
         65, german},
        {"German header with --column", with({"--column", "species=art", "--column", "bred=Belegt"}),
         "Tier;Art;Belegt;Bemerkung;" + semicolons(window) + "\nB\xC3\xA4rbel;cat;2005-01-15;lahmt, links;" +
             semicolons(cat) + "\n",
         "", 0, german},
        {"--group-by names no column", with({"--chart", "/dev/null", "--group-by", "Stall"}), "",
         "<stdin>:1: header: --group-by Stall: no column 'Stall'\ntovanel-cli: nothing written\n", 65,
         "species,bred\ncat,2005-01-15\n"},
        {"--column names no column", with({"--column", "bred=Belegt"}), "",
         "<stdin>:1: header: --column bred=Belegt: no column 'Belegt'\ntovanel-cli: nothing written\n", 65,
         "species,bred\ncat,2005-01-15\n"},
        {"a name and a tag", herd, "Name,Tag,species,bred," + window + "\nBessie,17,cat,2005-01-15," + cat + "\n", "",
         0, "Name,Tag,species,bred\nBessie,17,cat,2005-01-15\n"},
        {"two names of the identity", herd, "",
         "<stdin>:1: header: columns 'Tag' and 'ID' are both the id column; choose one with --column id=NAME\n"
         "tovanel-cli: nothing written\n",
         65, "Tag,ID,species,bred\n17,UK17,cat,2005-01-15\n"},
        {"a name close to a known one", herd,
         "species,bred,bred_untill," + window + "\ncat,2005-01-15,2005-01-20," + cat + "\n",
         "<stdin>:1: header: warning: column 'bred_untill' passes through; did you mean 'bred_until'?\n", 0,
         "species,bred,bred_untill\ncat,2005-01-15,2005-01-20\n"},
        {"comma in a column name of a semicolon file", herd,
         "animal;species;bred;Notes (colour, horns);" + semicolons(window) + "\nBessie;cat;2005-01-15;polled;" +
             semicolons(cat) + "\n",
         "", 0, "animal;species;bred;Notes (colour, horns)\nBessie;cat;2005-01-15;polled\n"},
        {"two delimiters that both split out the columns", herd, "",
         "<stdin>:1: header: the header line splits into the columns needed both at ',' and at ';'; a first line "
         "sep=, or sep=; names the one meant\ntovanel-cli: nothing written\n",
         65, "species;bred;x,species,bred\ncat;2005-01-15;x,cat,2005-01-15\n"},
        {"rows of delimiters only", herd,
         "species;bred;" + semicolons(window) + "\r\ncat;2005-01-15;" + semicolons(cat) + "\r\n", "", 0,
         ";;\r\nspecies;bred\r\n;\r\ncat;2005-01-15\r\n;\r\n;\r\n"},
        {"old Mac line ends", herd, "species,bred," + window + "\ncat,2005-01-15," + cat + "\n", "", 0,
         "species,bred\rcat,2005-01-15\r"},
    });
}

// A herd that records births: each status, and the birth read as the file's dates are.
TEST(CliHerd, Births) {
    // Cats bred 2005-01-15 are due 2005-03-15 .. 2005-03-24; today is 2005-03-28.
    const std::string herd = "animal,species,bred,Calved\n"
                             "waits,cat,2005-01-15,\n"
                             "early,cat,2005-01-15,03/13/2005\n"
                             "inside,cat,2005-01-15,2005-03-24\n"
                             "late,cat,2005-01-15,2005-03-27\n"
                             "next,cat,2005-03-01,\n"
                             "now,cat,2005-01-25,\n";
    const std::string header = "animal,species,bred,Calved,earliest,latest,days_to_earliest,days_to_latest,status\n";
    const std::vector<std::string> today{"--today", "2005-03-28"};
    Check({
        {"each status", Herd("-", today),
         header + "waits,cat,2005-01-15,,2005-03-15,2005-03-24,-13,-4,overdue\n"
                  "early,cat,2005-01-15,03/13/2005,2005-03-15,2005-03-24,-13,-4,born\n"
                  "inside,cat,2005-01-15,2005-03-24,2005-03-15,2005-03-24,-13,-4,born\n"
                  "late,cat,2005-01-15,2005-03-27,2005-03-15,2005-03-24,-13,-4,born\n"
                  "next,cat,2005-03-01,,2005-04-29,2005-05-08,32,41,upcoming\n"
                  "now,cat,2005-01-25,,2005-03-25,2005-04-03,-3,6,due\n",
         "", 0, herd},
        {"without the column a passed window stays past", Herd("-", today),
         "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "cat,2005-01-15,2005-03-15,2005-03-24,-13,-4,past\n",
         "", 0, "species,bred\ncat,2005-01-15\n"},
        {"a birth before the breeding or after today is a bad row", Herd("-", today), "",
         "<stdin>:2: kindled: 2005-01-14 is before the breeding date 2005-01-15\n"
         "<stdin>:3: kindled: 2005-03-29 is after today, 2005-03-28\n"
         "tovanel-cli: 2 bad rows, nothing written (--skip-bad writes the good ones)\n",
         65, "species,bred,kindled\ncat,2005-01-15,2005-01-14\ncat,2005-01-15,2005-03-29\n"},
        {"a birth is read in the order of the file's dates", Herd("-", today),
         "species,bred,born,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "cat,01/15/2005,,2005-03-15,2005-03-24,-13,-4,overdue\n",
         "<stdin>:3: born: '13/03/2005' is not a month-first date (MM/DD/YYYY under LC_TIME=C); if the file is "
         "day-first, run with --date-order dmy\n"
         "tovanel-cli: output stops before line 3, no file replaced\n",
         65, "species,bred,born\ncat,01/15/2005,\ncat,01/15/2005,13/03/2005\n"},
    });

    // The calendar has no event for a birth unless asked, and the others keep their UIDs.
    TCliSandbox sandbox;
    sandbox.WriteFile("herd.csv", herd);
    const auto uids = [&](std::vector<std::string> more) {
        std::vector<std::string> args = Herd("{dir}/herd.csv", {"-o", "/dev/null", "--ics", "{dir}/h.ics"});
        args.insert(args.end(), today.begin(), today.end());
        args.insert(args.end(), more.begin(), more.end());
        EXPECT_EQ(sandbox.Run(args).ExitCode, 0);
        std::vector<std::string> found;
        const std::string ics = sandbox.ReadFile("h.ics");
        for (std::size_t at = 0; (at = ics.find("\r\nUID:", at)) != std::string::npos; at += 7)
            found.push_back(ics.substr(at + 6, ics.find('\r', at + 6) - at - 6));
        return found;
    };
    const std::vector<std::string> all = uids({"--include-born"});
    const std::vector<std::string> unborn = uids({});
    ASSERT_EQ(all.size(), 7u); // waits has its overdue event after its window's
    EXPECT_EQ(all[1], all[0].substr(0, all[0].find('@')) + "-overdue@tovanel");
    EXPECT_EQ(unborn, (std::vector<std::string>{all[0], all[1], all[5], all[6]}));
}

// The checks around a birth: each kind for a species that has it and one that has not,
// the pasture period's, and the farm's own days.
TEST(CliHerd, ChecksAroundABirth) {
    // Holstein: all four; Angus: no dry-off; Cat: no heat; Elephant and Rabbit: no heat, no check.
    const std::string herd = "animal,species,bred,bred_until\n"
                             "Bessie,holstein,2005-01-15,\n"
                             "Meg,angus,2005-01-15,\n"
                             "Mog,cat,2005-01-15,\n"
                             "Jumbo,elephant,2005-01-15,\n"
                             "Bun,rabbit,2005-01-15,\n"
                             "Dolly,sheep,2005-01-15,2005-02-04\n";
    const std::string window = "animal,species,bred,bred_until,earliest,latest,days_to_earliest,days_to_latest,status";
    const std::vector<std::string> today{"--today", "2005-01-15"};
    const auto with = [&today](std::vector<std::string> more) {
        more.insert(more.end(), today.begin(), today.end());
        return Herd("-", more);
    };
    const std::string noHeat = "tovanel-cli: no heat watch for 3 rows: Cat 1, Rabbit 1 (ovulates when mated, so has no "
                               "cycle to watch); Elephant 1 (no reliable figure in the reference)\n";
    const std::string noCheck = "tovanel-cli: no pregnancy check for 2 rows: Elephant 1, Rabbit 1 (no reference gives "
                                "the day; --check-after DAYS gives every row one)\n";
    const std::string noDryOff = "tovanel-cli: no dry-off for 5 rows: Angus Cattle 1, Cat 1, Elephant 1, Rabbit 1, "
                                 "Sheep 1 (not a dairy breed; a species table row with dairy yes makes one)\n";
    Check({
        {"all four kinds", with({"--events", "heat,check,dryoff,move", "--move-before", "14"}),
         window + ",heat_from,heat_to,pregnancy_check,dry_off,move_to_pen\n"
                  "Bessie,holstein,2005-01-15,,2005-10-21,2005-10-21,279,279,upcoming,2005-02-02,2005-02-08,"
                  "2005-02-12,2005-08-22,2005-10-07\n"
                  "Meg,angus,2005-01-15,,2005-10-23,2005-10-23,281,281,upcoming,2005-02-02,2005-02-08,2005-02-12,,"
                  "2005-10-09\n"
                  "Mog,cat,2005-01-15,,2005-03-15,2005-03-24,59,68,upcoming,,,2005-02-09,,2005-03-01\n"
                  "Jumbo,elephant,2005-01-15,,2006-10-27,2006-10-27,650,650,upcoming,,,,,2006-10-13\n"
                  "Bun,rabbit,2005-01-15,,2005-02-14,2005-02-19,30,35,upcoming,,,,,2005-01-31\n"
                  // No heat while the ram is there: from the day after he left to a longest cycle after.
                  "Dolly,sheep,2005-01-15,2005-02-04,2005-06-12,2005-07-02,148,168,upcoming,2005-02-05,2005-02-24,"
                  "2005-03-11,,2005-05-29\n",
         noHeat + noCheck + noDryOff, 0, herd},
        {"the farm's own days, and only the columns asked",
         with({"--events", "dryoff,check", "--check-after", "30", "--dry-days", "45"}),
         window + ",pregnancy_check,dry_off\n"
                  "Bessie,holstein,2005-01-15,,2005-10-21,2005-10-21,279,279,upcoming,2005-02-14,2005-09-06\n"
                  "Meg,angus,2005-01-15,,2005-10-23,2005-10-23,281,281,upcoming,2005-02-14,\n"
                  "Mog,cat,2005-01-15,,2005-03-15,2005-03-24,59,68,upcoming,2005-02-14,\n"
                  "Jumbo,elephant,2005-01-15,,2006-10-27,2006-10-27,650,650,upcoming,2005-02-14,\n"
                  "Bun,rabbit,2005-01-15,,2005-02-14,2005-02-19,30,35,upcoming,2005-02-14,\n"
                  "Dolly,sheep,2005-01-15,2005-02-04,2005-06-12,2005-07-02,148,168,upcoming,2005-03-06,\n",
         noDryOff, 0, herd},
        {"a column of the checks rewritten in place when asked", with({"--events", "check"}),
         "pregnancy_check,species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "2005-02-12,angus,2005-01-15,2005-10-23,2005-10-23,281,281,upcoming\n",
         "", 0, "pregnancy_check,species,bred\nold,angus,2005-01-15\n"},
        {"and passing through when not", with({}),
         "pregnancy_check,species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "old,angus,2005-01-15,2005-10-23,2005-10-23,281,281,upcoming\n",
         "", 0, "pregnancy_check,species,bred\nold,angus,2005-01-15\n"},
        {"unknown kind", with({"--events", "heat,bogus"}), "",
         "tovanel-cli: --events bogus: a kind is heat, check, dryoff or move\n", 2, herd},
        {"a move without its days", with({"--events", "move"}), "",
         "tovanel-cli: --events move needs --move-before DAYS, the days before the earliest due date to move the "
         "animal to the birthing pen\n",
         2, herd},
        {"days of a kind not asked", with({"--events", "heat", "--dry-days", "40"}), "",
         "tovanel-cli: --dry-days goes with --events dryoff\n", 2, herd},
        {"the list has no checks", with({"--events", "heat", "--list"}), "",
         "tovanel-cli: --events adds to the CSV, the calendar and the agenda, which --list leaves out; use --agenda, "
         "or add --ics FILE\n",
         2, herd},
    });
}

// The herdsman's list: sorted by the earliest date, fitted to the terminal, in
// colour only there and never with NO_COLOR; --within and --status keep rows.
TEST(CliHerd, ListAndWithin) {
    ::unsetenv("NO_COLOR");
    TCliSandbox sandbox;
    // Today 2005-03-28; cats bred 2005-01-15 are due 2005-03-15 .. 2005-03-24.
    sandbox.WriteFile("herd.csv", "animal,species,bred,born\n"
                                  "Daisy Mae of the Northern Hills,Holstein cattle,2004-07-01,\n"
                                  "Ewe 17,sheep,2004-11-01,\n"
                                  "Mog,cat,2005-01-15,2005-03-13\n"
                                  "Tibbles,cat,2005-01-15,\n"
                                  "Late,cat,2005-01-25,\n"
                                  "Edge,cat,2005-02-26,\n"
                                  "Beyond,cat,2005-02-27,\n");
    const std::vector<std::string> list = Herd("{dir}/herd.csv", {"--today", "2005-03-28", "--list"});
    const auto with = [&list](std::vector<std::string> more) {
        std::vector<std::string> args = list;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const TRun all = sandbox.Run(list);
    EXPECT_EQ(all.ExitCode, 0);
    // Not a terminal: 80 columns, the whole status where it fits, no colour.
    EXPECT_EQ(all.Out, "ANIMAL        SPECIES       WINDOW                    DAYS  STATUS\n"
                       "Mog           Cat           03/15/2005 to 03/24/2005        born\n"
                       "Tibbles       Cat           03/15/2005 to 03/24/2005    -4  overdue by 4 days\n"
                       "Late          Cat           03/25/2005 to 04/03/2005     0  due now\n"
                       "Ewe 17        Sheep         03/29/2005                   1  upcoming\n"
                       "Daisy Mae o…  Holstein Ca…  04/06/2005                   9  upcoming\n"
                       "Edge          Cat           04/26/2005 to 05/05/2005    29  upcoming\n"
                       "Beyond        Cat           04/27/2005 to 05/06/2005    30  upcoming\n");
    EXPECT_EQ(sandbox.Run(with({"--status", "overdue,born"})).Out,
              "ANIMAL   SPECIES  WINDOW                    DAYS  STATUS\n"
              "Mog      Cat      03/15/2005 to 03/24/2005        born 03/13/2005, 2 days early\n"
              "Tibbles  Cat      03/15/2005 to 03/24/2005    -4  overdue by 4 days\n");
    // The 29th day from today is Edge's first; Beyond's is the 30th. Never a birth.
    const std::string within = sandbox.Run(with({"--within", "29"})).Out;
    EXPECT_NE(within.find("\nEdge "), std::string::npos);
    EXPECT_EQ(within.find("\nBeyond "), std::string::npos);
    EXPECT_EQ(within.find("\nMog "), std::string::npos);
    EXPECT_EQ(std::count(within.begin(), within.end(), '\n'), 6);
    // Every output: the CSV and the calendar keep the same rows.
    EXPECT_EQ(sandbox
                  .Run(Herd("{dir}/herd.csv",
                            {"--today", "2005-03-28", "--within", "0", "--status", "due", "--ics", "{dir}/h.ics"}))
                  .Out,
              "animal,species,bred,born,earliest,latest,days_to_earliest,days_to_latest,status\n"
              "Late,cat,2005-01-25,,2005-03-25,2005-04-03,-3,6,due\n");
    const std::string ics = sandbox.ReadFile("h.ics");
    EXPECT_EQ(ics.find("BEGIN:VEVENT"), ics.rfind("BEGIN:VEVENT"));
    EXPECT_NE(ics.find("SUMMARY:Late (Cat) due"), std::string::npos);
    // A terminal 60 columns wide: the names cut, the status in a word, in colour unless NO_COLOR.
    const std::string narrow = "ANIMAL    SPECIES   WINDOW                    DAYS  STATUS\n"
                               "Mog       Cat       03/15/2005 to 03/24/2005        born\n"
                               "Tibbles   Cat       03/15/2005 to 03/24/2005    -4  overdue\n"
                               "Late      Cat       03/25/2005 to 04/03/2005     0  due now\n"
                               "Ewe 17    Sheep     03/29/2005                   1  upcoming\n"
                               "Daisy M…  Holstei…  04/06/2005                   9  upcoming\n"
                               "Edge      Cat       04/26/2005 to 05/05/2005    29  upcoming\n"
                               "Beyond    Cat       04/27/2005 to 05/06/2005    30  upcoming\n";
    EXPECT_EQ(sandbox.OnTerminal(list, 60).Out,
              "\x1b[1mANIMAL    SPECIES   WINDOW                    DAYS  STATUS\x1b[0m\n"
              "Mog       Cat       03/15/2005 to 03/24/2005        \x1b[32mborn\x1b[0m\n"
              "Tibbles   Cat       03/15/2005 to 03/24/2005    -4  \x1b[1;31moverdue\x1b[0m\n"
              "Late      Cat       03/25/2005 to 04/03/2005     0  \x1b[33mdue now\x1b[0m\n"
              "Ewe 17    Sheep     03/29/2005                   1  upcoming\n"
              "Daisy M…  Holstei…  04/06/2005                   9  upcoming\n"
              "Edge      Cat       04/26/2005 to 05/05/2005    29  upcoming\n"
              "Beyond    Cat       04/27/2005 to 05/06/2005    30  upcoming\n");
    ::setenv("NO_COLOR", "1", 1);
    EXPECT_EQ(sandbox.OnTerminal(list, 60).Out, narrow);
    EXPECT_EQ(sandbox.Run(list).Out, all.Out);
    // The file's text cannot command the terminal or break the line.
    EXPECT_EQ(sandbox
                  .Run({"herd", "-", "--list", "--today", "2005-03-01"},
                       "animal,species,bred\n\"a\x1b[31mred\nx\",cat,2005-01-15\n")
                  .Out,
              "ANIMAL             SPECIES  WINDOW                    DAYS  STATUS\n"
              "a\\x1B[31mred\\x0Ax  Cat      03/15/2005 to 03/24/2005    14  upcoming\n");
    EXPECT_EQ(sandbox.Run(with({"--status", "due,soon"})).Err,
              "tovanel-cli: --status soon: a status is upcoming, due, past, born or overdue\n");
    ::unsetenv("NO_COLOR");
}

TEST(CliSpecies, TableOrderAndCsv) {
    TCliSandbox sandbox;
    const TRun text = sandbox.Run({"species"});
    EXPECT_EQ(text.ExitCode, 0);
    EXPECT_TRUE(text.Out.starts_with("position  name                    shortest  longest  source\n"
                                     "       0  African Rhinoceros           420      570  built-in\n"
                                     "       1  Angus Cattle                 281      281  built-in\n"));
    EXPECT_NE(text.Out.find("\n      42  Porcupine-No. American       205      217  built-in\n"), std::string::npos);
    const TRun csv = sandbox.Run({"species", "--csv"});
    EXPECT_EQ(csv.ExitCode, 0);
    EXPECT_EQ(std::count(csv.Out.begin(), csv.Out.end(), '\n'), 56);
    EXPECT_TRUE(csv.Out.starts_with(
        "position,name,shortest_days,longest_days,source\n0,African Rhinoceros,420,570,built-in\n"));
    EXPECT_NE(csv.Out.find("\n9,Cat,59,68,built-in\n10,Camel,370,440,built-in\n"), std::string::npos);
    EXPECT_NE(csv.Out.find("\n26,\"Horse, heavy\",333,345,built-in\n"), std::string::npos);
    EXPECT_TRUE(csv.Out.ends_with("\n54,Yak,270,300,built-in\n"));
}

// A name in a wide script takes two terminal cells a character: the figures stay in their columns.
TEST(CliSpecies, WideNamesKeepTheColumns) {
    TCliSandbox sandbox;
    sandbox.WriteFile("farm.csv", "name,shortest,longest\n\xE6\xB0\xB4\xE7\x89\x9B,310,330\n"); // 水牛
    const TRun species = sandbox.Run({"species", "--table", "{dir}/farm.csv"});
    EXPECT_TRUE(species.Out.ends_with("      54  Yak                          270      300  built-in\n"
                                      "      55  \xE6\xB0\xB4\xE7\x89\x9B                         310      330  " +
                                      (sandbox.Dir() / "farm.csv").string() + ":2\n"))
        << species.Out;
}

// The farm's own rows: the settings home's table, then --table's, each adding
// rows or replacing the row of the same name, and found by name as the built-in ones.
TEST(CliSpecies, FarmTables) {
    TCliSandbox sandbox;
    // As LibreOffice saves a sheet with a semicolon and CRLF.
    sandbox.WriteFile("farm.csv", "Name;Shortest;Longest;Cycle Shortest;Cycle Longest;Check\r\n"
                                  "Boer Goat;148;152;18;24;45\r\nAlpaca;335;350;;;\r\nholstein cattle;276;283;;;\r\n"
                                  "Wei\xC3\x9F"
                                  "e Deutsche Edelziege;147;153;;;\r\n");
    sandbox.WriteFile("herd.csv", "animal,species,bred\nBella,boer goat,2026-01-01\nPaco,Alpaca,2026-01-01\n"
                                  "Daisy,holstein,2026-01-01\n");
    sandbox.WriteFile("config/tovanel/species.csv", "name,shortest,longest\nBoer Goat,140,150\nYak,280,290\n");
    const TRun species = sandbox.Run({"species", "--table", "{dir}/farm.csv"});
    EXPECT_EQ(species.Err, "");
    EXPECT_TRUE(species.Out.starts_with("position  name                      shortest  longest  source\n"
                                        "       0  African Rhinoceros             420      570  built-in\n"));
    const std::string config = (sandbox.Dir() / "config/tovanel/species.csv").string();
    const std::string farm = (sandbox.Dir() / "farm.csv").string();
    EXPECT_TRUE(species.Out.ends_with("      54  Yak                            280      290  " + config +
                                      ":3\n"
                                      "      55  Boer Goat                      148      152  " +
                                      farm +
                                      ":2\n"
                                      "      56  Alpaca                         335      350  " +
                                      farm +
                                      ":3\n"
                                      "      57  Wei\xC3\x9F"
                                      "e Deutsche Edelziege       147      153  " +
                                      farm + ":5\n"))
        << species.Out;
    EXPECT_NE(species.Out.find("\n      28  Holstein Cattle                276      283  " + farm + ":4\n"),
              std::string::npos);
    EXPECT_TRUE(sandbox.Run({"species", "--csv"})
                    .Out.ends_with("\n54,Yak,280,290," + config + ":3\n55,Boer Goat,140,150," + config + ":2\n"));

    const std::vector<TCase> cases = {
        {"herd", Herd("{dir}/herd.csv", {"--table", "{dir}/farm.csv", "--today", "2026-01-01"}),
         "animal,species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
         "Bella,boer goat,2026-01-01,2026-05-29,2026-06-02,148,152,upcoming\n"
         "Paco,Alpaca,2026-01-01,2026-12-02,2026-12-17,335,350,upcoming\n"
         "Daisy,holstein,2026-01-01,2026-10-04,2026-10-11,276,283,upcoming\n",
         "", 0},
        {"due, by the settings home's table",
         {"due", "boer", "2026-01-01", "--today", "2026-01-01"},
         "Boer Goat: due 05/21/2026 to 05/31/2026, in 140 to 150 days\n",
         "",
         0},
        {"a farm word finds the farm's breeds",
         {"due", "nanny", "2026-01-01", "--table", "{dir}/farm.csv"},
         "",
         "tovanel-cli: SPECIES: 'nanny' is one of 2 goat breeds: 'Goat', 'Boer Goat'; name the breed\n",
         65},
        {"the farm's cycle and check, the core's for a row replaced without them",
         Herd("{dir}/herd.csv",
              {"--table", "{dir}/farm.csv", "--today", "2026-01-01", "--events", "heat,check,dryoff"}),
         "animal,species,bred,earliest,latest,days_to_earliest,days_to_latest,status,heat_from,heat_to,"
         "pregnancy_check,dry_off\n"
         "Bella,boer goat,2026-01-01,2026-05-29,2026-06-02,148,152,upcoming,2026-01-19,2026-01-25,2026-02-15,\n"
         "Paco,Alpaca,2026-01-01,2026-12-02,2026-12-17,335,350,upcoming,,,,\n"
         "Daisy,holstein,2026-01-01,2026-10-04,2026-10-11,276,283,upcoming,2026-01-19,2026-01-25,2026-01-29,"
         "2026-08-05\n",
         "tovanel-cli: no heat watch for 1 row: Alpaca 1 (the species table gives no cycle)\n"
         "tovanel-cli: no pregnancy check for 1 row: Alpaca 1 (no reference gives the day; --check-after DAYS gives "
         "every row one)\n"
         "tovanel-cli: no dry-off for 2 rows: Boer Goat 1, Alpaca 1 (not a dairy breed; a species table row with "
         "dairy yes makes one)\n",
         0},
        {"no such table",
         {"due", "cat", "2026-01-01", "--table", "{dir}/none.csv"},
         "",
         "tovanel-cli: cannot open '{dir}/none.csv': No such file or directory\n",
         66},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = sandbox.Run(c.args);
        EXPECT_EQ(run.Out, Substitute(c.out, sandbox.Dir()));
        EXPECT_EQ(run.Err, Substitute(c.err, sandbox.Dir()));
        EXPECT_EQ(run.ExitCode, c.exitCode);
    }

    // A calendar names the farm's figures' row.
    ASSERT_EQ(sandbox
                  .Run(Herd("{dir}/herd.csv", {"--table", "{dir}/farm.csv", "--events", "heat,check", "--ics",
                                               "{dir}/farm.ics", "-o", "/dev/null"}))
                  .ExitCode,
              0);
    std::string calendar = sandbox.ReadFile("farm.ics");
    for (std::size_t at; (at = calendar.find("\r\n ")) != std::string::npos;)
        calendar.erase(at, 3);
    EXPECT_NE(calendar.find("The oestrous cycle of Boer Goat: 18 to 24 days\\, from the species table " + farm + ":2."),
              std::string::npos);
    EXPECT_NE(calendar.find("checked for pregnancy 45 days after the breeding\\, 2026-01-01: the species table " +
                            farm + ":2."),
              std::string::npos);

    // The settings home's table that is there but cannot be read stops every command.
    fs::remove(sandbox.Dir() / "config/tovanel/species.csv");
    fs::create_directory(sandbox.Dir() / "config/tovanel/species.csv");
    const TRun unreadable = sandbox.Run({"species"});
    EXPECT_EQ(unreadable.Err, "tovanel-cli: cannot read '" + config + "': not a regular file\n");
    EXPECT_EQ(unreadable.ExitCode, 66);
}

// Every bad row of a table is reported, and nothing is written.
TEST(CliSpecies, BadTableRows) {
    TCliSandbox sandbox;
    sandbox.WriteFile("bad.csv", "name,shortest,longest,cycle_shortest,cycle_longest,check\n"
                                 "Boer Goat,148,152,18,24,45\n"
                                 ",148,152,,,\n"
                                 "Zebu,0,290,,,\n"
                                 "Yak,300,280,,,\n"
                                 "boer goat,150,150,,,\n"
                                 "Mule,330,3650,,,\n"
                                 "Rabbit,30,35,5,,\n"
                                 "Cat,59,68,,,70\n"
                                 "Dog,56,68,15,60,\n"
                                 "Pig,112.5,115,,,\n"
                                 "A name longer than thirty-two characters,1,2,,,\n"
                                 "Ox,1,2\n");
    sandbox.WriteFile("header.csv", "name,shortest,cycle_shortest,notes\nBoer Goat,148,18,x\n");
    sandbox.WriteFile("herd.csv", "animal,species,bred\nBessie,cat,2005-01-15\n");
    WriteOldOutputs(sandbox);
    TRun run = sandbox.Run(Herd("{dir}/herd.csv", {"--table", "{dir}/bad.csv", "-o", "{dir}/due.csv", "--ics",
                                                   "{dir}/due.ics", "--chart", "{dir}/due.svg"}));
    EXPECT_EQ(run.Err, Substitute("{dir}/bad.csv:3: name: empty\n"
                                  "{dir}/bad.csv:4: shortest: 0 is not within 1 to 730 days\n"
                                  "{dir}/bad.csv:5: longest: 280 is less than the shortest, 300\n"
                                  "{dir}/bad.csv:6: name: 'boer goat' is on line 2 already\n"
                                  "{dir}/bad.csv:7: longest: 3650 is not within 1 to 730 days\n"
                                  "{dir}/bad.csv:8: cycle_longest: empty; a cycle has both figures, or neither\n"
                                  "{dir}/bad.csv:9: check: 70 days is not before the shortest gestation, 59\n"
                                  "{dir}/bad.csv:10: cycle_longest: 60 is not shorter than the shortest gestation, 56\n"
                                  "{dir}/bad.csv:11: shortest: '112.5' is not a whole number of days\n"
                                  "{dir}/bad.csv:12: name: longer than 32 characters\n"
                                  "{dir}/bad.csv:13: row: 3 fields, the header has 6\n"
                                  "tovanel-cli: the species table '{dir}/bad.csv': 11 bad rows, nothing written\n",
                                  sandbox.Dir()));
    EXPECT_EQ(run.ExitCode, 65);
    ExpectOldOutputs(sandbox);

    run = sandbox.Run({"species", "--table", "{dir}/header.csv"});
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, Substitute("{dir}/header.csv:1: header: unknown column 'notes'; a table has the columns name, "
                                  "shortest, longest, cycle_shortest, cycle_longest, check, dairy and like\n"
                                  "{dir}/header.csv:1: header: no 'longest' column\n"
                                  "{dir}/header.csv:1: header: the cycle needs both columns, cycle_shortest and "
                                  "cycle_longest\n"
                                  "tovanel-cli: the species table '{dir}/header.csv': a bad header, nothing written\n",
                                  sandbox.Dir()));
    EXPECT_EQ(run.ExitCode, 65);
    // Text not of UTF-8, as LibreOffice saves a sheet by default, names the fix.
    sandbox.WriteFile("latin1.csv", "name,shortest,longest\nB\xFCndner Strahlenziege,147,153\n");
    run = sandbox.Run({"due", "cat", "2005-01-15", "--table", "{dir}/latin1.csv"});
    EXPECT_EQ(run.Err, Substitute("{dir}/latin1.csv:2: name: not UTF-8 text\n"
                                  "tovanel-cli: the species table '{dir}/latin1.csv' is not UTF-8 text, nothing "
                                  "written; save it from the spreadsheet in UTF-8 (\"CSV UTF-8\", LibreOffice's "
                                  "character set \"Unicode (UTF-8)\")\n",
                                  sandbox.Dir()));
    EXPECT_EQ(run.ExitCode, 65);
}

// A failed run leaves existing outputs exactly as they were, and no temporary
// file behind; a good one replaces them whole, keeping their permissions.
TEST(CliHerd, NoClobber) {
    TCliSandbox sandbox;
    sandbox.WriteFile("good.csv", "animal,species,bred\nBessie,cat,2005-01-15\n");
    sandbox.WriteFile("bad.csv", "animal,species,bred\nBessie,cat,2005-01-15\nDaisy,cat,x\n");
    WriteOldOutputs(sandbox);
    fs::permissions(sandbox.Dir() / "due.csv", fs::perms(0640));
    const std::set<std::string> before = Entries(sandbox.Dir());

    TRun run = sandbox.Run(Herd("{dir}/bad.csv", kThreeOutputs));
    EXPECT_EQ(run.ExitCode, 65) << run.Err;
    ExpectOldOutputs(sandbox);
    EXPECT_EQ(Entries(sandbox.Dir()), before);

    // One output that cannot be written keeps the others from being replaced.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const struct {
        const char *name;
        std::vector<std::string> args;
        TStart start;
        std::string err;
    } fullCases[] = {
        {"CSV on a full device",
         Herd("{dir}/good.csv", {"-o", "/dev/full", "--ics", "{dir}/due.ics", "--chart", "{dir}/due.svg"}),
         {},
         "tovanel-cli: cannot write '/dev/full': No space left on device\n"},
        {"standard output full",
         Herd("{dir}/good.csv", {"--ics", "{dir}/due.ics", "--chart", "{dir}/due.svg"}),
         {.Stdout = full},
         "tovanel-cli: cannot write standard output: No space left on device\n"},
        {"calendar on a full device",
         Herd("{dir}/good.csv", {"-o", "{dir}/due.csv", "--ics", "/dev/full", "--chart", "{dir}/due.svg"}),
         {},
         "tovanel-cli: cannot write '/dev/full': No space left on device\n"},
        {"a PDF chart with the CSV on a full device: no PDF",
         Herd("{dir}/good.csv", {"-o", "/dev/full", "--chart", "{dir}/due.pdf"}),
         {},
         "tovanel-cli: cannot write '/dev/full': No space left on device\n"},
    };
    for (const auto &c : fullCases) {
        SCOPED_TRACE(c.name);
        run = sandbox.Run(c.args, "", c.start);
        EXPECT_EQ(run.ExitCode, 73);
        EXPECT_EQ(run.Err, c.err);
        ExpectOldOutputs(sandbox);
        EXPECT_EQ(Entries(sandbox.Dir()), before);
    }
    ::close(full);

    run = sandbox.Run(Herd("{dir}/good.csv", kThreeOutputs));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(sandbox.ReadFile("due.csv"),
              "animal,species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
              "Bessie,cat,2005-01-15,2005-03-15,2005-03-24,12,21,upcoming\n");
    EXPECT_TRUE(sandbox.ReadFile("due.ics").starts_with("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(sandbox.ReadFile("due.svg").starts_with("<?xml"));
    EXPECT_TRUE(sandbox.ReadFile("due.svg").ends_with("</svg>\n"));
    EXPECT_EQ(fs::status(sandbox.Dir() / "due.csv").permissions(), fs::perms(0640));
    EXPECT_EQ(Entries(sandbox.Dir()), before);

    // Through a symbolic link, live or dangling, the file it names is written and
    // the link stays; a device is written in place.
    fs::create_symlink(sandbox.Dir() / "due.csv", sandbox.Dir() / "link.csv");
    fs::create_symlink("new.csv", sandbox.Dir() / "dangling.csv");
    sandbox.WriteFile("due.csv", "old\n");
    for (const char *link : {"link.csv", "dangling.csv"}) {
        SCOPED_TRACE(link);
        run = sandbox.Run({"herd", "{dir}/good.csv", "-o", "{dir}/"s + link, "--today", "2005-03-03"});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(fs::is_symlink(sandbox.Dir() / link));
        EXPECT_TRUE(sandbox.ReadFile(link).starts_with("animal,species,bred,earliest"));
    }
    EXPECT_TRUE(sandbox.ReadFile("new.csv").starts_with("animal,species,bred,earliest"));
    run = sandbox.Run({"herd", "{dir}/good.csv", "-o", "/dev/null", "--today", "2005-03-03"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// No output may be the input, under any of its names; nothing is written then.
TEST(CliHerd, OutputIsNeverTheInput) {
    TCliSandbox sandbox;
    const std::string herd = "species,bred\ncat,2005-01-15\n";
    sandbox.WriteFile("herd.csv", herd);
    fs::create_symlink("herd.csv", sandbox.Dir() / "link.csv");
    fs::create_hard_link(sandbox.Dir() / "herd.csv", sandbox.Dir() / "hard.csv");
    const std::set<std::string> before = Entries(sandbox.Dir());
    const struct {
        const char *option, *name;
    } cases[] = {{"-o", "{dir}/herd.csv"},
                 {"--ics", "{dir}/./herd.csv"},
                 {"--chart", "{dir}/link.csv"},
                 {"-o", "{dir}/hard.csv"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = sandbox.Run({"herd", "{dir}/herd.csv", c.option, c.name});
        EXPECT_EQ(run.Err, "tovanel-cli: "s + c.option + " names the input file\n");
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(sandbox.ReadFile("herd.csv"), herd);
        EXPECT_EQ(Entries(sandbox.Dir()), before);
    }
}

// The standard descriptors as the program was given them: a closed one stays
// out of the way of the files it opens, and a descriptor named as an output is
// written as it is.
TEST(CliHerd, StandardDescriptors) {
    TCliSandbox sandbox;
    const std::string csv = "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
                            "cat,2005-01-15,2005-03-15,2005-03-24,12,21,upcoming\n";
    sandbox.WriteFile("herd.csv", "species,bred\ncat,2005-01-15\ncat,x\n");
    const std::vector<std::string> args = Herd("{dir}/herd.csv", {"--skip-bad", "--today", "2005-03-03"});

    TRun run = sandbox.Run(args, "", {.Closed = {STDOUT_FILENO}});
    EXPECT_EQ(run.Err, Substitute("{dir}/herd.csv:3: bred: 'x' is not a valid date\n"
                                  "tovanel-cli: cannot write standard output: Bad file descriptor\n",
                                  sandbox.Dir()));
    EXPECT_EQ(run.ExitCode, 73);

    std::vector<std::string> toFile = args;
    toFile.insert(toFile.end(), {"-o", "{dir}/out.csv"});
    run = sandbox.Run(toFile, "", {.Closed = {STDERR_FILENO}});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(sandbox.ReadFile("out.csv"), csv);

    run = sandbox.Run({"herd", "-"}, "", {.Closed = {STDIN_FILENO}});
    EXPECT_EQ(run.Err, "tovanel-cli: cannot read '<stdin>': Bad file descriptor\n");
    EXPECT_EQ(run.ExitCode, 66);

    // >> log.csv: the log keeps its lines.
    sandbox.WriteFile("log.csv", "earlier\n");
    const int log = ::open((sandbox.Dir() / "log.csv").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(log, 0);
    std::vector<std::string> toStdout = args;
    toStdout.insert(toStdout.end(), {"-o", "/dev/stdout"});
    run = sandbox.Run(toStdout, "", {.Stdout = log});
    ::close(log);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(sandbox.ReadFile("log.csv"), "earlier\n" + csv);
}

// An output of many blocks: a file, written by a thread of its own while the rows go on,
// has the bytes that standard output gets as they come, every row in its place.
TEST(CliHerd, ManyBlocksWrittenWholeInOrder) {
    TCliSandbox sandbox;
    std::string herd = "animal,species,bred,bred_until,pen\n";
    const char *const species[] = {"cat", "\"Horse, heavy\"", "Sheep", "goat", "dog"};
    for (int i = 0; i < 60000; ++i) {
        const std::string month = "20" + std::to_string(10 + i % 17) + "-0" + std::to_string(1 + i % 9) + "-";
        herd += "A" + std::to_string(i) + "," + species[i % 5] + "," + month + "1" + std::to_string(i % 10) + "," +
                (i % 4 == 0 ? month + "2" + std::to_string(i % 10) : "") + ",pen " + std::to_string(i % 40) + "\n";
    }
    sandbox.WriteFile("herd.csv", herd);
    const TRun toFile = sandbox.Run(Herd("{dir}/herd.csv", {"-o", "{dir}/out.csv", "--today", "2020-01-01"}));
    ASSERT_EQ(toFile.ExitCode, 0) << toFile.Err;
    const TRun toStdout = sandbox.Run(Herd("{dir}/herd.csv", {"--today", "2020-01-01"}));
    ASSERT_EQ(toStdout.ExitCode, 0) << toStdout.Err;
    const std::string file = sandbox.ReadFile("out.csv");
    EXPECT_GT(file.size(), 4u << 20);
    EXPECT_TRUE(file == toStdout.Out); // not printed: megabytes
    std::size_t at = file.find('\n') + 1;
    for (int i = 0; i < 60000 && at != std::string::npos; ++i, at = file.find('\n', at) + 1)
        ASSERT_EQ(file.compare(at, std::to_string(i).size() + 2, "A" + std::to_string(i) + ","), 0) << "row " << i;
}

// A file-size limit (ulimit -f) fails the run and leaves the old outputs, and
// so does a file system that fills up: a tmpfs of 1 MiB, where the test may mount one.
TEST(CliHerd, NoRoomLeavesOldOutputs) {
    TCliSandbox sandbox;
    std::string herd = "animal,species,bred\n";
    for (int i = 0; i < 20000; ++i)
        herd += "A" + std::to_string(i) + ",cat,2005-01-15\n";
    sandbox.WriteFile("herd.csv", herd);
    WriteOldOutputs(sandbox);
    const std::set<std::string> before = Entries(sandbox.Dir());
    const TRun run = sandbox.Run(Herd("{dir}/herd.csv", kThreeOutputs), "", {.FileSizeLimit = 64 * 1024});
    EXPECT_EQ(run.Err, Substitute("tovanel-cli: cannot write '{dir}/due.csv': File too large\n", sandbox.Dir()));
    EXPECT_EQ(run.ExitCode, 73);
    ExpectOldOutputs(sandbox);
    EXPECT_EQ(Entries(sandbox.Dir()), before);

    // The mount is seen only by a child in a mount namespace of its own, which
    // runs the program there and reports what it found.
    const fs::path small = sandbox.Dir() / "small";
    fs::create_directory(small);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tovanel-test", small.c_str(), "tmpfs", 0, "size=1m") != 0)
            ::_exit(77);
        for (const std::string &name : kOutputs)
            std::ofstream(small / name) << "precious " << name << "\n";
        const TRun full =
            sandbox.Run(Herd("{dir}/herd.csv", {"-o", "{dir}/small/due.csv", "--ics", "{dir}/small/due.ics", "--chart",
                                                "{dir}/small/due.svg"}));
        {
            std::ofstream report(sandbox.Dir() / "report");
            report << full.ExitCode << "\n" << full.Err;
            for (const std::string &name : Entries(small))
                report << name << ": " << std::ifstream(small / name).rdbuf();
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(sandbox.ReadFile("report"),
              Substitute("73\ntovanel-cli: cannot write '{dir}/small/due.csv': No space left on device\n"
                         "due.csv: precious due.csv\ndue.ics: precious due.ics\ndue.svg: precious due.svg\n",
                         sandbox.Dir()));
}

// The program reading its herd from a FIFO that the test writes, so that it
// waits mid-run for as long as the test wants; the herd's first row is written.
class TFifoRun {
public:
    TFifoRun(const TCliSandbox &sandbox, const std::vector<std::string> &more, const TStart &start = {}) {
        const fs::path fifo = sandbox.Dir() / "herd.csv";
        if (!fs::exists(fifo) && ::mkfifo(fifo.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
        pid_ = sandbox.Start(Herd("{dir}/herd.csv", more), start);
        writer_ = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC); // until the program opens it
        Write("species,bred\ncat,2005-01-15\n");
    }
    ~TFifoRun() {
        if (pid_ > 0)
            Wait();
    }
    void Write(const std::string &text) const {
        if (::write(writer_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("cannot write the FIFO");
    }
    int Pid() const { return pid_; }
    // The input ended, the program's end: its wait status.
    int Wait() {
        ::close(writer_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    int pid_ = -1;
    int writer_ = -1;
};

// Interrupted while it reads, the program removes every temporary file and
// leaves the old outputs as they were; a signal ignored at start (nohup) stays
// ignored.
TEST(CliHerd, InterruptedRunLeavesNothingBehind) {
    TCliSandbox sandbox;
    WriteOldOutputs(sandbox);
    ASSERT_EQ(::mkfifo((sandbox.Dir() / "herd.csv").c_str(), 0600), 0);
    const std::set<std::string> before = Entries(sandbox.Dir());
    const auto waitForTemporaries = [&] {
        for (int i = 0; i < 500 && Entries(sandbox.Dir()).size() < before.size() + 3; ++i)
            ::usleep(10 * 1000);
        EXPECT_EQ(Entries(sandbox.Dir()).size(), before.size() + 3);
    };
    for (const int signal : {SIGINT, SIGTERM, SIGUSR1}) {
        SCOPED_TRACE(::strsignal(signal));
        TFifoRun run(sandbox, kThreeOutputs);
        waitForTemporaries();
        ::kill(run.Pid(), signal);
        const int status = run.Wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        ExpectOldOutputs(sandbox);
        EXPECT_EQ(Entries(sandbox.Dir()), before);
    }

    TFifoRun run(sandbox, kThreeOutputs, {.Ignored = {SIGHUP}});
    waitForTemporaries();
    ::kill(run.Pid(), SIGHUP);
    const int status = run.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(sandbox.ReadFile("due.csv"), "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
                                           "cat,2005-01-15,2005-03-15,2005-03-24,12,21,upcoming\n");
}

// Standard output has each row as soon as the input makes the program wait,
// and a reader that goes ends the run as a closed pipe does.
TEST(CliHerd, StandardOutputStreams) {
    TCliSandbox sandbox;
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    TFifoRun run(sandbox, {"--today", "2005-03-03"}, {.Stdout = pipe[1]});
    ::close(pipe[1]);
    const std::string rows = "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
                             "cat,2005-01-15,2005-03-15,2005-03-24,12,21,upcoming\n";
    std::string out;
    pollfd readable{pipe[0], POLLIN, 0};
    while (out.size() < rows.size() && ::poll(&readable, 1, 20000) == 1) {
        char chunk[256];
        const ssize_t got = ::read(pipe[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        out.append(chunk, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(out, rows); // while the input is still open
    ::close(pipe[0]);
    run.Write("cat,2005-01-16\n");
    const int status = run.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
}

// With SIGPIPE ignored, a reader that went still ends the run at once: exit code 73, and
// nothing said, as the signal would have said nothing.
TEST(CliHerd, ClosedPipeWithSigpipeIgnored) {
    TCliSandbox sandbox;
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ::close(pipe[0]);
    std::string herd = "species,bred\n";
    for (int i = 0; i < 100000; ++i)
        herd += "cat,2005-01-15\n";
    const TRun run =
        sandbox.Run({"herd", "-", "--today", "2005-03-03"}, herd, {.Stdout = pipe[1], .Ignored = {SIGPIPE}});
    ::close(pipe[1]);
    EXPECT_EQ(run.ExitCode, 73);
    EXPECT_EQ(run.Err, "");
}

} // namespace
} // namespace tovanel::cli::testing
