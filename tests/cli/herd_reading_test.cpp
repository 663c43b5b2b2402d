// Reading a herd file whose form the run must find out: the order of its dates,
// and its encoding, refused with the fix where it cannot be told.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tovanel::cli::testing {
namespace {

using namespace std::string_literals;

const std::string kHeader = "species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n";
const std::string kOld = "precious\n";

// A run to standard output or to a file that holds kOld before it: what the output has
// after it (kOld again when it fails), standard error and the exit code.
struct TReadCase {
    const char *name;
    bool toFile;
    std::string input, out, err;
    int exitCode;
};

void Check(const std::vector<TReadCase> &cases, const std::vector<std::string> &more = {}) {
    TCliSandbox sandbox;
    for (const TReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"herd", "-", "--today", "2012-01-01"};
        if (c.toFile) {
            sandbox.WriteFile("due.csv", kOld);
            args.insert(args.end(), {"-o", "{dir}/due.csv"});
        }
        args.insert(args.end(), more.begin(), more.end());
        const TRun run = sandbox.Run(args, c.input);
        EXPECT_EQ(c.toFile ? sandbox.ReadFile("due.csv") : run.Out, c.out);
        if (c.toFile) {
            EXPECT_EQ(run.Out, "");
        }
        EXPECT_EQ(run.Err, c.err);
        EXPECT_EQ(run.ExitCode, c.exitCode);
    }
}

// Under LC_TIME=C: 03/10 is 10 March, or 3 October day-first; 05/05 is the same day either
// way; 12/20 and 20/12 read only one way each.
TEST(CliHerdReading, RowsWaitForADateThatShowsTheOrder) {
    const std::string sameDay = "cat,05/05/2012,2012-07-03,2012-07-12,184,193,upcoming\n";
    const std::string march = "cat,03/10/2012,2012-05-08,2012-05-17,128,137,upcoming\n";
    const std::string dayFirst = "species,bred\ncat,05/05/2012\ncat,03/10/2012\ncat,20/12/2012\n";
    const std::string notMonthFirst = "<stdin>:4: bred: '20/12/2012' is not a month-first date (MM/DD/YYYY under "
                                      "LC_TIME=C); if the file is day-first, run with --date-order dmy\n";
    Check({
        {"a date that reads the same either way lets no row out", false, dayFirst, kHeader + sameDay,
         notMonthFirst + "tovanel-cli: output stops before line 3, no file replaced\n", 65},
        {"a file has no row in the wrong order either", true, dayFirst, kOld,
         notMonthFirst + "tovanel-cli: nothing written\n", 65},
        {"a date only the settings' order reads lets them out, in their order", false,
         "species,bred\ncat,03/10/2012\ncat,05/05/2012\ncat,2012-01-01\ncat,12/20/2012\n",
         kHeader + march + sameDay + "cat,2012-01-01,2012-02-29,2012-03-09,59,68,upcoming\n" +
             "cat,12/20/2012,2013-02-17,2013-02-26,413,422,upcoming\n",
         "", 0},
        {"without one, the end of the input does", false, "species,bred\ncat,03/10/2012\ncat,05/05/2012\n",
         kHeader + march + sameDay, "", 0},
    });
}

// A file whose days never pass 12 cannot show its order: on a stream its rows wait only so
// long, while a file, renamed into place at the end, needs no wait.
TEST(CliHerdReading, WaitingRowsAreBounded) {
    const std::string in[] = {"cat,03/10/2012\n", "cat,03/11/2012\n", "cat,03/12/2012\n"};
    const std::string out[] = {"cat,03/10/2012,2012-05-08,2012-05-17,128,137,upcoming\n",
                               "cat,03/11/2012,2012-05-09,2012-05-18,129,138,upcoming\n",
                               "cat,03/12/2012,2012-05-10,2012-05-19,130,139,upcoming\n"};
    std::string herd = "species,bred\ncat,2012-01-01\n", rows;
    for (int i = 0; i < 40000; ++i) {
        herd += in[i % 3];
        rows += out[i % 3];
    }
    const std::string first = "cat,2012-01-01,2012-02-29,2012-03-09,59,68,upcoming\n";
    TCliSandbox sandbox;
    const TRun streamed = sandbox.Run({"herd", "-", "--today", "2012-01-01"}, herd);
    EXPECT_TRUE(streamed.Out == kHeader + first) << streamed.Out.size() << " bytes";
    EXPECT_EQ(streamed.ExitCode, 65);
    EXPECT_TRUE(streamed.Err.starts_with("tovanel-cli: lines 3 to ")) << streamed.Err;
    EXPECT_TRUE(streamed.Err.ends_with(" have dates that read in either order and none that shows which, more rows "
                                       "than wait for one: output stops before line 3, no file replaced; name the "
                                       "order with --date-order dmy or --date-order mdy\n"))
        << streamed.Err;

    const TRun toFile = sandbox.Run({"herd", "-", "--today", "2012-01-01", "-o", "{dir}/due.csv"}, herd);
    EXPECT_EQ(toFile.Err, "");
    EXPECT_EQ(toFile.ExitCode, 0);
    EXPECT_TRUE(sandbox.ReadFile("due.csv") == kHeader + first + rows);
}

std::string Utf16(std::string_view ascii, bool bigEndian) {
    std::string out;
    for (const char c : ascii)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

// Without a byte order mark, UTF-16 would be read as UTF-8 with NULs in it.
TEST(CliHerdReading, Utf16WithoutAByteOrderMark) {
    const std::string herd = "species,bred\r\ncat,2012-01-15\r\n";
    const auto looks = [](const char *encoding) {
        return "<stdin>:1: header: NUL byte\ntovanel-cli: '<stdin>' looks like "s + encoding +
               " text without a byte order mark, nothing written; read it with --encoding " + encoding +
               ", or save it from the spreadsheet as \"CSV UTF-8\"\n";
    };
    Check({
        {"little-endian: NULs second", true, Utf16(herd, false), kOld, looks("UTF-16LE"), 65},
        {"big-endian: NULs first", false, Utf16(herd, true), "", looks("UTF-16BE"), 65},
        {"a stray NUL is no UTF-16", false, "species,b\0red\ncat,2012-01-15\n"s, "",
         "<stdin>:1: header: NUL byte\ntovanel-cli: nothing written\n", 65},
    });
    Check({{"as the encoding named reads it", false, Utf16(herd, false), "", looks("UTF-16LE"), 65}},
          {"--encoding", "cp1252"});
    Check({{"read in the encoding it looks like", false, Utf16(herd, false),
            "\xEF\xBB\xBFspecies,bred,earliest,latest,days_to_earliest,days_to_latest,status\r\n"
            "cat,2012-01-15,2012-03-14,2012-03-23,73,82,upcoming\r\n",
            "", 0}},
          {"--encoding", "UTF-16LE"});
}

} // namespace
} // namespace tovanel::cli::testing
