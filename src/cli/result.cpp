#include "result.h"

namespace tovanel::cli {

void Report(std::FILE *stream, const TError &error) {
    // A file's errors always name their column, even one whose name is blank.
    const std::string line =
        error.File.empty()
            ? "tovanel-cli: " + (error.Column.empty() ? "" : error.Column + ": ") + error.Message + "\n"
            : error.File + ":" + std::to_string(error.Line) + ": " + error.Column + ": " + error.Message + "\n";
    std::fputs(line.c_str(), stream);
}

} // namespace tovanel::cli
