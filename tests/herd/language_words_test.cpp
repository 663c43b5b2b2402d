// Each language's species names, farm words and column names, held to the
// English ones: a word of one language never means two things.
#include "core/species_words.h"
#include "core/text.h"
#include "herd/column_words.h"
#include "herd/species_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace tovanel;

// A species' name or a farm word stands for rows: a name for its own, a word for
// those its entries find, written as the entries.
std::string RowsOf(const core::TFarmWord &w) { return std::string(w.Rows[0]) + "|" + std::string(w.Rows[1]); }

TEST(LanguageWords, NoWordOfALanguageMeansTwoThings) {
    for (const core::TLanguageWords &language : core::kLanguageWords) {
        SCOPED_TRACE(language.Language);
        std::map<std::string, std::string> meaning; // the folded word, what it stands for
        const auto add = [&meaning](std::string_view word, const std::string &rows) {
            const auto [at, added] = meaning.try_emplace(core::FoldCase(word), rows);
            EXPECT_TRUE(added || at->second == rows) << word << ": " << at->second << " and " << rows;
        };
        // English names and farm words are read in every language.
        for (const core::TAnimal &a : core::kAnimalRows)
            add(a.Name, std::string(a.Name));
        for (const core::TFarmWord &w : core::kFarmWords)
            add(w.Word, RowsOf(w)), add(w.Plural, RowsOf(w));
        for (const core::TLocalName &name : language.Names) {
            add(name.Local, std::string(name.English));
            EXPECT_LE(core::Utf8Length(name.Local), 32u) << "as long as a farm's own name may be: " << name.Local;
        }
        for (const core::TFarmWord &w : language.FarmWords) {
            EXPECT_EQ(core::FoldCase(w.Word), w.Word) << "written as FoldCase writes it";
            EXPECT_EQ(core::FoldCase(w.Plural), w.Plural) << "written as FoldCase writes it";
            add(w.Word, RowsOf(w)), add(w.Plural, RowsOf(w));
        }
    }
}

TEST(LanguageWords, NoHeaderWordOfALanguageNamesTwoRoles) {
    ASSERT_EQ(std::size(herd::kLanguageHeaderWords), std::size(core::kLanguageWords));
    for (const herd::TLanguageHeaderWords &language : herd::kLanguageHeaderWords) {
        SCOPED_TRACE(language.Language);
        EXPECT_NE(core::LanguageWords(language.Language), nullptr) << "a language of the species' names too";
        std::map<std::string, herd::TRole> role; // the matched word, its role
        const auto add = [&role](std::string_view word, herd::TRole r) {
            const auto [at, added] = role.try_emplace(herd::MatchedName(word), r);
            EXPECT_TRUE(added || at->second == r)
                << word << ": " << herd::kRoleNames[at->second] << " and " << herd::kRoleNames[r];
        };
        for (const herd::THeaderWord &w : herd::kHeaderWords)
            add(w.Word, w.Role);
        for (std::size_t r = 0; r < herd::kRoleNames.size(); ++r)
            add(herd::kRoleNames[r], static_cast<herd::TRole>(r));
        for (const herd::THeaderWord &w : language.Words) {
            EXPECT_EQ(core::FoldCase(w.Word), w.Word) << "written as FoldCase writes it";
            add(w.Word, w.Role);
        }
    }
}

TEST(FoldCase, LatinAndCyrillicLettersAndNothingElse) {
    EXPECT_EQ(core::FoldCase("Färse ÄÖÜ ß"), "färse äöü ß");
    EXPECT_EQ(core::FoldCase("ТЁЛКА Ёж Ѐ"), "телка еж ѐ");
    EXPECT_EQ(core::FoldCase("×÷ ÿ"), "×÷ ÿ") << "the signs among Latin-1's letters";
    EXPECT_EQ(core::FoldCase("गाय 母牛 COW"), "गाय 母牛 cow");
    EXPECT_EQ(core::FoldCase("\xC3\x28\xFF"), "\xC3\x28\xFF") << "bytes that are not UTF-8 kept";
}

} // namespace
