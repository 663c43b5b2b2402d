// The herd file: a CSV of breedings in; each good row, with its breeding read and
// its window computed, handed to every writer (the CSV copy with the window's
// columns, the calendar, any other) as it is read, so that memory stays bounded.
#pragma once

#include "breeding.h"
#include "csv.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovanel::cli {

// The columns the output adds after the input's, in this order.
inline constexpr std::array<const char *, 5> kWindowColumns = {"earliest", "latest", "days_to_earliest",
                                                               "days_to_latest", "status"};

// A herd file's header: where each known column stands (-1 when absent), and
// the file's dialect, which the CSV copy keeps.
struct THerdHeader {
    std::vector<std::string> Names; // as written
    int Animal = -1, Species = -1, Bred = -1, Until = -1;
    std::array<int, kWindowColumns.size()> Window{-1, -1, -1, -1,
                                                  -1}; // an input column of that name, replaced in place
    char Delimiter = ',';
    bool Bom = false;
    bool Crlf = false;
};

struct THerdRow {
    const TCsvRecord &Record;
    const TBreeding &Breeding;
};

class THerdWriter {
public:
    virtual ~THerdWriter() = default;
    virtual void Header(const THerdHeader &header) = 0;
    virtual void Row(const THerdRow &row) = 0;
    virtual void Finish() = 0;
};

// Every input column, then the window's columns (or the window written into
// input columns of those names, so that a copy can be read again); ISO dates.
std::unique_ptr<THerdWriter> HerdCsvWriter(class TOutputFile &out);
// One event per row.
std::unique_ptr<THerdWriter> HerdCalendarWriter(std::unique_ptr<class TCalendarWriter> calendar);

// Reports errors as FILE:LINE: column: message on a stream, the first 20 of them.
class TErrorReport {
public:
    static constexpr std::size_t kShown = 20;
    TErrorReport(std::FILE *stream, std::string file) : stream_(stream), file_(std::move(file)) {}
    void Add(std::int64_t line, std::string_view column, std::string_view message);
    std::size_t Count() const { return count_; }
    void Finish() const; // the count of those not shown

private:
    std::FILE *stream_;
    std::string file_;
    std::size_t count_ = 0;
};

struct THerdResult {
    int ExitCode = 0;
    std::size_t Rows = 0; // rows handed to the writers
    std::size_t BadRows = 0;
};

// Reads the herd from source and hands each good row
// to the writers. Without skipBad, the first bad row stops the writing (the
// reading goes on, to report every error) and the result is 65.
THerdResult ReadHerd(TCsvReader::TSource source, TBreedingReader &breedings, bool forCalendar, bool skipBad,
                     const std::vector<THerdWriter *> &writers, TErrorReport &errors);

} // namespace tovanel::cli
