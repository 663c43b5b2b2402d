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

} // namespace
} // namespace tovanel::cli::testing
