/*
 * Checks how messages reach the user's language: which language list the environment gives, how a
 * message's conversions are filled, how lists are joined, and what the compiled catalogs return.
 * UseLanguages picks the catalog for the whole process, and Tr, TrC, TrN and JoinList then read
 * from it. Because that choice is shared state, the tests of the untranslated defaults need a
 * process in which no other test has chosen a language.
 */
#include "lang/language.h"
#include "lang/message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tovanel::lang;

// The first one set of LC_ALL, LC_MESSAGES and LANG is the locale. LANGUAGE replaces it only when
// that locale is set and is not C or POSIX: with LC_MESSAGES=POSIX and LANG=de_DE.UTF-8 the locale
// is POSIX, so LANGUAGE=de counts for nothing and the list is empty.
TEST(MessageLanguages, AsGnuProgramsChoose) {
    struct TCase {
        const char *name;
        TLocaleEnvironment environment;
        const char *languages;
    };
    const std::vector<TCase> cases = {
        {"nothing set", {}, ""},
        {"LANG", {.Lang = "de_DE.UTF-8"}, "de_DE.UTF-8"},
        {"LC_MESSAGES before LANG", {.LcMessages = "fr_FR.UTF-8", .Lang = "de_DE.UTF-8"}, "fr_FR.UTF-8"},
        {"LC_ALL before LC_MESSAGES", {.LcAll = "ru_RU.UTF-8", .LcMessages = "fr_FR.UTF-8"}, "ru_RU.UTF-8"},
        {"LANGUAGE's list before the locale", {.Language = "pt:es", .Lang = "de_DE.UTF-8"}, "pt:es"},
        {"LANGUAGE ignored under C", {.Language = "de", .LcAll = "C"}, ""},
        {"LANGUAGE ignored under C.UTF-8", {.Language = "de", .Lang = "C.UTF-8"}, ""},
        {"LANGUAGE ignored under POSIX", {.Language = "de", .LcMessages = "POSIX", .Lang = "de_DE.UTF-8"}, ""},
        {"LANGUAGE ignored with no locale set", {.Language = "de"}, ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MessageLanguages(c.environment), c.languages) << c.name;
}

// Positions such as %2$s let a translation reorder its arguments. A malformed or unmatched
// conversion stays in the text as written, and one that is not read uses up no argument: in "%x
// %s" the "a" goes to %s.
TEST(Format, FillsConversionsInOrderOrByPosition) {
    EXPECT_EQ(Format("%s: due %s, %s", "Cat", "03/15/2005", "in 3 days"), "Cat: due 03/15/2005, in 3 days");
    EXPECT_EQ(Format("in %d to %d days", 12, 21), "in 12 to 21 days");
    EXPECT_EQ(Format("%2$s, %1$s", "first", "second"), "second, first");
    EXPECT_EQ(Format("%d%% of %s", -5, "herd"), "-5% of herd");
    EXPECT_EQ(Format("%s and %s", "one"), "one and %s") << "a conversion without its argument";
    EXPECT_EQ(Format("100%"), "100%");
    EXPECT_EQ(Format("%x %s", "a"), "%x a") << "no other conversion is read";
}

TEST(JoinList, EnglishSeparator) {
    EXPECT_EQ(JoinList({}), "");
    EXPECT_EQ(JoinList({"'Ewe'"}), "'Ewe'");
    EXPECT_EQ(JoinList({"'Ewe'", "", "'Sow'"}), "'Ewe', , 'Sow'") << "an empty item keeps its place";
}

// Chinese lists with its enumeration comma, "%s、%s" in its catalog.
TEST(JoinList, TheCatalogsSeparator) {
    UseLanguages("zh_CN", TOVANEL_LOCALE_DIR);
    EXPECT_EQ(JoinList({"'母羊'", "'母山羊'", "'母猪'"}), "'母羊'、'母山羊'、'母猪'");
}

// The catalogs compiled from po/, read whatever locales the machine has.
TEST(Catalogs, ReadWithoutTheLanguagesLocaleInstalled) {
    // Holds only before the first UseLanguages of the process.
    EXPECT_EQ(CatalogLanguage(), "");
    UseLanguages("de", TOVANEL_LOCALE_DIR);
    EXPECT_STREQ(Tr("due now"), "jetzt fällig");
    EXPECT_STREQ(TrC("list heading", "ANIMAL"), "TIER");
    // A message without a translation comes back as its own English text.
    EXPECT_STREQ(Tr("a message no catalog has"), "a message no catalog has");
    // An empty list turns translation off again, even for a message already looked up in German.
    UseLanguages("", TOVANEL_LOCALE_DIR);
    EXPECT_STREQ(Tr("due now"), "due now");
}

TEST(Catalogs, FirstLanguageOfTheListThatHasACatalog) {
    // No catalog is named xx, so it is passed over; fr_CA.UTF-8 is served by the French catalog,
    // and de is not reached.
    UseLanguages("xx:fr_CA.UTF-8:de", TOVANEL_LOCALE_DIR);
    EXPECT_STREQ(Tr("due now"), "à terme");
}

// gettext keeps what it has looked up for the rest of the process: one
// language per test, each test a process of its own.
struct TPlurals {
    // Also the last part of the test's name, where gtest allows only letters, digits and
    // underscores: zh_CN will do, zh-CN would not.
    const char *language;
    std::vector<std::pair<unsigned, std::string>> forms;
};

// gtest finds this by its name and argument type, and prints the language in place of the struct's
// raw bytes.
void PrintTo(const TPlurals &plurals, std::ostream *out) { *out << plurals.language; }

class CatalogPlurals : public ::testing::TestWithParam<TPlurals> {};

TEST_P(CatalogPlurals, FormOfEachCount) {
    UseLanguages(GetParam().language, TOVANEL_LOCALE_DIR);
    EXPECT_EQ(CatalogLanguage(), GetParam().language) << "the catalog names its own language";
    // The count is passed twice: TrN chooses the plural form by it, then Format writes it into %d.
    for (const auto &[n, text] : GetParam().forms)
        EXPECT_EQ(Format(TrN("in %d day", "in %d days", n), n), text) << n;
}

// The counts are picked to reach each plural form shown. French and Hindi use the singular for 0
// as well, and Chinese has one form. Russian goes by the last digits: 1 and 21 take one form, 3
// and 22 another, 5 the third, and 11 and 112 take the third too, since endings 11 to 14 are
// exceptions.
INSTANTIATE_TEST_SUITE_P(
    Languages, CatalogPlurals,
    ::testing::Values(TPlurals{"de", {{1, "in 1 Tag"}, {2, "in 2 Tagen"}}},
                      TPlurals{"es", {{1, "en 1 día"}, {2, "en 2 días"}}},
                      TPlurals{"pt", {{1, "em 1 dia"}, {2, "em 2 dias"}}},
                      TPlurals{"fr", {{0, "dans 0 jour"}, {1, "dans 1 jour"}, {2, "dans 2 jours"}}},
                      TPlurals{"ru",
                               {{1, "через 1 день"},
                                {3, "через 3 дня"},
                                {5, "через 5 дней"},
                                {11, "через 11 дней"},
                                {21, "через 21 день"},
                                {22, "через 22 дня"},
                                {112, "через 112 дней"}}},
                      TPlurals{"hi", {{0, "0 दिन में"}, {1, "1 दिन में"}, {2, "2 दिनों में"}}},
                      TPlurals{"zh_CN", {{1, "1 天后"}, {5, "5 天后"}}}),
    [](const ::testing::TestParamInfo<TPlurals> &info) { return std::string(info.param.language); });

} // namespace
