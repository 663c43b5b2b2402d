// How the companion reports a failure: every reader, matcher and writer answers
// a TResult, which holds either its value or the errors that kept it from one.
// The front end that ran it reports them and decides what they mean to it
// (tovanel-cli: the exit code, cli/exit_codes.h).
//
// Example:
//   const TResult<core::TDateTime> bred = ReadDate("2005-02-30", input, clock);
//   if (!bred) -> bred.Errors()[0].Message == "'2005-02-30' is not a valid date"
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tovanel::herd {

// ---- Errors ----

// What went wrong, as the exit code tells it.
enum class TErrorKind {
    Usage,      // the command line itself is wrong
    Data,       // a species, a date or a herd file's row is wrong
    NoInput,    // the input file cannot be opened or read
    CantCreate, // an output cannot be created or written
    Closed,     // an output's reader went (a closed pipe): nothing to tell it
    Failure,    // anything else
};

struct TError {
    TError(TErrorKind kind, std::string message, std::string column = {})
        : Kind(kind), Message(std::move(message)), Column(std::move(column)) {}

    TErrorKind Kind;
    std::string Message;
    std::string Column;    // the column or argument it concerns, e.g. "bred", "--today"; may be empty
    std::string File;      // empty: the command line
    std::int64_t Line = 0; // in File, from 1
    // No row of the input can be trusted (its dates in another order), or the options do not
    // fit it (a check outside the pregnancy of a species it has): never skipped.
    bool WholeFile = false;
    // Of a WholeFile error of the date order, the order that reads the file ("dmy"), and another
    // that may instead ("ymd": the input says not which); either may be empty.
    std::string Fix, OtherFix;
};

// "FILE:LINE: COLUMN: MESSAGE" for an error in a file, "tovanel-cli: COLUMN: MESSAGE"
// otherwise ("tovanel-cli: MESSAGE" without a column), with a line break; control
// characters in any part escaped (core::EscapeControls), as they may come from the input.
// Example: Report(stderr, {TErrorKind::Data, "empty", "--today"}) writes "tovanel-cli: --today: empty\n".
void Report(std::FILE *stream, const TError &error);

// A Data error of a file's row. Example: RowError(4, "bred", "empty").Line == 4.
TError RowError(std::int64_t line, std::string_view column, std::string message);

// Where a message about a file's header line, or a row as a whole, is, in place of a
// column's name: "header" and "row" in the run's language ("herd.csv:1: header: ...").
const char *HeaderPlace();
const char *RowPlace();

// Reports the errors of a file's rows as FILE:LINE: column: message on a stream, the first 20 of them.
class TErrorReport {
public:
    static constexpr std::size_t kShown = 20;
    TErrorReport(std::FILE *stream, std::string file) : stream_(stream), file_(std::move(file)) {}
    void Add(TError error);               // File set to the report's
    void Warn(const TError &error) const; // the same with "warning: " before its message, not counted
    std::size_t Count() const { return count_; }
    void Finish() const; // the count of those not shown

private:
    std::FILE *stream_;
    std::string file_;
    std::size_t count_ = 0;
};

// ---- Results ----

template <class T>
class [[nodiscard]] TResult {
public:
    TResult(T value) : value_(std::move(value)) {}
    TResult(TError error) : value_(std::vector<TError>{std::move(error)}) {}
    // errors must not be empty.
    TResult(std::vector<TError> errors) : value_(std::move(errors)) {}

    bool Ok() const { return value_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // Only when Ok().
    T &operator*() { return std::get<0>(value_); }
    const T &operator*() const { return std::get<0>(value_); }
    T *operator->() { return &std::get<0>(value_); }
    const T *operator->() const { return &std::get<0>(value_); }

    // Only when not Ok(): one or more, in the order they were found.
    const std::vector<TError> &Errors() const { return std::get<1>(value_); }
    std::vector<TError> &Errors() { return std::get<1>(value_); }

private:
    std::variant<T, std::vector<TError>> value_;
};

// A step that has no value to give, only success or its errors.
struct TDone {};
using TStatus = TResult<TDone>;
inline TStatus Done() { return TDone{}; }

} // namespace tovanel::herd
