// The herd file: a CSV of breedings, or a workbook's sheet of them (found by its first bytes), in; each good row, with
// its breeding read and its window computed, handed to every writer (herd_writer.h) as it is read, so that memory stays
// bounded.
#pragma once

#include "herd/breeding.h"
#include "herd/columns.h"
#include "herd/csv.h"
#include "herd/herd_writer.h"
#include "herd/result.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovanel::herd {

// Where the herd is read from: bytes in memory or an open descriptor.
struct THerdInput {
    std::string Name; // for messages and the chart's title: the path, or "<stdin>"
    TCsvReader::TSource Read;
    std::function<std::string()> Failure; // once Read has answered -1: why, e.g. "Is a directory"

    // The bytes, which must outlive the input.
    static THerdInput Bytes(std::string name, std::string_view bytes);
    // The descriptor, read to its end; not closed.
    static THerdInput Descriptor(std::string name, int fd);
};

struct THerdCounts {
    std::size_t Rows = 0;    // good rows
    std::size_t Written = 0; // of them, those handed to the writers
    std::size_t BadRows = 0;
    // What to say once the outputs are in place: the rows without a check asked for, the bad rows skipped.
    std::vector<std::string> Notes;
};

// How the herd file is read besides its own header.
struct THerdFileOptions {
    std::vector<TColumnChoice> Columns;
    std::string Encoding; // of a file without a byte order mark, by iconv's name (checked); empty: UTF-8
    std::function<bool(const TBreeding &)> Keep; // the good rows handed to the writers; empty: all
    std::optional<std::string> GroupBy;          // --group-by: a column's name, as the header's are matched
    std::optional<std::string> Sheet;            // a workbook's sheet by its name; none: the first
};

// RunHerd's reading (herd_run.h), with the breedings read by breedings and the
// rows' errors reported to errors. Before each read of the source every writer
// is flushed (THerdWriter::Flush); the first that fails ends the reading with its error.
TResult<THerdCounts> ReadHerd(const THerdInput &source, const THerdFileOptions &options, TBreedingReader &breedings,
                              bool forCalendar, bool skipBad, bool streaming, const std::vector<THerdWriter *> &writers,
                              TErrorReport &errors);

} // namespace tovanel::herd
