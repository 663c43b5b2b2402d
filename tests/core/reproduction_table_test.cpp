/*
 * Checks that the answer ChecksOutside gives from a gestation alone agrees with the dates
 * BirthChecks gives real breedings. The first test computes that answer once per setting and holds
 * it against several lengths of stay with the male; the second makes sure that checks not asked
 * for, or without figures, are not reported.
 */
#include "core/reproduction_table.h"

#include <gtest/gtest.h>

#include <string>

namespace tovanel::core {
namespace {

// What ChecksOutside says of a species without a breeding is what the dates BirthChecks
// gives each breeding say, with any time with the male, for days on either side of both
// ends of the gestation.
TEST(ChecksOutside, AsTheDatesOfEveryBreedingSayIt) {
    const TDateTime bred = *DayNumber(2005, 1, 15);
    for (const auto &[shortest, longest] : {std::pair{15, 18}, {112, 115}, {279, 279}}) {
        for (const int days : {shortest - 1, shortest, shortest + 1, longest - 1, longest, longest + 1}) {
            for (const bool option : {false, true}) {
                SCOPED_TRACE(std::to_string(shortest) + " to " + std::to_string(longest) + " days, checks at " +
                             std::to_string(days) + (option ? " by the options" : " by the figures"));
                const TReproduction figures{
                    "", 1, static_cast<std::int16_t>(days), "cycle", static_cast<std::int16_t>(days), "check", true};
                TCheckRequest request;
                request.Heat = request.Check = request.DryOff = request.Move = true;
                // The same number of days arrives either through the request or through the
                // species' figures, and both ways must give the same answer.
                if (option)
                    request.CheckAfter = days;
                request.DryDays = request.MoveBefore = days;
                const TChecksOutside outside = ChecksOutside(figures, shortest, longest, request);
                // 0 stands for a single breeding day without until.
                for (int withMale = 0; withMale <= 40; withMale += 8) {
                    const std::optional<TDateTime> until =
                        withMale > 0 ? std::optional<TDateTime>(bred + withMale) : std::nullopt;
                    const TDueWindow window = DueWindow(shortest, longest, bred, until, bred);
                    const TBirthChecks c = BirthChecks(figures, bred, until, window, request);
                    // Both ends count as inside. With a shortest gestation of 15 days, a move 15
                    // days ahead falls on the breeding day and is inside; 16 days ahead is the day
                    // before and is outside.
                    const auto out = [&](TDateTime day) { return day < bred || day > window.Latest; };
                    // Heat is a span, so one end outside is enough.
                    EXPECT_EQ(outside.Heat, out(*c.HeatFrom) || out(*c.HeatTo)) << withMale;
                    EXPECT_EQ(outside.Check, out(*c.Check)) << withMale;
                    EXPECT_EQ(outside.DryOff, out(*c.DryOff)) << withMale;
                    EXPECT_EQ(outside.Move, out(*c.Move)) << withMale;
                }
            }
        }
    }
}

TEST(ChecksOutside, OnlyTheChecksAskedThatTheSpeciesHas) {
    const TReproduction noFigures{"", 0, 0, "none", 0, {}, false};
    // 600 days before a birth due after 15 would lie far before the breeding, so a check counted
    // by mistake would show up as true.
    const TChecksOutside outside = ChecksOutside(noFigures, 15, 18, {true, true, true, false, {}, 600, 600});
    EXPECT_FALSE(outside.Heat || outside.Check || outside.DryOff || outside.Move);
}

} // namespace
} // namespace tovanel::core
