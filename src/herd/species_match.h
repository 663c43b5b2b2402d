// Finding a species of the table by a name a person types.
#pragma once

#include "herd/result.h"
#include "herd/species_table.h"

#include <string_view>

namespace tovanel::herd {

// The row whose name equals the text, ignoring case and blanks as MatchedSpeciesName does; else
// the row a farm word stands for (core::kFarmWords; and a row the farm added that
// has the word's species as a word of its name: "Boer Goat" for "nanny", as "Goat"
// is); else the one row whose name starts with the text; else the one row that
// has it as a word of its name; else the row of a breed of core::kBreeds ("Suffolk":
// Sheep; "Hampshire", a breed of sheep and of pigs, is ambiguous); else a Data error: ambiguous (listing
// every candidate) or unknown (listing the closest names). The position is 0 to table.Count() - 1.
// Examples, of the built-in table: "holstein cattle" and "Holst" give 28; "Cat" gives 9, not Camel; "ewes" 47;
// "Horse" gives "ambiguous species 'Horse': 'Horse, heavy', 'Horse, light'";
// "cow" gives "'cow' is one of 10 cattle breeds: 'Angus Cattle', ...; name the breed".
TResult<int> FindSpecies(const TSpeciesTable &table, std::string_view text);

// The row a species cell and a breed cell give together: the breed names the row
// within the rows the species stands for. An empty breed, or one of
// core::kNoBreedWords, leaves the species to name the row alone (FindSpecies); an
// empty species, the breed alone. Else, in this order: a row named by the breed
// (a farm's own, or "Holstein" for Holstein Cattle), a breed of core::kBreeds,
// then any breed of a species of one row. A breed that names a row of another
// species, or a breed the table does not know of a species of several rows (a
// cattle breed, a horse), is a Data error whose Column is "breed" (the species'
// own errors have none), saying how to fix it.
// Examples, of the built-in table: ("Cow", "Holstein") gives Holstein Cattle;
// ("Ewe", "Suffolk") and ("Ewe", "Zwartbles x") Sheep; ("Mare", "Shire") Horse,
// heavy; ("Sheep", "Holstein") and ("Cow", "Wagyu") errors.
TResult<int> FindSpeciesOfBreed(const TSpeciesTable &table, std::string_view species, std::string_view breed);

} // namespace tovanel::herd
