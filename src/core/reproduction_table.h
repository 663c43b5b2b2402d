// The figures around a birth, beside the gestation table: the oestrous cycle,
// the day of a pregnancy check, and whether a row is a dairy breed; and the dates
// of the checks they give a breeding. The companion's calendar uses them; the
// window does not show them.
#pragma once

#include "calendar.h"
#include "due_window.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovanel::core {

// One row's figures, under the gestation table's name of the row. A figure of 0
// is none: then the reason, or no reference gives one.
struct TReproduction {
    std::string_view Name;
    std::int16_t CycleShortest = 0, CycleLongest = 0; // the oestrous cycle in days
    std::string_view CycleSource;                     // where the cycle comes from; without one, why there is none
    std::int16_t CheckDays = 0;                       // a pregnancy check this many days after the breeding
    std::string_view CheckSource;
    bool Dairy = false; // milked, so dried off before the birth
};

namespace sources {
// The sources are prose a breeder reads in the calendar and the notes; the catalogs take
// them from this marker, and the herd layer shows them in the run's language.
consteval std::string_view Translatable(std::string_view text) { return text; }

// Merck Veterinary Manual, "Features of the Reproductive Cycle" (table), cycle type and length (range).
inline constexpr std::string_view kMerckCycle =
    Translatable("the Merck Veterinary Manual's table of reproductive cycle features");
// The same table in its earlier edition: goats 18 to 21 days (19); the current one gives 21 days and no range.
inline constexpr std::string_view kMerckCycleGoat =
    Translatable("the Merck Veterinary Manual's table of reproductive cycle features, earlier edition");
// Kähn W, Fraunholz J, Kaspar B, Pyczak T: Sonographic diagnosis of early pregnancy in horses,
// cattle, sheep, goats, swine, dogs and cats. Berl Münch Tierärztl Wochenschr 1990;103(6):206-11
// (PubMed 2200389): reliable under field conditions from day 14 in the horse, 25 to 28 in cattle,
// 25 transrectal or 35 transcutaneous in sheep, goats and swine, 24 to 25 in the dog and cat.
inline constexpr std::string_view kKahnScan =
    Translatable("the day from which ultrasound finds a pregnancy reliably in the field (Kähn et al. 1990)");
// Why a row has no cycle to watch.
inline constexpr std::string_view kInduced = Translatable("ovulates when mated, so has no cycle to watch");
inline constexpr std::string_view kMonoestrous = Translatable("comes into heat only every 6 to 7 months");
inline constexpr std::string_view kNoFigure = Translatable("no reliable figure in the reference");
inline constexpr std::string_view kAll[] = {kMerckCycle, kMerckCycleGoat, kKahnScan, kInduced, kMonoestrous, kNoFigure};
} // namespace sources

// In the order of kAnimalRows, one row for each. Cattle, 18 to 24 days, sheep 14 to 20, pigs and
// horses 19 to 23: kMerckCycle. Checks on the last day kKahnScan names for field conditions, and
// for sheep, goats and pigs the transcutaneous day, as the farm's scanner is used from outside.
inline constexpr TReproduction kReproductionRows[] = {
    {"African Rhinoceros", 0, 0, sources::kNoFigure, 0, {}},
    {"Angus Cattle", 18, 24, sources::kMerckCycle, 28, sources::kKahnScan},
    {"Ass", 0, 0, sources::kNoFigure, 0, {}}, // neither reference has the donkey
    {"Ayrshire Cattle", 18, 24, sources::kMerckCycle, 28, sources::kKahnScan, true},
    {"Barbary Ape", 0, 0, sources::kNoFigure, 0, {}},
    {"Bison", 0, 0, sources::kNoFigure, 0, {}}, // not cattle for either reference
    {"Black Bear", 0, 0, sources::kNoFigure, 0, {}},
    {"Brown Bear", 0, 0, sources::kNoFigure, 0, {}},
    {"Brown Swiss Cattle", 18, 24, sources::kMerckCycle, 28, sources::kKahnScan, true},
    {"Cat", 0, 0, sources::kInduced, 25, sources::kKahnScan}, // Merck: induced ovulation 24-48 h after breeding
    {"Camel", 0, 0, sources::kInduced, 0, {}},                // camelids ovulate when mated (Merck: alpaca)
    {"Charolais Cattle", 18, 24, sources::kMerckCycle, 28, sources::kKahnScan},
    {"Chinchilla", 0, 0, sources::kNoFigure, 0, {}},
    {"Coyote", 0, 0, sources::kNoFigure, 0, {}},
    {"Dog", 0, 0, sources::kMonoestrous, 25, sources::kKahnScan}, // Merck: monestrous all year, 6-7 mo
    {"Elephant", 0, 0, sources::kNoFigure, 0, {}},
    {"Ferret", 0, 0, sources::kInduced, 0, {}},
    {"Fox", 0, 0, sources::kNoFigure, 0, {}},
    {"Gerbil", 0, 0, sources::kNoFigure, 0, {}},
    {"Giraffe", 0, 0, sources::kNoFigure, 0, {}},
    {"Goat", 18, 21, sources::kMerckCycleGoat, 35, sources::kKahnScan},
    {"Guernsey Cattle", 18, 24, sources::kMerckCycle, 28, sources::kKahnScan, true},
    {"Guinea Pig", 0, 0, sources::kNoFigure, 0, {}},
    {"Hamster", 0, 0, sources::kNoFigure, 0, {}},
    {"Hereford Cattle", 18, 24, sources::kMerckCycle, 28, sources::kKahnScan},
    {"Hippopotamus", 0, 0, sources::kNoFigure, 0, {}},
    {"Horse, heavy", 19, 23, sources::kMerckCycle, 14, sources::kKahnScan},
    {"Horse, light", 19, 23, sources::kMerckCycle, 14, sources::kKahnScan},
    {"Holstein Cattle", 18, 24, sources::kMerckCycle, 28, sources::kKahnScan, true},
    {"Jersey Cattle", 18, 24, sources::kMerckCycle, 28, sources::kKahnScan, true},
    {"Llama", 0, 0, sources::kInduced, 0, {}}, // camelids, as the alpaca in Merck's table
    {"Leopard", 0, 0, sources::kNoFigure, 0, {}},
    {"Lion", 0, 0, sources::kNoFigure, 0, {}},
    {"Malay Sun Bear", 0, 0, sources::kNoFigure, 0, {}},
    {"Mink", 0, 0, sources::kInduced, 0, {}},
    {"Mouse", 0, 0, sources::kNoFigure, 0, {}},
    {"Musk Ox", 0, 0, sources::kNoFigure, 0, {}},
    {"Muskrat", 0, 0, sources::kNoFigure, 0, {}},
    {"Otter", 0, 0, sources::kNoFigure, 0, {}},
    {"Pig", 19, 23, sources::kMerckCycle, 35, sources::kKahnScan},
    {"Polar Bear", 0, 0, sources::kNoFigure, 0, {}},
    {"Porcupine-Old World", 0, 0, sources::kNoFigure, 0, {}},
    {"Porcupine-No. American", 0, 0, sources::kNoFigure, 0, {}},
    {"Rabbit", 0, 0, sources::kInduced, 0, {}},
    {"Raccoon", 0, 0, sources::kNoFigure, 0, {}},
    {"Rat", 0, 0, sources::kNoFigure, 0, {}},
    {"Shorthorn Cattle", 18, 24, sources::kMerckCycle, 28, sources::kKahnScan},
    {"Sheep", 14, 20, sources::kMerckCycle, 35, sources::kKahnScan},
    {"Simmental Cattle", 18, 24, sources::kMerckCycle, 28, sources::kKahnScan},
    {"Skunk", 0, 0, sources::kNoFigure, 0, {}},
    {"Tiger", 0, 0, sources::kNoFigure, 0, {}},
    {"Voles", 0, 0, sources::kNoFigure, 0, {}},
    {"Wolf", 0, 0, sources::kNoFigure, 0, {}},
    {"Woodchuck", 0, 0, sources::kNoFigure, 0, {}},
    {"Yak", 0, 0, sources::kNoFigure, 0, {}},
};

// The row of that name (a gestation table's name, exactly), or none.
// Example: Reproduction("Sheep")->CycleShortest == 14; Reproduction("sheep") == nullptr.
const TReproduction *Reproduction(std::string_view name);

// What a run asks of the checks: which of them, and the days that are the farm's choice.
struct TCheckRequest {
    bool Heat = false, Check = false, DryOff = false, Move = false;
    std::optional<int> CheckAfter; // in place of every row's CheckDays
    int DryDays = 60; // the traditional dry period (Eastridge, Ohio State University, Buckeye Dairy News 6(6))
    int MoveBefore = 0;

    bool Any() const { return Heat || Check || DryOff || Move; }
};

// A breeding's checks; none where it has no figure or the run did not ask.
struct TBirthChecks {
    std::optional<TDateTime> HeatFrom, HeatTo; // the watch for a return to heat, both days included
    std::optional<TDateTime> Check, DryOff, Move;
    friend bool operator==(const TBirthChecks &, const TBirthChecks &) = default;
};

// The checks of a breeding on bred (until: the last day with the male) with its window.
// Heat: from bred + the shortest cycle to the last day with the male + the longest, but
// never on a day with him, who serves any heat then. Check: CheckAfter or CheckDays
// after the last day with the male. DryOff (dairy rows) and Move: that many days before
// the earliest. A date may fall before day 1: the caller refuses it.
// Example: Holstein bred DayNumber(2005, 1, 15), all asked, MoveBefore 14:
//          heat 2005-02-02 .. 2005-02-08, check 2005-02-12, dry off 2005-08-22, move 2005-10-07.
TBirthChecks BirthChecks(const TReproduction &figures, TDateTime bred, std::optional<TDateTime> until,
                         const TDueWindow &window, const TCheckRequest &request);

// The checks asked that BirthChecks puts outside the pregnancy, after the latest birth or
// before the breeding, for a species of that gestation. The same for every breeding of it,
// pasture or not: the heat watch and the check count from the last day with the male, as
// the latest birth does, and the dry-off and the move from the earliest birth, which counts
// from the first. So the heat watch falls outside when the longest cycle is longer than the
// longest gestation, the check when its days are; the dry-off and the move when their days
// are more than the shortest gestation.
// Example: a cat (59 to 68 days) with CheckAfter 70 and MoveBefore 60: Check and Move.
struct TChecksOutside {
    bool Heat = false, Check = false, DryOff = false, Move = false;
};
TChecksOutside ChecksOutside(const TReproduction &figures, int shortest, int longest, const TCheckRequest &request);

} // namespace tovanel::core
