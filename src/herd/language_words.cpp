/*
 * Finds the words of the message catalog's language in built-in tables, asking for that language
 * on each call. A language without an entry is no error: the name comes back unchanged, or the
 * result is empty.
 */
#include "herd/language_words.h"

#include "core/species_words.h"
#include "core/text.h"
#include "herd/column_words.h"
#include "lang/language.h"

namespace tovanel::herd {

std::string_view ShownName(const TSpecies &species) { return ShownName(std::string_view(species.Name)); }

std::string_view ShownName(std::string_view name) {
    if (const core::TLanguageWords *words = core::LanguageWords(lang::CatalogLanguage()))
        for (const core::TLocalName &local : words->Names)
            if (local.English == name)
                return local.Local;
    // This is the caller's own view, valid only as long as the text behind it.
    return name;
}

std::optional<std::string_view> EnglishName(std::string_view text) {
    const core::TLanguageWords *words = core::LanguageWords(lang::CatalogLanguage());
    if (!words)
        return std::nullopt;
    // Both sides are case-folded, but only the text has its blanks collapsed, so a table name with
    // doubled blanks would never match.
    const std::string folded = core::FoldCase(core::CollapseBlanks(text));
    for (const core::TLocalName &name : words->Names)
        if (folded == core::FoldCase(name.Local))
            return name.English;
    return std::nullopt;
}

std::span<const core::TFarmWord> LanguageFarmWords() {
    const core::TLanguageWords *words = core::LanguageWords(lang::CatalogLanguage());
    return words ? words->FarmWords : std::span<const core::TFarmWord>();
}

std::span<const THeaderWord> LanguageHeaderWords() {
    for (const TLanguageHeaderWords &words : kLanguageHeaderWords)
        if (words.Language == lang::CatalogLanguage())
            return words.Words;
    return {};
}

} // namespace tovanel::herd
