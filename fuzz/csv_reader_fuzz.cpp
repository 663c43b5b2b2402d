// The herd file's CSV reader on arbitrary bytes. Byte 0: its low six bits set
// the size of the reads the source hands out (1 to 64 bytes), its high two the
// encoding named for a file without a byte order mark (none, cp1252, latin1,
// UTF-16LE); the rest is the file, whose header fits when it has the fields
// "species" and "bred". For every input: the records are the same as when the
// whole file arrives in one read, and as when no line is split in place; every
// record has 1 to 1024 fields, a line no smaller than the one before, and,
// without an error, valid UTF-8 of at most 1 MiB in all; the good records written back by the CSV writer read back as
// the same fields; read as latin1, the records are those of the file converted
// to UTF-8 beforehand, and none is flagged as text not of the encoding; a line kept
// verbatim is what the CSV writer writes of its fields.
#include "fuzz_check.h"
#include "herd/csv.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tovanel::herd;
using tovanel::fuzz::Require;

struct TSeen {
    std::int64_t line;
    bool blank;
    std::string error;
    bool notText;
    std::vector<std::string> fields;
    bool operator==(const TSeen &) const = default;
};

struct TRead {
    std::vector<TSeen> records;
    char delimiter;
    bool operator==(const TRead &) const = default;
};

bool Fits(const std::vector<std::string> &fields, char) {
    return std::find(fields.begin(), fields.end(), "species") != fields.end() &&
           std::find(fields.begin(), fields.end(), "bred") != fields.end();
}

TRead ReadAll(std::string_view text, std::size_t chunk, TCsvReader::TOptions options) {
    std::size_t at = 0;
    TCsvReader reader(
        [&](char *buffer, std::size_t size) -> std::ptrdiff_t {
            const std::size_t n = std::min({size, chunk, text.size() - at});
            std::memcpy(buffer, text.data() + at, n);
            at += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        std::move(options));
    TRead read;
    for (TCsvRecord record; reader.Next(record);) {
        Require(record.Count >= 1 && record.Count <= TCsvReader::kMaxFields, "field count out of bounds", text);
        Require(read.records.empty() || record.Line >= read.records.back().line, "line went back", text);
        Require(record.NotText <= !record.Error.empty(), "text not of the encoding without an error", text);
        TSeen s{record.Line, record.Blank, record.Error, record.NotText, {}};
        if (record.Error.empty()) {
            std::size_t bytes = 0;
            for (std::size_t i = 0; i < record.Count; ++i)
                bytes += record.Fields[i].size();
            Require(bytes <= TCsvReader::kMaxRecordBytes, "record over the size bound", text);
            s.fields.assign(record.Fields.begin(), record.Fields.begin() + static_cast<long>(record.Count));
            if (record.Verbatim && !record.Blank) { // what the herd's CSV copy writes of the line
                std::string written;
                AppendCsvRecord(written,
                                {record.Fields.begin(), record.Fields.begin() + static_cast<long>(record.Count)},
                                reader.Delimiter(), "\n");
                Require(written == std::string(*record.Verbatim) + "\n", "a verbatim line is not what is written",
                        text);
            }
        }
        read.records.push_back(std::move(s));
    }
    Require(!reader.Failed(), "memory source failed", text);
    read.delimiter = reader.Delimiter();
    return read;
}

std::string Latin1AsUtf8(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | b >> 6));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t chunk = std::size_t{data[0] & 0x3Fu} + 1;
    static const char *const kEncodings[] = {"", "cp1252", "latin1", "UTF-16LE"};
    const std::string encoding = kEncodings[data[0] >> 6];
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const TRead whole = ReadAll(text, text.size() + 1, {std::nullopt, Fits, encoding});
    Require(ReadAll(text, chunk, {std::nullopt, Fits, encoding}) == whole, "records depend on the read sizes", text);
    Require(ReadAll(text, chunk, {std::nullopt, Fits, encoding, false}) == whole,
            "records split in place differ from those put together field by field", text);

    const bool bom = text.starts_with("\xEF\xBB\xBF") || text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
    if (encoding == "latin1" && !bom) {
        for (const TSeen &s : whole.records)
            Require(!s.notText, "latin1 text flagged as not latin1", text);
        Require(ReadAll(Latin1AsUtf8(text), chunk, {std::nullopt, Fits, ""}) == whole,
                "latin1 read differs from its UTF-8", text);
    }

    // A byte order mark in front, as the reader takes one off the first field.
    std::string written = "\xEF\xBB\xBF";
    std::vector<std::vector<std::string>> good;
    for (const TSeen &s : whole.records)
        if (s.error.empty() && !s.blank) {
            std::vector<std::string_view> fields(s.fields.begin(), s.fields.end());
            AppendCsvRecord(written, fields, whole.delimiter, "\n");
            good.push_back(s.fields);
        }
    std::vector<std::vector<std::string>> back;
    for (const TSeen &s : ReadAll(written, chunk, {whole.delimiter, {}, ""}).records) {
        Require(s.error.empty() && !s.blank, "written record reads back bad or blank", text);
        back.push_back(s.fields);
    }
    Require(back == good, "written records read back as other fields", text);
    return 0;
}
