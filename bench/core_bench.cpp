// The core's hot path beside a plain std::chrono baseline, and the round trip
// of every day of the years 1 to 9999. Prints the ratio ours / baseline last.
#include "core/date_text.h"
#include "core/gestation_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace tovanel::core;

const TDateSettings kSettings{};
const TClock kClock = [] { return TCivilDate{2024, 3, 5}; };

// Breeding dates spread over 1900..2099 and every table position, the same for both.
struct TInput {
    std::string Text;
    int Position;
};

const std::vector<TInput> &Inputs() {
    static const std::vector<TInput> inputs = [] {
        std::vector<TInput> v;
        const std::int32_t first = *DayNumber(1900, 1, 1);
        for (int i = 0; i < 1024; ++i)
            v.push_back({DateToText(first + (i * 7919) % 73049, kSettings), i % AnimalCount});
        return v;
    }();
    return inputs;
}

// The straightforward way: three numbers, year_month_day, ok(), sys_days plus days, snprintf.
std::pair<std::string, std::string> BaselineRange(std::string_view text, int position) {
    using namespace std::chrono;
    const char *p = text.data();
    const char *const end = p + text.size();
    unsigned m = 0, d = 0;
    int y = 0;
    auto number = [&](auto &value, bool last) {
        const auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || (last ? next != end : next == end || *next != '/'))
            throw std::invalid_argument("not a date");
        p = next + 1;
    };
    number(m, false);
    number(d, false);
    number(y, true);
    const year_month_day ymd{year{y}, month{m}, day{d}};
    if (!ymd.ok())
        throw std::invalid_argument("not a date");
    auto write = [](sys_days date) {
        const year_month_day v{date};
        char buffer[32];
        const int n = std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d", static_cast<unsigned>(v.month()),
                                    static_cast<unsigned>(v.day()), static_cast<int>(v.year()));
        return std::string(buffer, static_cast<std::size_t>(n));
    };
    const TAnimal &animal = Animals[static_cast<std::size_t>(position)];
    return {write(sys_days(ymd) + days{animal.MinDays}), write(sys_days(ymd) + days{animal.MaxDays})};
}

void BM_HotPathOurs(benchmark::State &state) {
    const auto &inputs = Inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        const TInput &in = inputs[i++ % inputs.size()];
        TBirthingRange range = BirthingRange(DateFromText(in.Text, kSettings, kClock), in.Position, kSettings);
        benchmark::DoNotOptimize(range);
    }
}
BENCHMARK(BM_HotPathOurs);

void BM_HotPathBaseline(benchmark::State &state) {
    const auto &inputs = Inputs();
    std::size_t i = 0;
    for (auto _ : state) {
        const TInput &in = inputs[i++ % inputs.size()];
        auto range = BaselineRange(in.Text, in.Position);
        benchmark::DoNotOptimize(range);
    }
}
BENCHMARK(BM_HotPathBaseline);

// A year of 99 or less reads as 1900 years later. Those years and their twins
// share every leap year, so the shift is one constant: 1900 * 365 + 475 - 15.
constexpr std::int32_t kShift1900 = 693960;

void BM_RoundTripEveryDay(benchmark::State &state) {
    const std::int32_t first = *DayNumber(1, 1, 1), year100 = *DayNumber(100, 1, 1), last = *DayNumber(9999, 12, 31);
    if (*DayNumber(1901, 1, 1) - first != kShift1900 ||
        *DayNumber(1999, 12, 31) - *DayNumber(99, 12, 31) != kShift1900) {
        state.SkipWithError("the 1900 shift is not constant");
        return;
    }
    for (auto _ : state) {
        for (std::int32_t day = first; day <= last; ++day) {
            const TDateTime back = DateFromText(DateToText(day, kSettings), kSettings, kClock);
            if (back != (day < year100 ? day + kShift1900 : day)) {
                state.SkipWithError(("round trip failed for " + DateToText(day, kSettings)).c_str());
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * (last - first + 1));
}
BENCHMARK(BM_RoundTripEveryDay)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's real time per iteration for the ratio: the median that
// repetitions report, or else the median of the runs shown.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    TRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration)
                runs_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio() {
        const double ours = Median("BM_HotPathOurs"), baseline = Median("BM_HotPathBaseline");
        if (ours > 0 && baseline > 0)
            std::printf("Hot path: ours %.1f ns, baseline %.1f ns, ours / baseline = %.2f\n", ours, baseline,
                        ours / baseline);
    }

private:
    double Median(const std::string &name) {
        if (medians_.contains(name))
            return medians_[name];
        std::vector<double> &t = runs_[name];
        if (t.empty())
            return 0;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }
    std::map<std::string, std::vector<double>> runs_;
    std::map<std::string, double> medians_;
};

} // namespace

int main(int argc, char **argv) {
    InitAnimals();
    for (const TInput &in : Inputs()) {
        const TBirthingRange ours = BirthingRange(DateFromText(in.Text, kSettings, kClock), in.Position, kSettings);
        if (std::pair(ours.Earliest, ours.Latest) != BaselineRange(in.Text, in.Position)) {
            std::fprintf(stderr, "ours and the baseline disagree on %s\n", in.Text.c_str());
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
