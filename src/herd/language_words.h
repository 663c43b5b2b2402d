// The run's language's words for the species and the columns of a herd: the
// names shown, and the names and farm words read besides the English ones. The
// run's language is the message catalog's (lang::CatalogLanguage()).
#pragma once

#include "core/gestation_table.h"
#include "herd/columns.h"
#include "herd/species_table.h"

#include <optional>
#include <span>
#include <string_view>

namespace tovanel::herd {

// The species' name as the run's language shows it: a built-in name in that
// language, any other as it is. Example, in German: ShownName(Cat) == "Katze".
std::string_view ShownName(const TSpecies &species);
std::string_view ShownName(std::string_view name);

// The English name of a built-in species that text names in the run's language,
// ignoring case (core::FoldCase) and blanks. Example, in German: EnglishName("katze") == "Cat".
std::optional<std::string_view> EnglishName(std::string_view text);

// The run's language's farm words, as core::kFarmWords; empty for English.
std::span<const core::TFarmWord> LanguageFarmWords();

// The run's language's words of the header, as kHeaderWords; empty for English.
std::span<const THeaderWord> LanguageHeaderWords();

} // namespace tovanel::herd
