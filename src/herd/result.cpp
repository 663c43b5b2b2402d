#include "herd/result.h"

#include "core/text.h"
#include "lang/message.h"

namespace tovanel::herd {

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

const char *HeaderPlace() {
    // TRANSLATORS: the header line, where a message names its column: "herd.csv:1: header: ...".
    return lang::TrC("place of a message", "header");
}

const char *RowPlace() {
    // TRANSLATORS: a row of the file, where a message names its column: "herd.csv:4: row: ...".
    return lang::TrC("place of a message", "row");
}

TError RowError(std::int64_t line, std::string_view column, std::string message) {
    TError error(TErrorKind::Data, std::move(message), std::string(column));
    error.Line = line;
    return error;
}

void TErrorReport::Add(TError error) {
    if (++count_ > kShown)
        return;
    error.File = file_;
    Report(stream_, error);
}

void TErrorReport::Warn(const TError &error) const {
    TError warning = error;
    warning.File = file_;
    warning.Message = lang::Format(lang::Tr("warning: %s"), error.Message);
    Report(stream_, warning);
}

void TErrorReport::Finish() const {
    if (count_ > kShown)
        std::fprintf(stream_, "%s: %s\n", core::EscapeControls(file_).c_str(),
                     lang::Format(lang::TrN("%d more error not shown", "%d more errors not shown", count_ - kShown),
                                  count_ - kShown)
                         .c_str());
}

} // namespace tovanel::herd
