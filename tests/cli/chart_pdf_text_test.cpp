// The PDF chart's text: what no font can show fails the run, and text that is not
// UTF-8 is drawn as the SVG has it.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

namespace tovanel::cli::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::set<std::string> Entries(const fs::path &dir) {
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// What a poppler tool writes on standard output.
std::string Poppler(const std::string &command) {
    std::string out;
    const std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char buffer[4096];
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    return out;
}

// A fontconfig configuration of these folders of fonts, and no others.
std::string FontsConf(const std::vector<std::string> &dirs) {
    std::string conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const std::string &dir : dirs)
        conf += "<dir>" + dir + "</dir>\n";
    return conf + "</fontconfig>\n";
}

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu", kNotoCjk = "/usr/share/fonts/opentype/noto";

const std::string kNoFonts =
    "tovanel-cli: cannot draw the PDF chart: fontconfig finds no fonts; install some, e.g. the "
    "Debian package fonts-dejavu-core or fonts-noto-core (and fonts-noto-cjk for Chinese, "
    "Japanese and Korean names)\n";

std::string NoFontHas(const std::string &text) {
    return "tovanel-cli: cannot draw the PDF chart: no font has the characters of '" + text +
           "'; install one that has them, e.g. the Debian package fonts-noto-core, or fonts-noto-cjk for Chinese, "
           "Japanese and Korean\n";
}

// A minimal install: no fonts, or DejaVu's alone, which has Cyrillic but no CJK.
TEST(ChartPdfText, TextNoFontHasFailsAndWritesNothing) {
    const struct {
        const char *name;
        std::string fonts; // the one folder fontconfig is given; empty: an empty one
        std::string herd;
        std::vector<std::string> more;
        std::string err;
        bool existing; // an old chart at the target
    } cases[] = {
        {"no fonts at all", "", "animal,species,bred\nBella,Sheep,2025-01-10\n", {}, kNoFonts, true},
        {"no fonts, no old chart", "", "animal,species,bred\nBella,Sheep,2025-01-10\n", {}, kNoFonts, false},
        {"the first name in no font",
         kDejaVu,
         "animal,species,bred\nМилка,Goat,2025-02-03\n花子,Sheep,2025-02-01\n山羊,Goat,2025-02-20\n",
         {},
         NoFontHas("花子"),
         true},
        {"a title in no font",
         kDejaVu,
         "animal,species,bred\nBella,Sheep,2025-01-10\n",
         {"--title", "牧場"},
         NoFontHas("牧場"),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TCliSandbox sandbox;
        fs::create_directory(sandbox.Dir() / "no-fonts");
        sandbox.WriteFile("fonts.conf", FontsConf({c.fonts.empty() ? (sandbox.Dir() / "no-fonts").string() : c.fonts}));
        sandbox.WriteFile("herd.csv", c.herd);
        if (c.existing)
            sandbox.WriteFile("due.pdf", "precious\n");
        const std::set<std::string> before = Entries(sandbox.Dir());
        std::vector<std::string> args{"herd",    "{dir}/herd.csv", "-o",      "{dir}/due.csv",
                                      "--chart", "{dir}/due.pdf",  "--today", "2025-03-01"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const TRun run = sandbox.Run(args, "", {.Environment = {"FONTCONFIG_FILE={dir}/fonts.conf"}});
        EXPECT_EQ(run.Err, c.err);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(Entries(sandbox.Dir()), before) << "no output, no temporary file left";
        EXPECT_EQ(sandbox.ReadFile("due.pdf"), c.existing ? "precious\n" : "");
    }
}

// A script the first font lacks is drawn in another that has it.
TEST(ChartPdfText, TextSomeFontHasIsDrawn) {
    TCliSandbox sandbox;
    sandbox.WriteFile("fonts.conf", FontsConf({kDejaVu, kNotoCjk}));
    sandbox.WriteFile("herd.csv", "animal,species,bred\nМилка,Goat,2025-02-03\n花子,Sheep,2025-01-10\n");
    const TRun run = sandbox.Run({"herd", "{dir}/herd.csv", "-o", "/dev/null", "--chart", "{dir}/due.pdf", "--today",
                                  "2025-03-01", "--title", "Ферма"},
                                 "", {.Environment = {"FONTCONFIG_FILE={dir}/fonts.conf"}});
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.ExitCode, 0);
    const std::string text = Poppler("pdftotext " + (sandbox.Dir() / "due.pdf").string() + " -");
    for (const char *shown : {"Ферма", "Милка", "花子"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " in:\n" << text;
}

// Bytes that are not UTF-8 in the title become U+FFFD in both charts, and in the
// PDF's own title; a control character too.
TEST(ChartPdfText, TitleNotUtf8AsTheSvgHasIt) {
    TCliSandbox sandbox;
    sandbox.WriteFile("herd.csv", "animal,species,bred\nBella,Sheep,2025-01-10\n");
    const std::string title = "Herd \xFF\xC3 of\x01 1\xE2\x80\xA8"s + "2";
    const std::string shown = "Herd \uFFFD\uFFFD of\uFFFD 1 2";
    for (const char *chart : {"due.svg", "due.pdf"}) {
        SCOPED_TRACE(chart);
        const TRun run = sandbox.Run({"herd", "{dir}/herd.csv", "-o", "/dev/null", "--chart", "{dir}/"s + chart,
                                      "--today", "2025-03-01", "--title", title});
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.ExitCode, 0);
    }
    EXPECT_NE(sandbox.ReadFile("due.svg").find(">" + shown + "<"), std::string::npos);
    const std::string pdf = (sandbox.Dir() / "due.pdf").string();
    EXPECT_NE(Poppler("pdftotext " + pdf + " -").find(shown + "\n"), std::string::npos);
    EXPECT_NE(Poppler("pdfinfo " + pdf).find("Title:           " + shown + "\n"), std::string::npos);
}

} // namespace
} // namespace tovanel::cli::testing
