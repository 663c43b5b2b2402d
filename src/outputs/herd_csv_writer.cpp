#include "outputs/herd_csv_writer.h"

#include "herd/date_input.h"

#include "core/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

namespace tovanel::outputs {

namespace {

// The number at out, as std::to_chars writes it; answers the end. Up to 9999 without a
// branch on the sign or the count of digits, which vary row by row: four digits, then
// the leading zeros left out. Writes up to 5 bytes, whatever the number's length.
char *WriteNumber(char *out, std::int64_t value) {
    *out = '-';
    out += value < 0;
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
    if (magnitude >= 10000) // a count of days of a herd has mostly four digits at most
        return core::WriteDigits(out, static_cast<std::int64_t>(magnitude), 1);
    const auto small = static_cast<std::uint32_t>(magnitude);
    // The four digits in a word, the first in the byte written first, shifted past the
    // leading zeros: in memory, the bytes read back whole from a smaller store waited for it.
    char pairs[4];
    core::WriteTwoDigits(core::WriteTwoDigits(pairs, small / 100), small % 100);
    std::uint32_t digits;
    std::memcpy(&digits, pairs, 4);
    const std::uint32_t zeros = (small < 10) + (small < 100) + (small < 1000);
    digits = std::endian::native == std::endian::little ? digits >> 8 * zeros : digits << 8 * zeros;
    std::memcpy(out, &digits, 4);
    return out + 4 - zeros;
}

// The statuses' names padded to 8 bytes, so that a row copies its status whole.
struct TStatusName {
    std::array<char, 8> Text{}; // the longest whole
    std::size_t Size = 0;
};
constexpr std::array<TStatusName, core::kDueStatusCount> kStatusNames = [] {
    std::array<TStatusName, core::kDueStatusCount> names{};
    for (int k = 0; k < core::kDueStatusCount; ++k) {
        const std::string_view name = core::DueStatusName(static_cast<core::TDueStatus>(k));
        if (name.size() > names[0].Text.size())
            throw "a status name longer than its room"; // at compile time
        std::copy(name.begin(), name.end(), names[static_cast<std::size_t>(k)].Text.begin());
        names[static_cast<std::size_t>(k)].Size = name.size();
    }
    return names;
}();

class THerdCsvWriter : public herd::THerdWriter {
public:
    THerdCsvWriter(TSink &out, const core::TCheckRequest &checks)
        : out_(out), asked_{checks.Heat, checks.Heat, checks.Check, checks.DryOff, checks.Move},
          anyAsked_(checks.Any()) {}

    // The header line waits for the first row or the end, so that a herd whose
    // first row is bad writes nothing at all, also where the output streams.
    void Header(const herd::THerdHeader &header) override {
        dialect_ = header;
        lineEnd_ = header.Crlf ? "\r\n" : "\n";
        windowAt_.assign(header.Names.size(), -1);
        for (std::size_t k = 0; k < herd::kWindowColumns.size(); ++k)
            if (header.Window[k] >= 0) {
                windowAt_[static_cast<std::size_t>(header.Window[k])] = static_cast<int>(k);
                ownColumns_ = true;
            }
        for (std::size_t k = 0; k < herd::kCheckColumns.size(); ++k)
            if (asked_[k] && header.Checks[k] >= 0) {
                windowAt_[static_cast<std::size_t>(header.Checks[k])] =
                    static_cast<int>(herd::kWindowColumns.size() + k);
                ownColumns_ = true;
            }
        std::string line = header.Bom ? "\xEF\xBB\xBF" : "";
        if (header.SepLine)
            (line += std::string("sep=") + header.Delimiter).append(lineEnd_);
        for (std::size_t i = 0; i < header.Names.size(); ++i) {
            if (i > 0)
                line.push_back(header.Delimiter);
            herd::AppendCsvField(line, header.Names[i], header.Delimiter);
        }
        for (std::size_t k = 0; k < herd::kWindowColumns.size(); ++k)
            if (header.Window[k] < 0) {
                line.push_back(header.Delimiter);
                line.append(herd::kWindowColumns[k]);
            }
        for (std::size_t k = 0; k < herd::kCheckColumns.size(); ++k)
            if (asked_[k] && header.Checks[k] < 0) {
                line.push_back(header.Delimiter);
                line.append(herd::kCheckColumns[k]);
            }
        line.append(lineEnd_);
        header_ = std::move(line);
    }

    void Row(const herd::THerdRow &row) override {
        WriteHeader();
        const std::optional<std::string_view> &verbatim = row.Record.Verbatim;
        if (verbatim && !ownColumns_ && verbatim->size() <= TSink::kRoomBytes - kColumnsBytes) {
            // Most rows: the line as it came, then the columns, written in place.
            char *const out = out_.Room(verbatim->size() + kColumnsBytes);
            std::memcpy(out, verbatim->data(), verbatim->size());
            out_.Took(Columns<false>(out + verbatim->size(), row.Breeding, nullptr));
            return;
        }
        char text[kColumnsBytes];
        std::array<std::string_view, kColumnCount> column;
        const char *const end = Columns<true>(text, row.Breeding, column.data());
        std::string &line = line_;
        line.clear();
        for (std::size_t i = 0; i < row.Record.Count; ++i) { // a verbatim line would read the same
            if (i > 0)
                line.push_back(dialect_.Delimiter);
            if (windowAt_[i] >= 0)
                line.append(column[static_cast<std::size_t>(windowAt_[i])]);
            else
                herd::AppendCsvField(line, row.Record.Field(i), dialect_.Delimiter);
        }
        if (ownColumns_) { // the columns the input has not
            for (std::size_t k = 0; k < herd::kWindowColumns.size(); ++k)
                if (dialect_.Window[k] < 0)
                    (line += dialect_.Delimiter) += column[k];
            for (std::size_t k = 0; k < herd::kCheckColumns.size(); ++k)
                if (asked_[k] && dialect_.Checks[k] < 0)
                    (line += dialect_.Delimiter) += column[herd::kWindowColumns.size() + k];
            line.append(lineEnd_);
        } else {
            line.append(text, static_cast<std::size_t>(end - text));
        }
        out_.Write(line);
    }

    herd::TStatus Flush() override { return FlushStream(out_); }
    void Finish() override { WriteHeader(); }

private:
    // The window's columns and the checks' asked, each after a delimiter, then the line end,
    // written at out, which has room for kColumnsBytes; answers the end. With views, where
    // each column's text stands, into column.
    template <bool kViews>
    char *Columns(char *out, const herd::TBreeding &breeding, std::string_view *column) {
        const core::TDueWindow &w = breeding.Window;
        std::size_t k = 0;
        const auto put = [&](char *stop) {
            if constexpr (kViews)
                column[k] = std::string_view(out + 1, static_cast<std::size_t>(stop - out - 1));
            *out = dialect_.Delimiter;
            out = stop;
            ++k;
        };
        put(herd::WriteIsoDate(out + 1, w.Earliest));
        put(herd::WriteIsoDate(out + 1, w.Latest));
        put(WriteNumber(out + 1, w.DaysToEarliest));
        put(WriteNumber(out + 1, w.DaysToLatest));
        const TStatusName &status = kStatusNames[static_cast<std::size_t>(w.Status)];
        // All of it, whatever the status: a copy of its length alone cost a call to memcpy.
        std::memcpy(out + 1, status.Text.data(), status.Text.size());
        put(out + 1 + status.Size);
        if (anyAsked_) {
            const core::TBirthChecks &c = breeding.Checks;
            for (const std::optional<core::TDateTime> *day : {&c.HeatFrom, &c.HeatTo, &c.Check, &c.DryOff, &c.Move}) {
                if (asked_[k - herd::kWindowColumns.size()])
                    put(*day ? herd::WriteIsoDate(out + 1, **day) : out + 1); // empty for a check the row has not
                else
                    ++k;
            }
        }
        // Two bytes whatever the end ("\n" has its NUL), as a status is copied whole.
        std::memcpy(out, lineEnd_.data(), 2);
        return out + lineEnd_.size();
    }

    void WriteHeader() {
        if (!header_.empty()) {
            out_.Write(header_);
            header_.clear();
        }
    }

    TSink &out_;
    herd::THerdHeader dialect_;
    std::string header_; // until it is written
    // The window's columns and the checks': dates, counts of days (at most 21 bytes)
    // and a status's name, each after a delimiter, and the line end.
    static constexpr std::size_t kColumnCount = herd::kWindowColumns.size() + herd::kCheckColumns.size();
    static constexpr std::size_t kColumnsBytes = (1 + herd::kIsoDateBytes) * kColumnCount + 2;
    std::string_view lineEnd_ = "\n";
    std::array<bool, herd::kCheckColumns.size()> asked_;
    bool anyAsked_;
    // Per input column: the window or check column written there (the window's, then the checks'), or -1.
    std::vector<int> windowAt_;
    bool ownColumns_ = false; // the input has a column of the window or of a check asked
    std::string line_;        // a row that is put together, reused
};

} // namespace

std::unique_ptr<herd::THerdWriter> HerdCsvWriter(TSink &out, const core::TCheckRequest &checks) {
    return std::make_unique<THerdCsvWriter>(out, checks);
}

} // namespace tovanel::outputs
