#include "csv.h"

#include "core/text.h"

#include <array>
#include <cstring>
#include <utility>

namespace tovanel::cli {

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

} // namespace

TCsvReader::TCsvReader(TSource source, std::optional<char> delimiter)
    : source_(std::move(source)), delimiter_(delimiter), buffer_(kBufferBytes) {}

inline bool TCsvReader::Fill() {
    if (pos_ < end_)
        return true;
    if (sourceDone_)
        return false;
    pos_ = end_ = 0;
    const std::ptrdiff_t got = source_(buffer_.data(), buffer_.size());
    if (got <= 0) {
        sourceDone_ = true;
        failed_ = got < 0;
        return false;
    }
    end_ = static_cast<std::size_t>(got);
    return true;
}

// Reads ahead as far as the first line's end (or a full buffer), to take the
// byte order mark and decide the delimiter before the first record.
void TCsvReader::Start() {
    started_ = true;
    std::size_t commas = 0, semicolons = 0, scanned = 0;
    bool quoted = false, lineEnd = false;
    while (!lineEnd && end_ < buffer_.size() && !sourceDone_) {
        const std::ptrdiff_t got = source_(buffer_.data() + end_, buffer_.size() - end_);
        if (got <= 0) {
            sourceDone_ = true;
            failed_ = got < 0;
            break;
        }
        end_ += static_cast<std::size_t>(got);
        if (!bom_ && scanned == 0 && end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) {
            bom_ = true;
            pos_ = scanned = 3;
        }
        if (scanned == 0 && end_ < 3 && !sourceDone_)
            continue; // too little yet to tell a byte order mark
        for (; scanned < end_ && !lineEnd; ++scanned) {
            const char c = buffer_[scanned];
            if (c == '"')
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (c == '\n')
                lineEnd = true;
            else if (c == ',')
                ++commas;
            else if (c == ';')
                ++semicolons;
        }
    }
    if (!delimiter_)
        delimiter_ = semicolons > commas ? ';' : ',';
    for (const char c : {*delimiter_, '\n', '\0'})
        stopsUnquoted_[static_cast<unsigned char>(c)] = true;
    for (const char c : {'"', '\n', '\0'})
        stopsQuoted_[static_cast<unsigned char>(c)] = true;
}

void TCsvReader::SetError(TCsvRecord &record, const char *message) const {
    if (record.Error.empty()) {
        record.Error = message;
        record.ErrorField = record.Count;
    }
}

inline std::string &TCsvReader::NewField(TCsvRecord &record) {
    if (record.Count == kMaxFields) {
        SetError(record, "more than 1024 fields");
        return record.Fields[record.Count - 1];
    }
    if (record.Fields.size() == record.Count)
        record.Fields.emplace_back();
    std::string &field = record.Fields[record.Count++];
    field.clear();
    return field;
}

inline void TCsvReader::Append(TCsvRecord &record, std::string &field, const char *from, std::size_t size) {
    if (!record.Error.empty())
        return;
    recordBytes_ += size;
    if (recordBytes_ > kMaxRecordBytes) {
        SetError(record, "row longer than 1 MiB");
        return;
    }
    field.append(from, size);
}

// The buffered text up to the next character that stops, or to the buffer's end.
inline void TCsvReader::AppendRun(TCsvRecord &record, std::string &field, const bool (&stops)[256]) {
    const char *run = buffer_.data() + pos_;
    const std::size_t left = end_ - pos_;
    std::size_t n = 0;
    while (n < left && !stops[static_cast<unsigned char>(run[n])])
        ++n;
    Append(record, field, run, n);
    pos_ += n;
}

inline void TCsvReader::EndField(TCsvRecord &record, const std::string &field) {
    if (record.Error.empty() && !core::IsUtf8(field))
        SetError(record, "not UTF-8 text");
}

bool TCsvReader::Next(TCsvRecord &record) {
    if (!started_)
        Start();
    record.Count = 0;
    record.Error.clear();
    record.ErrorField = 0;
    record.Blank = false;
    record.Line = line_;
    recordBytes_ = 0;
    if (!Fill())
        return false;

    const char delimiter = Delimiter();
    for (;;) { // one field per turn
        std::string *field = &NewField(record);
        bool quoted = false;
        std::size_t closedSize = 0; // the field's size at its closing quote
        if (Fill() && buffer_[pos_] == '"') {
            quoted = true;
            ++pos_;
            for (bool closed = false; !closed;) {
                if (!Fill()) {
                    SetError(record, "quoted field not closed at the end of the input");
                    return !failed_;
                }
                AppendRun(record, *field, stopsQuoted_);
                if (pos_ == end_)
                    continue;
                const char c = buffer_[pos_++];
                if (c == '\n') {
                    ++line_;
                    Append(record, *field, &c, 1);
                } else if (c == '\0') {
                    SetError(record, "NUL byte");
                } else if (Fill() && buffer_[pos_] == '"') { // a doubled quote
                    ++pos_;
                    Append(record, *field, &c, 1);
                } else {
                    closed = true;
                }
            }
            closedSize = field->size();
        }
        // Unquoted text, or what follows a closing quote, up to the field's end.
        char end = 0; // the delimiter, LF, or 0 at the end of the input
        while (Fill()) {
            AppendRun(record, *field, stopsUnquoted_);
            if (pos_ == end_)
                continue;
            const char c = buffer_[pos_++];
            if (c == '\0') {
                SetError(record, "NUL byte");
                continue;
            }
            end = c;
            break;
        }
        if (failed_)
            return false;
        if (end == '\n') {
            ++line_;
            const bool cr = field->size() > closedSize && field->back() == '\r';
            if (cr)
                field->pop_back();
            if (!sawLineEnd_) {
                sawLineEnd_ = true;
                crlf_ = cr;
            }
        }
        if (quoted && field->size() != closedSize)
            SetError(record, "text after a closing quote");
        EndField(record, *field);
        if (end != delimiter) {
            record.Blank = record.Count == 1 && !quoted && field->empty() && record.Error.empty();
            return true;
        }
    }
}

void AppendCsvField(std::string &out, std::string_view field, char delimiter) {
    // The bytes that make a field need quotes, for each delimiter seen so far.
    struct TNeedsQuotes {
        std::array<bool, 256> of{};
        explicit TNeedsQuotes(char delimiter) {
            for (const char c : {delimiter, '"', '\n', '\r'})
                of[static_cast<unsigned char>(c)] = true;
        }
    };
    static const TNeedsQuotes comma(','), semicolon(';');
    bool quote = false;
    if (delimiter == ',' || delimiter == ';') {
        const std::array<bool, 256> &needs = delimiter == ',' ? comma.of : semicolon.of;
        for (const char c : field)
            quote = quote || needs[static_cast<unsigned char>(c)];
    } else {
        for (const char c : field)
            quote = quote || c == delimiter || c == '"' || c == '\n' || c == '\r';
    }
    if (!quote) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendCsvRecord(std::string &out, const std::vector<std::string_view> &fields, char delimiter,
                     std::string_view lineEnd) {
    if (fields.size() == 1 && fields[0].empty())
        out.append("\"\"");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.push_back(delimiter);
        AppendCsvField(out, fields[i], delimiter);
    }
    out.append(lineEnd);
}

} // namespace tovanel::cli
