// The herd run and its writers in-process, on sinks in memory: what the command
// line and the browser both build on.
#include "core/gestation_table.h"
#include "herd/herd_run.h"
#include "outputs/calendar_writer.h"
#include "outputs/herd_csv_writer.h"
#include "outputs/sink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>

namespace tovanel::outputs {
namespace {

const core::TClock kClock = [] { return core::TCivilDate{2026, 1, 1}; };

struct TRunResult {
    herd::TResult<herd::THerdCounts> Counts;
    std::string Messages;
};

TRunResult RunHerd(const herd::THerdInput &input, const herd::THerdOptions &options,
                   const std::vector<herd::THerdWriter *> &writers, bool streaming = false) {
    core::InitAnimals();
    const herd::TResult<herd::THerdPlan> plan = herd::PlanHerd(options, {}, kClock);
    EXPECT_TRUE(plan.Ok());
    char *text = nullptr;
    std::size_t size = 0;
    std::FILE *messages = ::open_memstream(&text, &size);
    herd::TResult<herd::THerdCounts> counts =
        herd::RunHerd(input, *plan, herd::TSpeciesTable(), writers, streaming, messages);
    std::fclose(messages);
    TRunResult result{std::move(counts), std::string(text, size)};
    std::free(text);
    return result;
}

TEST(HerdWriters, CsvOfBytesInMemory) {
    const std::string herd = "animal,species,bred\nMolly,ewe,2025-11-01\nbad,cat,2025-02-30\nPip,cat,2025-12-01\n";
    TStringSink csv;
    const std::unique_ptr<herd::THerdWriter> writer = HerdCsvWriter(csv);
    herd::THerdOptions options;
    options.SkipBad = true;
    const TRunResult run = RunHerd(herd::THerdInput::Bytes("ewes.csv", herd), options, {writer.get()});
    ASSERT_TRUE(run.Counts.Ok());
    EXPECT_EQ(csv.Text(), "animal,species,bred,earliest,latest,days_to_earliest,days_to_latest,status\n"
                          "Molly,ewe,2025-11-01,2026-03-29,2026-03-29,87,87,upcoming\n"
                          "Pip,cat,2025-12-01,2026-01-29,2026-02-07,28,37,upcoming\n");
    EXPECT_EQ(run.Messages, "ewes.csv:3: bred: '2025-02-30' is not a valid date\n");
    EXPECT_EQ(run.Counts->Notes, std::vector<std::string>{"1 bad row skipped, 2 written"});
}

// A stream whose reader went: every write after the first block fails as a closed pipe does.
class TClosedStream : public TSink {
public:
    bool Streams() const override { return true; }
    void Flush() override {
        closed_ = closed_ || size_ > 0;
        size_ = 0;
    }
    herd::TStatus Written() const override {
        if (closed_)
            return herd::TError{herd::TErrorKind::Closed, "cannot write standard output: Broken pipe"};
        return herd::Done();
    }

private:
    bool closed_ = false;
};

// The run ends at the next read once its stream's reader went, and says so as a value.
TEST(HerdWriters, AClosedStreamEndsTheRun) {
    std::string herd = "species,bred\n";
    while (herd.size() < 4 << 20)
        herd += "cat,2025-12-01\n";
    herd::THerdInput input = herd::THerdInput::Bytes("big.csv", herd);
    std::size_t reads = 0;
    input.Read = [&reads, read = input.Read](char *buffer, std::size_t size) {
        ++reads;
        return read(buffer, size);
    };
    TClosedStream out;
    const std::unique_ptr<herd::THerdWriter> writer = HerdCsvWriter(out);
    const TRunResult run = RunHerd(input, {}, {writer.get()}, true);
    ASSERT_FALSE(run.Counts.Ok());
    EXPECT_EQ(run.Counts.Errors().front().Kind, herd::TErrorKind::Closed);
    EXPECT_LT(reads, 40u); // of the 64 reads of 64 KiB the whole herd takes
}

// Rows alike keep their UIDs whatever a filter leaves out: a filtered calendar updates the same events.
TEST(HerdWriters, CalendarUidsOfRowsAlikeUnderAFilter) {
    const std::string herd = "species,bred,born\newe,2025-06-01,2025-10-30\newe,2025-06-01,\newe,2025-06-01,\n";
    const auto uids = [&herd](const std::vector<std::string> &statuses) {
        TStringSink ics;
        herd::TResult<std::unique_ptr<herd::THerdWriter>> writer = HerdCalendarWriter(ics, std::nullopt, 0, false);
        EXPECT_TRUE(writer.Ok());
        herd::THerdOptions options;
        options.Statuses = statuses;
        options.ForCalendar = true;
        EXPECT_TRUE(RunHerd(herd::THerdInput::Bytes("ewes.csv", herd), options, {writer->get()}).Counts.Ok());
        std::vector<std::string> found;
        const std::string &text = ics.Text();
        const std::regex uid("UID:([^\r]*)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), uid); it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1]);
        return found;
    };
    const std::vector<std::string> all = uids({});
    ASSERT_EQ(all.size(), 4u); // the birth has no event; each overdue ewe her window's and the one of today
    EXPECT_NE(all[0].find("-2@"), std::string::npos) << all[0];
    EXPECT_NE(all[1].find("-2-overdue@"), std::string::npos) << all[1];
    EXPECT_NE(all[2].find("-3@"), std::string::npos) << all[2];
    EXPECT_NE(all[3].find("-3-overdue@"), std::string::npos) << all[3];
    EXPECT_EQ(uids({"overdue"}), all);
}

} // namespace
} // namespace tovanel::outputs
