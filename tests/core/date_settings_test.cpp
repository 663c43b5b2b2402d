#include "core/date_settings.h"

#include <gtest/gtest.h>

namespace tovanel::core {
namespace {

using enum TDateOrder;

TEST(PatternOrder, FirstDateLetterDecides) {
    struct Case {
        const char *pattern;
        TPatternOrder order;
    };
    for (Case c :
         {Case{"m/d/yy", TPatternOrder::MonthDayYear}, Case{"dd.MM.yyyy", TPatternOrder::DayMonthYear},
          Case{"yyyy-MM-dd", TPatternOrder::YearMonthDay}, Case{"YY/MM/DD", TPatternOrder::YearMonthDay},
          Case{"D/M/Y", TPatternOrder::DayMonthYear}, Case{"", TPatternOrder::MonthDayYear},
          Case{"%%/%%", TPatternOrder::MonthDayYear}, Case{"ggg d", TPatternOrder::DayMonthYear},
          // Only the first 15 characters count.
          Case{"123456789012345d", TPatternOrder::MonthDayYear}, Case{"12345678901234d", TPatternOrder::DayMonthYear}})
        EXPECT_EQ(PatternOrder(c.pattern), c.order) << c.pattern;
}

struct SettingsCase {
    const char *name;
    TIntlValues intl;
    TDateSettings expected;
};

void PrintTo(const SettingsCase &c, std::ostream *os) { *os << c.name; }

class SettingsFromIntlTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFromIntlTest, Derives) { EXPECT_EQ(SettingsFromIntl(GetParam().intl), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFromIntlTest,
    ::testing::Values(SettingsCase{"BothMissing", {}, {'/', MonthDayYear}},
                      SettingsCase{"Defaults", {"/", "m/d/yy"}, {'/', MonthDayYear}},
                      SettingsCase{"EmptySeparator", {"", "m/d/yy"}, {'/', MonthDayYear}},
                      SettingsCase{"FirstCharacterOfSeparator", {".-", std::nullopt}, {'.', MonthDayYear}},
                      SettingsCase{"DayFirstGerman", {".", "dd.MM.yyyy"}, {'.', DayMonthYear}},
                      SettingsCase{"YearFirstWritesMonthFirst", {"-", "yyyy-MM-dd"}, {'-', MonthDayYear}},
                      SettingsCase{"PatternWithoutLetters", {"/", "//"}, {'/', MonthDayYear}},
                      SettingsCase{"EmptyPattern", {"/", ""}, {'/', MonthDayYear}},
                      // Blanks are skipped when reading and "_" marks an empty field position,
                      // so neither can separate the program's dates; nor can a digit.
                      SettingsCase{"SpaceSeparatorFallsBack", {" ", "d m y"}, {'/', DayMonthYear}},
                      SettingsCase{"DigitSeparatorFallsBack", {"1", std::nullopt}, {'/', MonthDayYear}},
                      SettingsCase{"UnderscoreSeparatorFallsBack", {"_", std::nullopt}, {'/', MonthDayYear}},
                      SettingsCase{"NonAsciiSeparatorFallsBack", {"\xE5\xB9\xB4", std::nullopt}, {'/', MonthDayYear}}),
    [](const ::testing::TestParamInfo<SettingsCase> &info) { return info.param.name; });

TEST(Overlay, PresentKeysReplace) {
    EXPECT_EQ(Overlay({"/", "m/d/yy"}, {".", std::nullopt}), (TIntlValues{".", "m/d/yy"}));
    EXPECT_EQ(Overlay({"/", "m/d/yy"}, {std::nullopt, "dd/MM/yy"}), (TIntlValues{"/", "dd/MM/yy"}));
    EXPECT_EQ(Overlay({"/", std::nullopt}, {}), (TIntlValues{"/", std::nullopt}));
}

TEST(IntlFromCFormat, LocaleDateFormats) {
    struct Case {
        const char *format;
        TIntlValues expected;
    };
    for (const Case &c : {Case{"%m/%d/%y", {"/", "MM/dd/yy"}},   // C, en_US
                          Case{"%d.%m.%Y", {".", "dd.MM.yyyy"}}, // de_DE
                          Case{"%d/%m/%Y", {"/", "dd/MM/yyyy"}}, // en_GB
                          Case{"%Y-%m-%d", {"-", "yyyy-MM-dd"}}, // sv_SE
                          Case{"%D", {"/", "MM/dd/yy"}}, Case{"%F", {"-", "yyyy-MM-dd"}},
                          Case{"%Y. %m. %d.", {".", "yyyy. MM. dd."}}, // hu_HU
                          Case{"%e.%-m.%Y", {".", "d.MM.yyyy"}}, Case{"%Od/%Om/%Ey", {"/", "dd/MM/yy"}},
                          Case{"%d%m%Y", {std::nullopt, "ddMMyyyy"}}, Case{"", {std::nullopt, std::nullopt}},
                          Case{"%", {std::nullopt, std::nullopt}}})
        EXPECT_EQ(IntlFromCFormat(c.format), c.expected) << c.format;
}

TEST(IntlFromCFormat, DerivedSettings) {
    EXPECT_EQ(SettingsFromIntl(IntlFromCFormat("%d.%m.%Y")), (TDateSettings{'.', DayMonthYear}));
    EXPECT_EQ(SettingsFromIntl(IntlFromCFormat("%F")), (TDateSettings{'-', MonthDayYear}));
    EXPECT_EQ(SettingsFromIntl(IntlFromCFormat("%a %d")), (TDateSettings{'/', DayMonthYear}));
}

struct IniCase {
    const char *name;
    const char *text;
    TIntlValues expected;
};

void PrintTo(const IniCase &c, std::ostream *os) { *os << c.name; }

class IntlFromIniTest : public ::testing::TestWithParam<IniCase> {};

TEST_P(IntlFromIniTest, Reads) { EXPECT_EQ(IntlFromIni(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, IntlFromIniTest,
    ::testing::Values(
        IniCase{"BothKeys", "[intl]\nsDate=.\nsShortDate=dd.MM.yyyy\n", {".", "dd.MM.yyyy"}},
        IniCase{"OneKey", "[intl]\nsShortDate=d/M/yy", {std::nullopt, "d/M/yy"}}, IniCase{"Empty", "", {}},
        IniCase{"OtherSectionIgnored", "[other]\nsDate=.\n[intl]\nsShortDate=d\n", {std::nullopt, "d"}},
        IniCase{"SectionEnds", "[intl]\nsDate=-\n[other]\nsShortDate=d\n", {"-", std::nullopt}},
        IniCase{"NamesIgnoreCase", "[INTL]\nSDATE=.\nsshortdate=d.m.y\n", {".", "d.m.y"}},
        IniCase{"BlanksAndCrLf", "  [ intl ]  \r\n  sDate = - \r\n", {"-", std::nullopt}},
        IniCase{"QuotedValue", "[intl]\nsDate=\" \"\n", {" ", std::nullopt}},
        IniCase{"EmptyValue", "[intl]\nsDate=\n", {"", std::nullopt}},
        IniCase{"FirstOccurrenceCounts", "[intl]\nsDate=.\nsDate=-\n", {".", std::nullopt}},
        IniCase{"CommentsIgnored", "; [intl]\n[intl]\n# sDate=x\n;sDate=y\nsDate=.\n", {".", std::nullopt}},
        IniCase{
            "MalformedLinesIgnored", "[intl\nsDate=.\n[intl]\ngarbage\n=\nsShortDate\nsDate==\n", {"=", std::nullopt}},
        IniCase{"ByteOrderMark", "\xEF\xBB\xBF[intl]\nsDate=.\n", {".", std::nullopt}},
        IniCase{"KeyOutsideAnySection", "sDate=.\n", {}}),
    [](const ::testing::TestParamInfo<IniCase> &info) { return info.param.name; });

} // namespace
} // namespace tovanel::core
