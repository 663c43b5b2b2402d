// The interface every herd output implements: it is given the header once, each
// good row as it is read, and Finish when the whole herd was good. A new output
// is one new writer with its factory (outputs/herd_csv_writer.h, the calendar's
// and the chart's), opened by the front end; the herd run (herd_run.h) does not change.
#pragma once

#include "herd/breeding.h"
#include "herd/columns.h"
#include "herd/csv.h"
#include "herd/result.h"

#include <array>
#include <string>
#include <vector>

namespace tovanel::herd {

// A herd file's header: where each known column stands (-1 when absent), and
// the file's dialect, which the CSV copy keeps.
struct THerdHeader {
    std::vector<std::string> Names; // as written
    int Animal = -1, Species = -1, Bred = -1, Until = -1, Born = -1, Breed = -1;
    int Id = -1;    // the animal's ear tag or registration number: who it is, even when renamed
    int Group = -1; // --group-by's column
    std::array<int, kWindowColumns.size()> Window{-1, -1, -1, -1,
                                                  -1};                // an input column of that name, replaced in place
    std::array<int, kCheckColumns.size()> Checks{-1, -1, -1, -1, -1}; // the same, when its kind is asked
    char Delimiter = ',';
    bool SepLine = false; // a first line "sep=" naming the delimiter
    bool Bom = false;     // UTF-8's byte order mark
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
    // A good row that the run's filter (--status, --within) leaves out: for a writer that
    // numbers rows alike (the calendar's UIDs), so that a filtered output numbers them as a full one.
    virtual void Left(const THerdRow &) {}
    // Asked before the run waits for more input: what a stream holds is sent, so that its
    // reader has every row read so far. An error (its reader gone) ends the run.
    virtual TStatus Flush() { return Done(); }
    virtual void Finish() = 0;
};

} // namespace tovanel::herd
