#include "herd/language_words.h"

#include "core/species_words.h"
#include "core/text.h"
#include "herd/column_words.h"
#include "lang/language.h"

namespace tovanel::herd {

const TLanguageRoleNames *LanguageRoleNames(std::string_view language) {
    for (const TLanguageRoleNames &names : kLanguageRoleNames)
        if (names.Language == language)
            return &names;
    return nullptr;
}

std::string_view ShownName(const TSpecies &species) {
    if (const core::TLanguageWords *words = core::LanguageWords(lang::CatalogLanguage()))
        for (const core::TLocalName &name : words->Names)
            if (name.English == species.Name)
                return name.Local;
    return species.Name;
}

std::optional<std::string_view> EnglishName(std::string_view text) {
    const core::TLanguageWords *words = core::LanguageWords(lang::CatalogLanguage());
    if (!words)
        return std::nullopt;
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

std::span<const std::string_view> LanguageColumnNames(TRole role) {
    const TLanguageRoleNames *names = LanguageRoleNames(lang::CatalogLanguage());
    return names ? std::span<const std::string_view>(names->Names[role]) : std::span<const std::string_view>();
}

} // namespace tovanel::herd
