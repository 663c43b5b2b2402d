// The companion's species: the built-in gestation table's rows and the farm's
// own, from a table file in the settings home and from --table.
#pragma once

#include "herd/result.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovanel::herd {

struct TDayRange {
    int Shortest = 0, Longest = 0;
};

// One row: a species or breed with its gestation in whole days and, for a farm's
// row, the figures it gives of its own.
struct TSpecies {
    std::string Name;
    int Shortest = 0, Longest = 0;
    std::optional<TDayRange> Cycle; // the oestrous cycle
    std::optional<int> Check;       // the days after the breeding for a pregnancy check
    std::optional<bool> Dairy;      // milked, so dried off before the birth; none: as the core has it
    std::string Source;             // "FILE:LINE" of a farm's row; empty: built in
    std::string FiguresSource;      // of a farm's row's figures, as a calendar's description names it
    // The built-in row whose figures a farm's row took (its like column, followed to its
    // end), which is its species: "Sheep" for a farm's Suffolk; empty: none.
    std::string Like;
    int Position = 0; // in the table: the built-in rows' first, in their order, then the farm's

    // A row of a name the built-in table does not have.
    bool Added() const;
};

// A species name as rows are told apart and found by their whole names: blanks
// of any kind (core::BlankLength) not around it and one space between words, A-Z
// as a-z, a farm word's plural as the word (core::kFarmWords).
// Examples: MatchedSpeciesName(" Holstein\u00A0\u00A0CATTLE ") == "holstein cattle";
//           MatchedSpeciesName("Ewes") == "ewe".
std::string MatchedSpeciesName(std::string_view name);

class TSpeciesTable {
public:
    // Positions fit a byte, as the chart keeps them.
    static constexpr int kMaxRows = 256;

    // The built-in rows (core::Animals, which must be filled).
    TSpeciesTable();

    int Count() const { return static_cast<int>(rows_.size()); }
    // position: 0 to Count() - 1. After the last Put, the rows stay where they are as long as the table lives.
    const TSpecies &operator[](int position) const { return rows_[static_cast<std::size_t>(position)]; }

    // The position of the row whose name has the matched form of name, or -1.
    int Find(std::string_view name) const;
    // The position of the row whose name differs from name only in blanks ("GuineaPig"
    // for Guinea Pig), which Put would add as a second row that looks like it; or -1.
    int LookingLike(std::string_view name) const;

    // The row of row's name (matched), replaced but for its name and position; else
    // row added at the end. False when the table is full.
    bool Put(TSpecies row);

private:
    std::vector<TSpecies> rows_;
    std::unordered_map<std::string, int> positions_;  // by the matched forms of their names
    std::unordered_map<std::string, int> lookAlikes_; // by the same without blanks
};

// The table of a run: the built-in rows, then the rows of the settings home's
// file (config, when it exists), then those of --table's (file), each row
// replacing the row of its name that came before, or added after the others.
// Every bad row of both files is reported to errors as FILE:LINE: column:
// message (the first 20 of each file), and the result is a Data error; a file
// that cannot be read is NoInput, as is a --table file that is not there.
//
// A file is CSV as a herd file is (comma, semicolon or tab; UTF-8 or UTF-16 with
// a byte order mark): a header naming name (or species), shortest and longest,
// optionally cycle_shortest and cycle_longest, check, dairy and like (matched as a herd
// file's names, "Cycle Shortest" too), and no other column, or name and like alone; then one row per
// species: a name of 1 to 32 characters (its blanks as MatchedSpeciesName takes
// them, without other invisible characters, not differing from another row's
// only in blanks), no two alike in a file; whole days, shortest <= longest <= 730,
// the cycle shorter than the shortest gestation, the check too; dairy yes or no
// (true or false, as spreadsheets write logical values; any case) or empty; like, a
// row of the table before it (found as a herd's species is), whose figures the row
// takes where its own are empty ("Suffolk,,,Sheep"). At
// most kMaxRows rows, as no more could be good: the rest of a longer file is not read.
// Example: "name,shortest,longest\nBoer Goat,148,152\n" adds the row Boer Goat at position 55.
TResult<TSpeciesTable> ReadSpeciesTable(const std::optional<std::string> &config,
                                        const std::optional<std::string> &file, std::FILE *errors);

// The built-in rows, then those of a table's text, read as a file's (name in the messages
// where a file's path is): the browser's, kept on the device.
// Example: ReadSpeciesTableText("species.csv", "name,shortest,longest\nBoer Goat,148,152\n", stderr).
TResult<TSpeciesTable> ReadSpeciesTableText(const std::string &name, std::string_view text, std::FILE *errors);

} // namespace tovanel::herd
