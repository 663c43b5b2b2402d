// Comma-separated values as spreadsheets export them (RFC 4180): quoted fields,
// doubled quotes, line breaks inside quotes, LF or CRLF, "," or ";", an optional
// UTF-8 byte order mark. Read as a stream, one record at a time, in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovanel::cli {

// One record. Fields and their strings are reused from record to record.
struct TCsvRecord {
    std::vector<std::string> Fields; // the first Count belong to this record
    std::size_t Count = 0;
    std::int64_t Line = 0;      // the line its first character stands on, from 1
    bool Blank = false;         // an empty line
    std::string Error;          // not empty: the record breaks the format; its fields mean nothing
    std::size_t ErrorField = 0; // the field, from 1, where it broke

    std::string_view Field(std::size_t i) const { return Fields[i]; }
};

class TCsvReader {
public:
    // Fills the buffer with up to size bytes: the count, 0 at the end, -1 on a read error.
    using TSource = std::function<std::ptrdiff_t(char *buffer, std::size_t size)>;

    static constexpr std::size_t kMaxRecordBytes = 1 << 20;
    static constexpr std::size_t kMaxFields = 1024;

    // Without a delimiter, the first line decides: ";" when it has more unquoted
    // semicolons than commas, "," otherwise.
    explicit TCsvReader(TSource source, std::optional<char> delimiter = std::nullopt);

    // The next record; false at the end of the input or when the source fails.
    // A record that breaks the format (an unclosed quote, a character after a
    // closing quote, a NUL byte, text that is not UTF-8, more than kMaxRecordBytes
    // or kMaxFields) comes back with Error set; reading goes on after it.
    // Example: "a;\"b\"\"c\"\r\n" gives one record {"a", "b\"c"}, delimiter ';', CRLF.
    bool Next(TCsvRecord &record);

    char Delimiter() const { return delimiter_.value_or(','); }
    bool Bom() const { return bom_; }
    bool Crlf() const { return crlf_; } // the first record ended with CR LF
    bool Failed() const { return failed_; }

private:
    bool Fill();
    void Start();
    void SetError(TCsvRecord &record, const char *message) const;
    std::string &NewField(TCsvRecord &record);
    void Append(TCsvRecord &record, std::string &field, const char *from, std::size_t size);
    void AppendRun(TCsvRecord &record, std::string &field, const bool (&stops)[256]);
    void EndField(TCsvRecord &record, const std::string &field);

    TSource source_;
    std::optional<char> delimiter_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool sourceDone_ = false;
    bool failed_ = false;
    bool sawLineEnd_ = false;
    bool started_ = false;
    bool bom_ = false;
    bool crlf_ = false;
    std::int64_t line_ = 1;
    std::size_t recordBytes_ = 0;
    // The bytes that end a run of field text, outside and inside quotes.
    bool stopsUnquoted_[256] = {};
    bool stopsQuoted_[256] = {};
};

// Appends one record: fields quoted where they hold the delimiter, a quote, CR
// or LF (and a lone empty field, which would read back as a blank line), then the line end.
// Example: AppendCsvRecord(out, {"Horse, heavy", "1"}, ',', "\n") appends "\"Horse, heavy\",1\n".
void AppendCsvField(std::string &out, std::string_view field, char delimiter);
void AppendCsvRecord(std::string &out, const std::vector<std::string_view> &fields, char delimiter,
                     std::string_view lineEnd);

} // namespace tovanel::cli
