// One breeding as the command line reads it, from its arguments or from a herd
// file's row, and its due window: what every writer is given.
#pragma once

#include "core/date_settings.h"
#include "core/date_text.h"
#include "core/due_window.h"
#include "core/reproduction_table.h"
#include "herd/date_input.h"
#include "herd/result.h"
#include "herd/species_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovanel::herd {

struct TBreeding {
    std::string_view Animal; // as the animal is shown: its name, else its tag; may be empty
    std::string_view Tag;    // its identity (an ear tag), when the herd gives one; may be empty
    // A row of the reader's table.
    const TSpecies *Species = nullptr;
    core::TDateTime Bred = 0;
    std::optional<core::TDateTime> Until; // the last day with the male, for pasture breeding
    core::TDueWindow Window;
    core::TBirthChecks Checks; // those the run asked for
    TOrderSign Order;          // what its dates say of the input's date order
};

// The texts a breeding is read from.
struct TBreedingText {
    std::string_view Animal, Species, Bred, Until;
    std::optional<std::string_view> Born; // none: births are not recorded
    std::string_view Tag;
    std::optional<std::string_view> Breed; // none: no breed column, the species alone names the row
};

// What the errors of each text name as their column: a herd file's column, a command-line argument.
struct TBreedingColumns {
    std::string_view Species, Bred, Until, Born, Breed;
};

// What reading needs besides the texts: the species, how dates are read, "today",
// and a memo of the species names already matched (herds repeat a few names many times).
class TBreedingReader {
public:
    // table: outlives the reader and its breedings. checks: the checks around the birth
    // each breeding gets (TBreeding::Checks).
    TBreedingReader(const TSpeciesTable &table, TDateInput dates, core::TDateTime today,
                    const core::TCheckRequest &checks = {});

    // The breeding of the texts with its window and checks, or every error they hold (Data,
    // with their columns), or the WholeFile Usage errors of the options that put a check of its
    // species outside the pregnancy. forCalendar: a window whose exclusive end falls after
    // 9999-12-31 is an error, as calendar dates have four-digit years. The checks fall from
    // the breeding to the latest birth.
    // Example: {"", "cat", "2005-01-15", ""} with today 2005-03-03 gives the window
    // 2005-03-15 .. 2005-03-24, 12 and 21 days away.
    // The result is the reader's own, valid until its next Read: filled in place, it costs
    // a herd's row no copy of the breeding and no clearing of it.
    TResult<TBreeding> &Read(const TBreedingText &text, const TBreedingColumns &columns, bool forCalendar);

    core::TDateTime Today() const { return today_; }

    // A text as a date of the run, read as the breeding dates are (ReadDate, without a sign).
    TResult<core::TDateTime> DateOf(std::string_view text) const;

private:
    const TResult<int> &Species(std::string_view text, const std::optional<std::string_view> &breed);
    // Fills breeding.Checks; the Usage errors, with column, of the options that put a check
    // outside the pregnancy of its species (core::ChecksOutside). A check of the species' own
    // figures that falls outside is left out.
    std::vector<TError> Checks(TBreeding &breeding, std::string_view column) const;

    const TSpeciesTable &table_;
    TDateInput dates_;
    core::TDateTime today_;
    core::TCheckRequest checks_;
    bool anyCheck_;
    core::TClock clock_;
    // The memo: open addressing in twice as many slots as it remembers names, their
    // keys apart from the rest, so that the few a herd has stay in the cache.
    struct TKeySlot {
        std::uint64_t Head = 0, Tail = 0; // the text's first and last eight bytes (TKey in breeding.cpp)
        std::uint32_t Size = 0;
        std::uint32_t Name = 0; // 1 + its place in names_; 0: a free slot
    };
    struct TName {
        std::string Text;
        TResult<int> Species;
    };
    std::vector<TKeySlot> keys_;
    std::vector<TName> names_;       // room for all reserved at the first, so that none moves
    TResult<int> unremembered_ = -1; // past the memo's bound
    std::string pair_;               // a species and a breed, as the memo keeps them
    TResult<TBreeding> result_ = TBreeding{};
};

// The reproductive figures of a species of the table: the cycle and the check its
// row gives (a farm's row may), else those of the core's row of its name
// (core::kReproductionRows), each with its source: the one place the companion
// takes them from. A row the farm added gives the only figures it has.
// Example: SpeciesFigures(the built-in Sheep row).CycleLongest == 20.
core::TReproduction SpeciesFigures(const TSpecies &species);

} // namespace tovanel::herd
