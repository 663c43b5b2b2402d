// The herd file: a CSV of breedings in; each good row, with its breeding read and
// its window computed, handed to every writer (herd_writer.h) as it is read, so
// that memory stays bounded.
#pragma once

#include "breeding.h"
#include "csv.h"
#include "herd_writer.h"
#include "result.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tovanel::cli {

// Where the herd is read from.
struct THerdSource {
    std::string Name; // for messages: the path, or "<stdin>"
    TCsvReader::TSource Read;
    std::function<std::string()> Failure; // once Read has answered -1: why, e.g. "Is a directory"
};

// Reports the errors of a file's rows as FILE:LINE: column: message on a stream, the first 20 of them.
class TErrorReport {
public:
    static constexpr std::size_t kShown = 20;
    TErrorReport(std::FILE *stream, std::string file) : stream_(stream), file_(std::move(file)) {}
    void Add(TError error); // File set to the report's
    std::size_t Count() const { return count_; }
    void Finish() const; // the count of those not shown

private:
    std::FILE *stream_;
    std::string file_;
    std::size_t count_ = 0;
};

struct THerdCounts {
    std::size_t Rows = 0; // rows handed to the writers
    std::size_t BadRows = 0;
};

// Reads the herd from source and hands each good row to the writers, reporting
// each bad one to errors. Without skipBad, the first bad row stops the writing
// (the reading goes on, to report every error) and the result is a Data error,
// as it is for a bad header, for rows that are all bad even with skipBad, and at
// once for an error of the whole file (a date in another order); a source that
// fails gives NoInput. streaming: a writer's rows reach their reader as they are
// handed over (standard output), so that the Data error says where they stop.
TResult<THerdCounts> ReadHerd(const THerdSource &source, TBreedingReader &breedings, bool forCalendar, bool skipBad,
                              bool streaming, const std::vector<THerdWriter *> &writers, TErrorReport &errors);

} // namespace tovanel::cli
