// The names of a herd file's columns: the roles a breeding is read from, the
// words a header names each by, and the columns a run adds.
#pragma once

#include "herd/result.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovanel::herd {

// A column's name as it is matched: without blanks, hyphens and underscores, in
// lower case (core::FoldCase), so that "Bred Until", "bred-until" and "BredUntil" are one name.
// Example: MatchedName("Bred Until") == "breduntil".
std::string MatchedName(std::string_view text);

// The columns a breeding is read from, in the order of kRoleNames.
enum TRole { kAnimal, kSpecies, kBred, kUntil, kBorn, kId, kBreed };

// Each role's own name, as --column names it.
inline constexpr std::array<const char *, 7> kRoleNames = {"animal", "species", "bred", "bred_until",
                                                           "born",   "id",      "breed"};

// A word a header names a column by, and the role it gives the column.
struct THeaderWord {
    std::string_view Word;
    TRole Role;
};

// The words of the header, each of one role only (checked as the words are matched); the
// manual page lists them. A language adds a table of its own beside this one.
// "Birth date", "date of birth", "DOB" and "date born" are the animal's own birth,
// not a birth of this breeding: they pass through.
inline constexpr THeaderWord kHeaderWords[] = {
    // The animal's name; an animal without one is shown by its identity.
    {"animal", kAnimal},
    {"name", kAnimal},
    {"animal name", kAnimal},
    // Who the animal is, even when renamed: the calendar's events keep to it.
    {"id", kId},
    {"tag", kId},
    {"ear tag", kId},
    {"tag number", kId},
    {"eid", kId},
    {"number", kId},
    {"animal id", kId},
    {"species", kSpecies},
    {"breed", kBreed},
    {"bred", kBred},
    {"served", kBred},
    {"mated", kBred},
    {"service date", kBred},
    {"date bred", kBred},
    {"bred date", kBred},
    {"breeding date", kBred},
    {"date served", kBred},
    {"served date", kBred},
    {"ai date", kBred},
    {"insemination date", kBred},
    {"date inseminated", kBred},
    {"mating date", kBred},
    {"date mated", kBred},
    {"ram in", kBred},
    {"tup in", kBred},
    {"bull in", kBred},
    {"buck in", kBred},
    {"boar in", kBred},
    {"stallion in", kBred},
    {"exposure start", kBred},
    {"bred_until", kUntil},
    {"until", kUntil},
    {"bred to", kUntil},
    {"exposure end", kUntil},
    {"ram out", kUntil},
    {"tup out", kUntil},
    {"bull out", kUntil},
    {"buck out", kUntil},
    {"boar out", kUntil},
    {"stallion out", kUntil},
    // The day of the birth, empty until it happens: a herd that records births.
    {"born", kBorn},
    {"birth", kBorn},
    {"calved", kBorn},
    {"lambed", kBorn},
    {"kidded", kBorn},
    {"farrowed", kBorn},
    {"foaled", kBorn},
    {"whelped", kBorn},
    {"kindled", kBorn},
    {"calving date", kBorn},
    {"date calved", kBorn},
    {"lambing date", kBorn},
    {"date lambed", kBorn},
    {"kidding date", kBorn},
    {"date kidded", kBorn},
    {"farrowing date", kBorn},
    {"date farrowed", kBorn},
    {"foaling date", kBorn},
    {"date foaled", kBorn},
    {"whelping date", kBorn},
    {"date whelped", kBorn},
    {"kindling date", kBorn},
    {"date kindled", kBorn},
};

// The role a text names by the role's own name (matched as column names are), or none.
// Example: RoleNamed("Bred Until") == kUntil; RoleNamed("served") is none.
std::optional<TRole> RoleNamed(std::string_view text);

// The role a header's name gives its column by the words (kHeaderWords and words.., matched
// as column names are), or none. Example: RoleOfHeader("Lambing Date", {}) == kBorn.
std::optional<TRole> RoleOfHeader(std::string_view name, std::span<const THeaderWord> more = {});

// A column named on the command line, --column ROLE=NAME: the column that has
// the role, matched by name as the header's names are.
struct TColumnChoice {
    std::string Role; // one of kRoleNames
    std::string Name;
};

// The texts of --column as choices, or a Usage error: ROLE=NAME with a known
// ROLE (matched as column names are), each ROLE once. Example: "Bred=Belegt" gives {"bred", "Belegt"}.
TResult<std::vector<TColumnChoice>> ColumnChoices(const std::vector<std::string> &texts);

// The columns the output adds after the input's, in this order.
inline constexpr std::array<const char *, 5> kWindowColumns = {"earliest", "latest", "days_to_earliest",
                                                               "days_to_latest", "status"};

// The columns of the checks around the birth (--events), after the window's, for the kinds asked.
inline constexpr std::array<const char *, 5> kCheckColumns = {"heat_from", "heat_to", "pregnancy_check", "dry_off",
                                                              "move_to_pen"};

// Where a header's columns stand, and what is wrong with it: of a CSV's header line or a
// workbook's first row alike, as cells.
struct THeaderMatch {
    std::array<int, kRoleNames.size()> Role{-1, -1, -1, -1, -1, -1, -1};
    std::array<int, kWindowColumns.size()> Window{-1, -1, -1, -1, -1};
    std::array<int, kCheckColumns.size()> Checks{-1, -1, -1, -1, -1};
    int Group = -1;
    std::vector<bool> Used; // the columns that have a role, the output's own, the group's, and those a warning names
    std::vector<std::string> Errors, Warnings;
    // What would fix the errors: "--column id=Tag", each part once.
    std::vector<std::string> Fixes;

    bool Fits() const { return (Role[kSpecies] >= 0 || Role[kBreed] >= 0) && Role[kBred] >= 0; }
};

// The header's cells matched to the roles, the output's columns and --group-by's:
// the choices of --column first, then the words (kHeaderWords); two columns of one
// role, a header without species (or breed) or bred, and a choice or --group-by of no
// column are errors, a name close to a word a warning.
// Example: MatchHeader({"Tag", "Name", "Species", "Date Bred"}, {}).role[kId] == 0.
THeaderMatch MatchHeader(const std::vector<std::string> &cells, const std::vector<TColumnChoice> &choices,
                         const std::optional<std::string> &groupBy = std::nullopt);

} // namespace tovanel::herd
