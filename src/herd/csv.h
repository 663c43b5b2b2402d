// Comma-separated values as spreadsheets export them (RFC 4180): quoted fields,
// doubled quotes, line breaks inside quotes, LF, CRLF or CR alone; ",", ";" or a
// tab, or the one Excel's first line "sep=;" names; UTF-8 with or without a byte
// order mark, UTF-16 with one, or another encoding named, through iconv. Read as
// a stream, one record at a time, in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovanel::herd {

class TTextDecoder;

// One record. Its fields are views into the reader's buffer, or into Copies
// where a field had to be put together (quotes doubled, a line end in quotes,
// text split between two reads): valid until the reader's next record. A copy
// of a record owns its text. Fields and their strings are reused from record to record.
struct TCsvRecord {
    TCsvRecord() = default;
    TCsvRecord(const TCsvRecord &other) { *this = other; }
    TCsvRecord &operator=(const TCsvRecord &other);

    std::vector<std::string_view> Fields; // the first Count belong to this record
    std::size_t Count = 0;
    // The record's line as the input has it, without its line end, when it is what
    // the CSV writer writes of its fields under the reader's delimiter: found so
    // by the reader, never kept by a copy.
    std::optional<std::string_view> Verbatim;
    std::int64_t Line = 0;      // the line its first character stands on, from 1
    bool Blank = false;         // an empty line, or one of delimiters only (";;;;")
    std::string Error;          // not empty: the record breaks the format; its fields mean nothing
    std::size_t ErrorField = 0; // the field, from 1, where it broke
    bool NotText = false;       // the error is text that is not of the file's encoding
    std::vector<std::string> Copies;

    std::string_view Field(std::size_t i) const { return Fields[i]; }
};

class TCsvReader {
public:
    // Fills the buffer with up to size bytes: the count, 0 at the end, -1 on a read error.
    using TSource = std::function<std::ptrdiff_t(char *buffer, std::size_t size)>;
    // A source reading the open descriptor fd, past interruptions by signals; on a
    // read error, errno into error, which must outlive the source.
    static TSource DescriptorSource(int fd, int &error);

    static constexpr std::size_t kMaxRecordBytes = 1 << 20;
    static constexpr std::size_t kMaxFields = 1024;

    // Whether a header line, split into fields at the delimiter, holds the columns the reader of the file needs.
    using THeaderFits = std::function<bool(const std::vector<std::string> &fields, char delimiter)>;

    struct TOptions {
        // The delimiter; without one, a first line "sep=X" names it, or else the
        // first line that holds more than delimiters decides: the first of ",",
        // ";" and tab that splits it into fields that fit (Fits is asked of each),
        // or when none does, the one of them it has most of outside quotes (a tie
        // goes to the earlier).
        std::optional<char> Delimiter;
        THeaderFits Fits;
        // The encoding of a file without a byte order mark, by iconv's name; empty: UTF-8.
        std::string Encoding;
        // Most lines (no doubled quote, line end in quotes or NUL) split in place, their
        // fields views into the buffer; false: every line put together field by field, which
        // gives the same records (the tests hold both modes to one table of cases).
        bool InPlace = true;
    };

    // options.Encoding must be one that TTextDecoder::Open knows.
    TCsvReader(TSource source, TOptions options);
    explicit TCsvReader(TSource source) : TCsvReader(std::move(source), TOptions()) {}
    ~TCsvReader();
    TCsvReader(const TCsvReader &) = delete;
    TCsvReader &operator=(const TCsvReader &) = delete;

    // The next record; false at the end of the input or when the source fails.
    // A record that breaks the format (an unclosed quote, a character after a
    // closing quote, a NUL byte, text that is not of the encoding, more than
    // kMaxRecordBytes or kMaxFields) comes back with Error set; reading goes on after it.
    // Example: "a;\"b\"\"c\"\r\n" gives one record {"a", "b\"c"}, delimiter ';', CRLF.
    bool Next(TCsvRecord &record);

    char Delimiter() const { return delimiter_.value_or(','); }
    bool Bom() const { return bom_; }         // a byte order mark, UTF-8's or UTF-16's
    bool SepLine() const { return sepLine_; } // the first line was "sep=X"
    bool Crlf() const { return crlf_; }       // the first record ended with CR LF
    // The encoding the text was converted from, as iconv names it; empty for UTF-8.
    const std::string &Encoding() const;
    // "UTF-16LE" or "UTF-16BE" when the first line, without a byte order mark, has a NUL in
    // at least every other pair of bytes, always the pair's second or always its first, as
    // UTF-16 of Latin letters has in that byte order; else empty.
    std::string_view Utf16Look() const { return utf16Look_; }
    bool Failed() const { return failed_; }

private:
    enum class TLine { Taken, Other, Cut };
    TLine NextLine(TCsvRecord &record);
    std::ptrdiff_t Read(char *buffer, std::size_t size);
    bool Fill();
    bool ReadMore();
    std::size_t FindLineEnd(std::size_t from);
    void Start();
    void ChooseDelimiter(std::string_view line);
    void SetError(TCsvRecord &record, std::string_view message) const;
    std::string &NewField(TCsvRecord &record);
    void Append(TCsvRecord &record, std::string &field, const char *from, std::size_t size);
    void AppendRun(TCsvRecord &record, std::string &field, const bool (&stops)[256]);
    void EndField(TCsvRecord &record, const std::string &field);

    TSource source_;
    std::optional<char> delimiter_;
    THeaderFits fits_;
    std::string encoding_;
    bool inPlace_;
    std::unique_ptr<TTextDecoder> decoder_;
    std::string notText_; // in the run's language, set as the reader is made
    std::string_view utf16Look_;
    char lineEnd_ = '\n';
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool sourceDone_ = false;
    bool failed_ = false;
    bool sawLineEnd_ = false;
    bool started_ = false;
    bool bom_ = false;
    bool sepLine_ = false;
    bool crlf_ = false;
    std::int64_t line_ = 1;
    std::size_t recordBytes_ = 0;
    // The bytes that end a run of field text, outside and inside quotes.
    bool stopsUnquoted_[256] = {};
    bool stopsQuoted_[256] = {};
    // For NextLine: what each byte is (TByte in csv.cpp), and the delimiter.
    unsigned char bytes_[256] = {};
    unsigned char delimiterByte_ = 0;
};

// Appends one field, quoted where it holds the delimiter, a quote, CR or LF.
// Example: AppendCsvField(out, "Horse, heavy", ',') appends "\"Horse, heavy\"".
void AppendCsvField(std::string &out, std::string_view field, char delimiter);

// Appends one record: its fields as AppendCsvField writes them (and the first of only empty
// fields quoted, as it would read back as a blank line), then the line end.
// Example: AppendCsvRecord(out, {"Horse, heavy", "1"}, ',', "\n") appends "\"Horse, heavy\",1\n".
void AppendCsvRecord(std::string &out, const std::vector<std::string_view> &fields, char delimiter,
                     std::string_view lineEnd);

} // namespace tovanel::herd
