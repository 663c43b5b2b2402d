#include "species_words.h"

#include "text.h"

namespace tovanel::core {

namespace {

// Each language names every row of the table, in its order.
constexpr bool NamesFollowTheTable() {
    for (const TLanguageWords &language : kLanguageWords)
        for (std::size_t i = 0; i < language.Names.size(); ++i)
            if (language.Names[i].English != kAnimalRows[i].Name || language.Names[i].Local.empty())
                return false;
    return true;
}
static_assert(NamesFollowTheTable(), "every language: the table's rows, in its order, each with a name");

// Each language's farm words as kFarmWords are held: rows of the table, and no name of it.
constexpr bool LanguagesFarmWordsFindRows() {
    for (const TLanguageWords &language : kLanguageWords)
        if (!FarmWordsFindRows(language.FarmWords))
            return false;
    return true;
}
static_assert(LanguagesFarmWordsFindRows(), "every language's farm word: rows of the table, and no name of it");

} // namespace

const TLanguageWords *LanguageWords(std::string_view language) {
    for (const TLanguageWords &words : kLanguageWords)
        if (words.Language == language)
            return &words;
    return nullptr;
}

} // namespace tovanel::core
