// The names of a herd file's columns: the roles a breeding is read from, each
// known by a few names, and the columns a run adds.
#pragma once

#include "herd/result.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovanel::herd {

// A column's name as it is matched: without blanks, hyphens and underscores, in
// lower case, so that "Bred Until", "bred-until" and "BredUntil" are one name.
// Example: MatchedName("Bred Until") == "breduntil".
std::string MatchedName(std::string_view text);

// The columns a breeding is read from, in the order of kRoles.
enum TRole { kAnimal, kSpecies, kBred, kUntil, kBorn };

struct TRoleNames {
    const char *Role;                      // its own name, as --column names it
    std::array<std::string_view, 9> Names; // its own first; empty ones unused
};

// The names each role is known by; the manual page lists them.
inline constexpr TRoleNames kRoles[] = {
    {"animal", {"animal", "name", "tag", "ear tag"}},
    {"species", {"species", "breed"}},
    {"bred", {"bred", "served", "mated", "service date", "date bred", "breeding date"}},
    {"bred_until", {"bred_until", "until", "bred to", "exposure end"}},
    // The day of the birth, empty until it happens: a herd that records births.
    {"born", {"born", "birth", "calved", "lambed", "kidded", "farrowed", "foaled", "whelped", "kindled"}},
};

// The animal's identity (an ear tag, a registration number), which is the animal
// too when no column of the animal's names is there.
inline constexpr std::string_view kIdName = "id";

// The role a text names by its own name (matched as column names are), or none.
// Example: RoleNamed("Bred Until") == kUntil; RoleNamed("served") is none.
std::optional<TRole> RoleNamed(std::string_view text);

// A column named on the command line, --column ROLE=NAME: the column that has
// the role, matched by name as the header's names are.
struct TColumnChoice {
    std::string Role; // animal, species, bred, bred_until or born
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

} // namespace tovanel::herd
