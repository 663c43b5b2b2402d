#include "result.h"

#include "core/text.h"

namespace tovanel::cli {

void Report(std::FILE *stream, const TError &error) {
    // Names and messages echo the input; escaped, each error stays one line of plain text.
    const std::string file = core::EscapeControls(error.File), column = core::EscapeControls(error.Column),
                      message = core::EscapeControls(error.Message);
    // A file's errors always name their column, even one whose name is blank.
    const std::string line = file.empty()
                                 ? "tovanel-cli: " + (column.empty() ? "" : column + ": ") + message + "\n"
                                 : file + ":" + std::to_string(error.Line) + ": " + column + ": " + message + "\n";
    std::fputs(line.c_str(), stream);
}

} // namespace tovanel::cli
