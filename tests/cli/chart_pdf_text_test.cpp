// The PDF chart's text: what is not UTF-8 is drawn as the SVG has it.
#include "run_cli.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace tovanel::cli::testing {
namespace {

using namespace std::string_literals;

// What a poppler tool writes on standard output.
std::string Poppler(const std::string &command) {
    std::string out;
    const std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char buffer[4096];
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    return out;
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
