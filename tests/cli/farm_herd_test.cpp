// A farm's herd as the farm keeps it in a spreadsheet, saved by LibreOffice Calc
// three ways (farm_herd/make.sh): its own column words, species with breed, tag
// with name, births and ends of pasture breeding in columns of its own.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tovanel::cli::testing {
namespace {

const std::string kDir = TOVANEL_FARM_HERD;

// Each animal's window and status on 1 March 2026, worked out by hand from the
// gestation table: tag, earliest, latest, status.
const char *const kWindows = R"(UK123456,2026-02-23,2026-02-23,born
UK123457,2026-03-08,2026-03-08,upcoming
UK123458,2026-03-18,2026-03-18,upcoming
UK123459,2026-03-09,2026-03-09,upcoming
UK123460,2026-03-31,2026-03-31,upcoming
UK123461,2026-04-16,2026-04-16,upcoming
UK123462,2026-03-29,2026-03-29,upcoming
UK123463,2026-02-23,2026-02-23,born
UK123464,2026-04-14,2026-04-14,upcoming
UK123465,2026-04-11,2026-04-11,upcoming
UK123466,2026-04-20,2026-04-20,upcoming
UK123467,2026-04-25,2026-04-25,upcoming
UK123468,2026-03-02,2026-03-02,born
UK123469,2026-04-16,2026-04-16,upcoming
E501,2026-02-26,2026-04-02,due
E502,2026-02-26,2026-04-02,due
E503,2026-02-26,2026-04-02,born
E504,2026-02-26,2026-04-02,due
E505,2026-02-26,2026-04-02,due
E506,2026-03-07,2026-03-07,upcoming
E507,2026-03-07,2026-03-07,upcoming
E508,2026-03-09,2026-03-09,upcoming
E509,2026-03-09,2026-03-09,upcoming
E510,2026-03-12,2026-03-12,upcoming
P601,2026-02-25,2026-02-28,overdue
P602,2026-03-02,2026-03-05,upcoming
P603,2026-03-12,2026-03-15,upcoming
P604,2026-02-28,2026-03-03,born
P605,2026-03-23,2026-03-26,upcoming
P606,2026-03-27,2026-03-30,upcoming
H701,2026-03-30,2026-04-11,upcoming
H702,2026-03-11,2026-03-18,upcoming
H703,2026-02-13,2026-02-20,born
H704,2026-04-30,2026-05-12,upcoming
G801,2026-03-17,2026-03-25,upcoming
G802,2026-03-22,2026-03-30,upcoming
G803,2026-03-29,2026-04-06,upcoming
G804,2026-02-20,2026-02-28,born
G805,2026-04-07,2026-04-15,upcoming
R901,2026-03-03,2026-03-08,upcoming
)";

// Of the CSV written, each row's first field and its last five but the two day counts.
std::string Windows(const std::string &csv, char delimiter) {
    std::istringstream lines(csv);
    std::string line, out;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream split(line);
        while (std::getline(split, field, delimiter))
            fields.push_back(field);
        const std::size_t n = fields.size();
        out += fields[0] + "," + fields[n - 5] + "," + fields[n - 4] + "," + fields[n - 1] + "\n";
    }
    return out;
}

TEST(CliFarmHerd, EverySavedFormGivesEveryAnimalItsWindow) {
    TCliSandbox sandbox;
    const struct {
        const char *file;
        std::vector<std::string> options;
        char delimiter;
    } forms[] = {
        {"herd-utf8.csv", {}, ','},
        {"herd-uk.csv", {"--date-order", "dmy"}, ','},
        {"herd-de.csv", {"--date-order", "dmy", "--encoding", "cp1252"}, ';'},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form.file);
        std::vector<std::string> args{"herd", kDir + "/" + form.file, "--today", "2026-03-01"};
        args.insert(args.end(), form.options.begin(), form.options.end());
        const TRun run = sandbox.Run(args);
        EXPECT_EQ(run.Err, ""); // no column of dates passes unread: DOB's are before the breeding
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(Windows(run.Out, form.delimiter), kWindows);
    }
}

// An animal is its name where it has one, else its tag; a calendar title has both,
// and its identity is the tag, as it was when the tag was the only column.
TEST(CliFarmHerd, AnUnnamedAnimalIsShownByItsTag) {
    TCliSandbox sandbox;
    const TRun list = sandbox.Run({"herd", kDir + "/herd-utf8.csv", "--today", "2026-03-01", "--list"});
    EXPECT_EQ(list.ExitCode, 0);
    EXPECT_NE(list.Out.find("\nE509 "), std::string::npos) << list.Out;
    EXPECT_NE(list.Out.find("\nBessie "), std::string::npos) << list.Out;

    const TRun ics = sandbox.Run(
        {"herd", kDir + "/herd-utf8.csv", "--today", "2026-03-01", "--ics", "{dir}/herd.ics", "-o", "/dev/null"});
    EXPECT_EQ(ics.ExitCode, 0);
    const std::string calendar = sandbox.ReadFile("herd.ics");
    for (const char *summary : {"SUMMARY:E509 (Sheep) due", "SUMMARY:Jess (E510) Sheep due"})
        EXPECT_NE(calendar.find(summary), std::string::npos) << summary;
    const TRun tagOnly =
        sandbox.Run({"herd", "-", "--today", "2026-03-01", "--ics", "{dir}/tag.ics", "-o", "/dev/null"},
                    "Tag,Species,Date Bred\nE510,Ewe,2025-10-15\n");
    EXPECT_EQ(tagOnly.ExitCode, 0);
    const std::string uid = "UID:";
    const auto uidOf = [&uid](const std::string &text) {
        const std::size_t at = text.find(uid);
        return text.substr(at, text.find('\n', at) - at);
    };
    const std::string jess = calendar.substr(calendar.find("SUMMARY:Jess") - 400);
    EXPECT_NE(jess.find(uidOf(sandbox.ReadFile("tag.ics"))), std::string::npos);
}

// Every fault of the file the run can find, in one message with the options that fix them all.
TEST(CliFarmHerd, EveryFaultOfTheFileAtOnce) {
    TCliSandbox sandbox;
    const TRun german = sandbox.Run({"herd", kDir + "/herd-de.csv", "--today", "2026-03-01"});
    EXPECT_EQ(german.Out, "");
    EXPECT_EQ(german.ExitCode, 65);
    EXPECT_NE(german.Err.find("tovanel-cli: 2 faults of the file, nothing written: its dates are in another order "
                              "and it is not UTF-8 text; run again with --date-order dmy --encoding cp1252 "
                              "(--date-order ymd in place of --date-order dmy if the dates are year-first)\n"),
              std::string::npos)
        << german.Err;

    sandbox.WriteFile("due.csv", "precious\n");
    const TRun three = sandbox.Run({"herd", "-", "--today", "2026-03-01", "-o", "{dir}/due.csv"},
                                   "Tag;ID;Species;Date Bred;Notes\nE1;1;Ewe;20/09/2025;K\xFC"
                                   "he\nE2;2;Ewe;21/09/2025;ok\n");
    EXPECT_EQ(three.Err,
              "<stdin>:1: header: columns 'Tag' and 'ID' are both the id column; choose one with --column id=NAME\n"
              "<stdin>:2: Notes: not UTF-8 text\n"
              "<stdin>:3: Date Bred: '21/09/2025' is not a month-first date (MM/DD/YYYY under LC_TIME=C); if the file "
              "is day-first, run with --date-order dmy\n"
              "tovanel-cli: 3 faults of the file, nothing written: its dates are in another order, it is not UTF-8 "
              "text and its header does not fit; run again with --date-order dmy --encoding cp1252 --column id=Tag\n");
    EXPECT_EQ(three.ExitCode, 65);
    EXPECT_EQ(sandbox.ReadFile("due.csv"), "precious\n");
}

// A column that passes through with dates after its row's breeding is named, with the
// option that reads it; dates before (the animal's own birth) and the run's own columns are not.
TEST(CliFarmHerd, DatesAfterTheBreedingNeverPassUnseen) {
    TCliSandbox sandbox;
    const struct {
        const char *name;
        std::string input, err;
    } cases[] = {
        {"a birth under a name of the farm's own",
         "Tag,Species,Bred,Lambs Born,Date of Birth\nE1,Ewe,2025-10-01,2026-02-20,2022-03-01\n",
         "<stdin>:1: header: warning: column 'Lambs Born' (line 2) holds dates after the breeding date and passes "
         "through unread; if they are births of these breedings, --column born='Lambs Born' reads them; if they are "
         "the last days with the male, --column bred_until='Lambs Born'\n"},
        {"two columns, the birth read already",
         "Tag,Species,Bred,Lambed,Scan,Weaned\nE1,Ewe,2025-10-01,,,\n"
         "E2,Ewe,2025-10-01,,2025-11-01,2025-12-01\n",
         "<stdin>:1: header: warning: columns 'Scan' (line 3), 'Weaned' (line 3) hold dates after the breeding "
         "date and pass through unread; if one holds the last days with the male, --column bred_until=NAME\n"},
        {"the animal's own birth, and the output's columns",
         "Tag,Species,Bred,DOB,Birth Date,earliest\n"
         "E1,Ewe,2025-10-01,2022-03-01,2022-03-01,2026-02-26\n",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = sandbox.Run({"herd", "-", "--today", "2026-03-01"}, c.input);
        EXPECT_EQ(run.Err, c.err);
        EXPECT_EQ(run.ExitCode, 0);
    }
}

// A workbook is told by its first bytes, whatever its name: these, cut short after their
// first entry's name, go to the workbook reader, which says what they are.
TEST(CliFarmHerd, AWorkbookIsNoCsv) {
    TCliSandbox sandbox;
    const std::string damaged =
        "' is damaged (Not a zip archive), nothing written; open it in the spreadsheet program and save it again\n";
    const struct {
        std::string bytes, err;
    } cases[] = {
        {std::string("PK\x03\x04", 4) + std::string(22, '\0') + std::string("\x13\x00\x00\x00", 4) +
             "[Content_Types].xml",
         damaged},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(100, '\0'),
         "' is an Excel 97-2003 workbook (.xls) or another OLE file, which is not read, nothing written; save it as "
         ".xlsx, .ods or CSV (UTF-8) in the spreadsheet program\n"},
        {std::string("PK\x03\x04", 4) + std::string(22, '\0') + std::string("\x08\x00\x00\x00", 4) +
             "mimetypeapplication/vnd.oasis.opendocument.spreadsheet",
         damaged},
    };
    for (const auto &c : cases) {
        sandbox.WriteFile("herd.csv", c.bytes);
        const TRun run = sandbox.Run({"herd", "{dir}/herd.csv"});
        EXPECT_EQ(run.Err, "tovanel-cli: '" + (sandbox.Dir() / "herd.csv").string() + c.err);
        EXPECT_EQ(run.ExitCode, 65);
    }
}

} // namespace
} // namespace tovanel::cli::testing
