// The herd file's CSV reader on arbitrary bytes. Byte 0 sets the size of the
// reads the source hands out (1 to 256 bytes); the rest is the file. For every
// input: the records are the same as when the whole file arrives in one read;
// every record has 1 to 1024 fields, a line no smaller than the one before, and,
// without an error, valid UTF-8 of at most 1 MiB in all; the good records
// written back by the CSV writer read back as the same fields.
#include "cli/csv.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tovanel::cli;
using tovanel::fuzz::Require;

struct TSeen {
    std::int64_t line;
    bool blank;
    std::string error;
    std::vector<std::string> fields;
    bool operator==(const TSeen &) const = default;
};

std::vector<TSeen> ReadAll(std::string_view text, std::size_t chunk, std::optional<char> delimiter, char *used) {
    std::size_t at = 0;
    TCsvReader reader(
        [&](char *buffer, std::size_t size) -> std::ptrdiff_t {
            const std::size_t n = std::min({size, chunk, text.size() - at});
            std::memcpy(buffer, text.data() + at, n);
            at += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        delimiter);
    std::vector<TSeen> seen;
    for (TCsvRecord record; reader.Next(record);) {
        Require(record.Count >= 1 && record.Count <= TCsvReader::kMaxFields, "field count out of bounds", text);
        Require(seen.empty() || record.Line >= seen.back().line, "line went back", text);
        TSeen s{record.Line, record.Blank, record.Error, {}};
        if (record.Error.empty()) {
            std::size_t bytes = 0;
            for (std::size_t i = 0; i < record.Count; ++i)
                bytes += record.Fields[i].size();
            Require(bytes <= TCsvReader::kMaxRecordBytes, "record over the size bound", text);
            s.fields.assign(record.Fields.begin(), record.Fields.begin() + static_cast<long>(record.Count));
        }
        seen.push_back(std::move(s));
    }
    Require(!reader.Failed(), "memory source failed", text);
    if (used)
        *used = reader.Delimiter();
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t chunk = std::size_t{data[0]} + 1;
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    char delimiter = ',';
    const std::vector<TSeen> whole = ReadAll(text, text.size() + 1, std::nullopt, &delimiter);
    Require(ReadAll(text, chunk, std::nullopt, nullptr) == whole, "records depend on the read sizes", text);

    // A byte order mark in front, as the reader takes one off the first field.
    std::string written = "\xEF\xBB\xBF";
    std::vector<std::vector<std::string>> good;
    for (const TSeen &s : whole)
        if (s.error.empty() && !s.blank) {
            std::vector<std::string_view> fields(s.fields.begin(), s.fields.end());
            AppendCsvRecord(written, fields, delimiter, "\n");
            good.push_back(s.fields);
        }
    std::vector<std::vector<std::string>> back;
    for (const TSeen &s : ReadAll(written, chunk, delimiter, nullptr)) {
        Require(s.error.empty() && !s.blank, "written record reads back bad or blank", text);
        back.push_back(s.fields);
    }
    Require(back == good, "written records read back as other fields", text);
    return 0;
}
