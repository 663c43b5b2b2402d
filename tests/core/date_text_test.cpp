#include "core/date_text.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <optional>

namespace tovanel::core {
namespace {

using testing::Day;
using testing::FixedClock;

const TDateSettings kDefault{};
const TDateSettings kFullStop{'.', TDateOrder::MonthDayYear};
const TDateSettings kDayFirst{'/', TDateOrder::DayMonthYear};
const TDateSettings kIso{'-', TDateOrder::YearMonthDay};
// A year-first pattern keeps the month-first order of the program's own texts.
const TDateSettings kYearFirst = SettingsFromIntl({"/", "yyyy/MM/dd"});

struct ReadCase {
    const char *name;
    TDateSettings settings;
    std::string text;
    std::optional<std::int32_t> expected; // nothing: the text is rejected
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class DateFromTextTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DateFromTextTest, ReadsOrRejects) {
    const ReadCase &c = GetParam();
    const TClock today = FixedClock(2024, 3, 5);
    if (c.expected) {
        EXPECT_EQ(DateFromText(c.text, c.settings, today), *c.expected);
        return;
    }
    try {
        DateFromText(c.text, c.settings, today);
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "'" + c.text + "' is not a valid date");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateFromTextTest,
    ::testing::Values(
        ReadCase{"FullDate", kDefault, "01/15/2005", Day(2005, 1, 15)},
        ReadCase{"OneDigitYearIn1900s", kDefault, "01/15/2   ", Day(1902, 1, 15)},
        ReadCase{"TwoDigitYearIn1900s", kDefault, "01/15/20  ", Day(1920, 1, 15)},
        ReadCase{"ThreeDigitYearAsIs", kDefault, "01/15/200 ", Day(200, 1, 15)},
        ReadCase{"Year0000Is1900", kDefault, "01/15/0000", Day(1900, 1, 15)},
        ReadCase{"Year0001Is1901", kDefault, "01/01/0001", Day(1901, 1, 1)},
        ReadCase{"Year0099Is1999", kDefault, "01/01/0099", Day(1999, 1, 1)},
        ReadCase{"Year0100AsIs", kDefault, "01/01/0100", Day(100, 1, 1)},
        ReadCase{"LastDayOfYear9999", kDefault, "12/31/9999", Day(9999, 12, 31)},
        ReadCase{"BlanksAroundEveryPart", kDefault, " 1 / 2 / 3 ", Day(1903, 1, 2)},
        ReadCase{"LeadingZerosDoNotCount", kDefault, "00001/2/3", Day(1903, 1, 2)},
        ReadCase{"LeadingZerosThenFourDigits", kDefault, "1/2/0002005", Day(2005, 1, 2)},
        ReadCase{"TwoNumbersTakeTodaysYear", kDefault, "3/4", Day(2024, 3, 4)},
        ReadCase{"TwoNumbersWithBlanks", kDefault, " 3 / 4 ", Day(2024, 3, 4)},
        ReadCase{"TwoNumbersNo1900Rule", kDefault, "2/29", Day(2024, 2, 29)},
        ReadCase{"LeapDay2000", kDefault, "02/29/2000", Day(2000, 2, 29)},
        ReadCase{"UntouchedField", kDefault, "  /  /    ", std::nullopt},
        ReadCase{"SecondSeparatorWithoutNumber", kDefault, "01/15/    ", std::nullopt},
        ReadCase{"IncompleteDayAndMonth", kDefault, "  /  /2005", std::nullopt},
        ReadCase{"Empty", kDefault, "", std::nullopt}, ReadCase{"OneNumber", kDefault, "12", std::nullopt},
        ReadCase{"TrailingSeparator", kDefault, "3/4/", std::nullopt},
        ReadCase{"CharacterLeftOver", kDefault, "1/2/3x", std::nullopt},
        ReadCase{"FourParts", kDefault, "1/2/3/4", std::nullopt},
        ReadCase{"FiveDigitMonth", kDefault, "10000/1/1", std::nullopt},
        ReadCase{"FiveDigitYear", kDefault, "1/1/10000", std::nullopt},
        ReadCase{"TabIsNotABlank", kDefault, "\t1/2/3", std::nullopt},
        ReadCase{"NoSign", kDefault, "-1/2/3", std::nullopt}, ReadCase{"PlusSign", kDefault, "1/+2/3", std::nullopt},
        // The message holds the whole text, past a NUL character too.
        ReadCase{"NulCharacterInText", kDefault, std::string("01/15\0/2005", 11), std::nullopt},
        ReadCase{"Feb29In1900", kDefault, "02/29/1900", std::nullopt},
        ReadCase{"Feb30", kDefault, "02/30/2005", std::nullopt},
        ReadCase{"Month13", kDefault, "13/01/2005", std::nullopt},
        ReadCase{"Month0", kDefault, "0/1/2000", std::nullopt}, ReadCase{"Day0", kDefault, "1/0/2000", std::nullopt},
        ReadCase{"April31", kDefault, "04/31/2024", std::nullopt},
        ReadCase{"TypedFieldWithDayFirstText", kDefault, "15/01/2005", std::nullopt},
        ReadCase{"FullStopOtherSeparator", kDefault, "03.05.2024", std::nullopt},
        ReadCase{"FullStopRead", kFullStop, "03.05.2024", Day(2024, 3, 5)},
        ReadCase{"FullStopRejectsSlash", kFullStop, "03/05/2024", std::nullopt},
        ReadCase{"FullStopTwoNumbers", kFullStop, "3.4", Day(2024, 3, 4)},
        ReadCase{"DayFirstRead", kDayFirst, "03/04/2005", Day(2005, 4, 3)},
        ReadCase{"DayFirstRejectsMonthFirst", kDayFirst, "01/15/2005", std::nullopt},
        ReadCase{"DayFirstTwoNumbers", kDayFirst, "3/4", Day(2024, 4, 3)},
        ReadCase{"DayFirst1900Rule", kDayFirst, "15/01/05", Day(1905, 1, 15)},
        ReadCase{"YearFirstRead", kIso, "2005-04-03", Day(2005, 4, 3)},
        ReadCase{"YearFirstRejectsTwoNumbers", kIso, "2005-04", std::nullopt},
        ReadCase{"YearFirstRejectsDayFirst", kIso, "03-04-2005", std::nullopt},
        ReadCase{"YearFirstReadsMonthFirst", kYearFirst, "03/04/2005", Day(2005, 3, 4)},
        ReadCase{"YearFirstRejectsYearFirstText", kYearFirst, "2005/03/04", std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return info.param.name; });

TEST(DateFromText, TwoNumbersAskTheClockForTheYear) {
    EXPECT_EQ(DateFromText("2/29", kDefault, FixedClock(2000, 6, 1)), Day(2000, 2, 29));
    EXPECT_THROW(DateFromText("2/29", kDefault, FixedClock(2023, 6, 1)), EConvertError);
}

struct WriteCase {
    const char *name;
    TDateSettings settings;
    std::int64_t day;
    const char *expected;
};

void PrintTo(const WriteCase &c, std::ostream *os) { *os << c.name; }

class DateToTextTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(DateToTextTest, Writes) { EXPECT_EQ(DateToText(GetParam().day, GetParam().settings), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, DateToTextTest,
                         ::testing::Values(WriteCase{"MonthFirst", kDefault, Day(2024, 3, 5), "03/05/2024"},
                                           WriteCase{"FirstDay", kDefault, 1, "01/01/0001"},
                                           WriteCase{"Year100FourDigits", kDefault, Day(100, 1, 1), "01/01/0100"},
                                           WriteCase{"LastDayOf9999", kDefault, Day(9999, 12, 31), "12/31/9999"},
                                           WriteCase{"FiveDigitYearInFull", kDefault, 3652059 + 650, "10/11/10001"},
                                           WriteCase{"FullStop", kFullStop, Day(2024, 3, 5), "03.05.2024"},
                                           WriteCase{"DayFirst", kDayFirst, Day(2024, 3, 5), "05/03/2024"},
                                           WriteCase{"YearFirst", kIso, Day(2024, 3, 5), "2024-03-05"},
                                           WriteCase{"YearFirstWritesMonthFirst", kYearFirst, Day(2024, 3, 5),
                                                     "03/05/2024"}),
                         [](const ::testing::TestParamInfo<WriteCase> &info) { return info.param.name; });

TEST(DateToText, RejectsDayNumbersBelowOne) { EXPECT_THROW(DateToText(0, kDefault), std::domain_error); }

TEST(CurrentDate, TodayAsWholeDayNumber) {
    EXPECT_EQ(CurrentDate(FixedClock(2024, 3, 5)), 738950);
    EXPECT_EQ(DateToText(CurrentDate(FixedClock(2024, 3, 5)), kDefault), "03/05/2024");
}

TEST(CurrentDate, ImpossibleSystemDate) {
    for (TCivilDate bad :
         {TCivilDate{0, 1, 1}, TCivilDate{10000, 1, 1}, TCivilDate{2024, 13, 1}, TCivilDate{2023, 2, 29}}) {
        try {
            CurrentDate([=] { return bad; });
            ADD_FAILURE() << bad.Year << "-" << bad.Month << "-" << bad.Day;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), "Invalid argument to date encode");
        }
    }
}

TEST(SystemToday, IsARealDate) { EXPECT_NO_THROW(CurrentDate(SystemToday)); }

} // namespace
} // namespace tovanel::core
