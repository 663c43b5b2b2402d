#include "herd/csv.h"

#include "core/text.h"

#include "herd/text_decoder.h"
#include "lang/message.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovanel::herd {

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
static_assert(kBufferBytes <= TCsvReader::kMaxRecordBytes, "a line NextLine takes is never too long");
// NextLine looks at a block of 64 bytes at once, most lines of a herd whole, in chunks of the
// compiler's vectors (SSE2, NEON, or plain words where a machine has none): so a line's
// fields are ended by one loop that runs as many times each line, which is predicted,
// where one a chunk ran as many times as the fields' lengths happened to put in it.
constexpr std::size_t kChunkBytes = 16, kBlockBytes = 64;
using TChunk = unsigned char __attribute__((vector_size(kChunkBytes)));
// Behind the buffer: the byte NextLine stops at, and room to read a block past it.
constexpr std::size_t kBufferTail = 1 + kBlockBytes;

// What a byte is to NextLine, outside quotes.
enum TByte : unsigned char {
    kText, // of the field
    kLineEnd,
    kCr, // before LF in a file of LF line ends
    kQuote,
    kOther, // for the general reading: NUL, a line end of the other kind
};

// One bit a byte of a chunk of comparisons (a byte all ones or zero), the first byte's lowest.
std::uint32_t Mask(TChunk chunk) {
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(chunk)));
#else
    std::uint64_t words[2];
    std::memcpy(words, &chunk, sizeof words);
    if constexpr (std::endian::native == std::endian::big)
        for (std::uint64_t &word : words)
            word = __builtin_bswap64(word);
    // Each byte's high bit to the top byte, to the place of the byte; no two products meet.
    constexpr std::uint64_t kHighs = 0x8080808080808080u, kGather = 0x0002040810204081u;
    return static_cast<std::uint32_t>((words[0] & kHighs) * kGather >> 56 | ((words[1] & kHighs) * kGather >> 56) << 8);
#endif
}

} // namespace

TCsvRecord &TCsvRecord::operator=(const TCsvRecord &other) {
    if (this == &other)
        return *this;
    Copies.assign(other.Fields.begin(), other.Fields.begin() + static_cast<long>(other.Count));
    Fields.assign(Copies.begin(), Copies.end());
    Count = other.Count;
    Verbatim.reset();
    Line = other.Line;
    Blank = other.Blank;
    Error = other.Error;
    ErrorField = other.ErrorField;
    NotText = other.NotText;
    return *this;
}

TCsvReader::TSource TCsvReader::DescriptorSource(int fd, int &error) {
    return [fd, &error](char *buffer, std::size_t size) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                error = errno;
            return got;
        }
    };
}

TCsvReader::TCsvReader(TSource source, TOptions options)
    : source_(std::move(source)), delimiter_(options.Delimiter), fits_(std::move(options.Fits)),
      encoding_(std::move(options.Encoding)), inPlace_(options.InPlace),
      notText_(lang::Format(lang::Tr("not %s text"), "UTF-8")), buffer_(kBufferBytes + kBufferTail) {
    if (core::EqualsIgnoringAsciiCase(encoding_, "UTF-8") || core::EqualsIgnoringAsciiCase(encoding_, "UTF8"))
        encoding_.clear(); // read as it is, not converted
}

TCsvReader::~TCsvReader() = default;

const std::string &TCsvReader::Encoding() const {
    static const std::string utf8;
    return decoder_ ? decoder_->Name() : utf8;
}

inline std::ptrdiff_t TCsvReader::Read(char *buffer, std::size_t size) {
    return decoder_ ? decoder_->Read(source_, buffer, size) : source_(buffer, size);
}

inline bool TCsvReader::Fill() {
    if (pos_ < end_)
        return true;
    if (sourceDone_)
        return false;
    pos_ = end_ = 0;
    const std::ptrdiff_t got = Read(buffer_.data(), kBufferBytes);
    if (got <= 0) {
        sourceDone_ = true;
        failed_ = got < 0;
        return false;
    }
    end_ = static_cast<std::size_t>(got);
    return true;
}

// More behind what the buffer holds, as long as it has room; false when nothing came.
bool TCsvReader::ReadMore() {
    if (sourceDone_ || kBufferBytes - end_ < 4) // the decoder writes up to 4 bytes at once
        return false;
    const std::ptrdiff_t got = Read(buffer_.data() + end_, kBufferBytes - end_);
    if (got <= 0) {
        sourceDone_ = true;
        failed_ = got < 0;
        return false;
    }
    end_ += static_cast<std::size_t>(got);
    return true;
}

// Where the line that starts at from ends: its first CR or LF outside quotes,
// read ahead for, or the end of what the buffer can hold.
std::size_t TCsvReader::FindLineEnd(std::size_t from) {
    bool quoted = false;
    std::size_t at = from;
    for (;;) {
        for (; at < end_; ++at) {
            const char c = buffer_[at];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == '\n' || c == '\r'))
                return at;
        }
        if (!ReadMore())
            return end_;
    }
}

namespace {

// A line split at the delimiter, quotes taken off: for choosing the delimiter only.
std::vector<std::string> SplitLine(std::string_view line, char delimiter) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
            fields.back().push_back(line[++i]);
        else if (c == '"')
            quoted = !quoted;
        else if (c == delimiter && !quoted)
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    return fields;
}

} // namespace

void TCsvReader::ChooseDelimiter(std::string_view line) {
    constexpr char kCandidates[] = {',', ';', '\t'};
    if (fits_) {
        for (const char c : kCandidates) // each asked, so that the reader of the file can tell when two fit
            if (fits_(SplitLine(line, c), c) && !delimiter_)
                delimiter_ = c;
        if (delimiter_)
            return;
    }
    std::size_t counts[std::size(kCandidates)] = {};
    bool quoted = false;
    for (const char c : line) {
        quoted = quoted != (c == '"');
        for (std::size_t k = 0; k < std::size(kCandidates); ++k)
            counts[k] += !quoted && c == kCandidates[k];
    }
    delimiter_ = kCandidates[std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts)];
}

// Reads ahead before the first record: the byte order mark, which sets the
// encoding, then the first lines, for the line end, a "sep=" line and the delimiter.
void TCsvReader::Start() {
    started_ = true;
    while (end_ < 3 && ReadMore()) {
    }
    const std::string_view head(buffer_.data(), end_);
    std::string encoding = encoding_;
    if (head.starts_with("\xEF\xBB\xBF")) {
        bom_ = true; // a byte order mark tells the encoding, whatever was named
        pos_ = 3;
        encoding.clear();
    } else if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
        bom_ = true;
        pos_ = 2;
        encoding = head[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
    }
    if (!encoding.empty()) {
        TResult<std::unique_ptr<TTextDecoder>> decoder = TTextDecoder::Open(encoding, bom_ ? 2 : 1);
        if (decoder) { // the named encoding was checked before, and iconv always has UTF-16
            decoder_ = std::move(*decoder);
            decoder_->Unread(buffer_.data() + pos_, end_ - pos_, sourceDone_ && !failed_);
            pos_ = end_ = 0;
            sourceDone_ = failed_;
            notText_ = lang::Format(lang::Tr("not %s text"), encoding);
        }
    }

    std::size_t lineStart = pos_;
    std::size_t lineEnd = FindLineEnd(lineStart);
    if (lineEnd < end_ && buffer_[lineEnd] == '\r') {
        while (lineEnd + 1 == end_ && ReadMore()) {
        }
        if (lineEnd + 1 == end_ || buffer_[lineEnd + 1] != '\n')
            lineEnd_ = '\r'; // old Mac line ends
    }
    const auto nextLine = [&] { // after a line that has its end
        lineStart = lineEnd + 1;
        if (lineEnd_ == '\n' && buffer_[lineEnd] == '\r' && lineStart < end_ && buffer_[lineStart] == '\n')
            ++lineStart;
        lineEnd = FindLineEnd(lineStart);
    };
    std::string_view line(buffer_.data() + lineStart, lineEnd - lineStart);
    if (!bom_) {
        std::size_t nuls[2] = {};
        for (std::size_t i = 0; i < line.size(); ++i)
            nuls[i % 2] += line[i] == '\0';
        const std::size_t pairs = (line.size() + 1) / 2;
        if (nuls[0] == 0 && nuls[1] > 0 && 2 * nuls[1] >= pairs)
            utf16Look_ = "UTF-16LE";
        else if (nuls[1] == 0 && nuls[0] > 0 && 2 * nuls[0] >= pairs)
            utf16Look_ = "UTF-16BE";
    }
    // "sep=;", or "sep=;;;" from a spreadsheet; a printable character or a tab, not a quote.
    const auto separator = [](char c) { return c == '\t' || (c > ' ' && c < '\x7F' && c != '"'); };
    if (!delimiter_ && line.size() >= 5 && line.starts_with("sep=") && separator(line[4]) &&
        line.find_first_not_of(line[4], 4) == std::string_view::npos) {
        delimiter_ = line[4];
        sepLine_ = true;
        line_ = 2;
        if (lineEnd < end_) {
            nextLine();
            pos_ = lineStart;
        } else {
            pos_ = end_;
        }
    }
    // Lines that cleared cells leave, delimiters only, tell nothing.
    while (!delimiter_ && lineEnd < end_ && line.find_first_not_of(",;\t") == std::string_view::npos) {
        nextLine();
        line = std::string_view(buffer_.data() + lineStart, lineEnd - lineStart);
    }
    if (!delimiter_)
        ChooseDelimiter(line);
    for (const char c : {*delimiter_, lineEnd_, '\0'})
        stopsUnquoted_[static_cast<unsigned char>(c)] = true;
    for (const char c : {'"', lineEnd_, '\0'})
        stopsQuoted_[static_cast<unsigned char>(c)] = true;
    for (const char c : {'\0', '\r', '\n'})
        bytes_[static_cast<unsigned char>(c)] = kOther;
    bytes_[static_cast<unsigned char>(lineEnd_)] = kLineEnd;
    bytes_[static_cast<unsigned char>('"')] = kQuote;
    if (lineEnd_ == '\n')
        bytes_[static_cast<unsigned char>('\r')] = kCr;
    delimiterByte_ = static_cast<unsigned char>(*delimiter_);
}

void TCsvReader::SetError(TCsvRecord &record, std::string_view message) const {
    if (record.Error.empty()) {
        record.Error = message;
        record.ErrorField = record.Count;
    }
}

inline std::string &TCsvReader::NewField(TCsvRecord &record) {
    if (record.Count == kMaxFields) {
        if (record.Error.empty()) {
            record.Error = lang::Tr("more than 1024 fields");
            record.ErrorField = kMaxFields + 1; // the field that has no room, as a workbook's cell is named
        }
        return record.Copies[record.Count - 1];
    }
    if (record.Copies.size() == record.Count)
        record.Copies.emplace_back();
    std::string &field = record.Copies[record.Count++];
    field.clear();
    return field;
}

inline void TCsvReader::Append(TCsvRecord &record, std::string &field, const char *from, std::size_t size) {
    if (!record.Error.empty())
        return;
    recordBytes_ += size;
    if (recordBytes_ > kMaxRecordBytes) {
        SetError(record, lang::Tr("row longer than 1 MiB"));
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
    if (record.Error.empty() && !core::IsUtf8(field)) {
        SetError(record, notText_);
        record.NotText = true;
    }
}

namespace {

void SetField(TCsvRecord &record, std::size_t i, std::string_view text) {
    if (record.Fields.size() == i)
        record.Fields.emplace_back();
    record.Fields[i] = text;
}

// The fields as the general reading put them together, in Copies.
void ViewCopies(TCsvRecord &record) {
    for (std::size_t i = 0; i < record.Count; ++i)
        SetField(record, i, record.Copies[i]);
}

} // namespace

// Most lines of a herd: a whole line in the buffer, without NUL, or CR or LF but its
// end, in well-formed UTF-8, its quoted fields (a spreadsheet's "Horse, heavy") without
// doubled quotes or line ends. Such a line is split in place, its fields views into the
// buffer, in one pass that looks at a block of bytes at a time; any other is Other, left
// to the general reading, or Cut by the buffer's end. Nothing is taken but a line Taken.
TCsvReader::TLine TCsvReader::NextLine(TCsvRecord &record) {
    const char *const start = buffer_.data() + pos_;
    const char *const stop = buffer_.data() + end_;
    buffer_[end_] = lineEnd_; // so that the scan ends there at the latest
    if (record.Fields.size() < kMaxFields)
        record.Fields.resize(kMaxFields);
    std::string_view *const fields = record.Fields.data();
    const char *field = start;
    std::size_t count = 0;
    TChunk high{};        // the bytes seen, ORed: beyond ASCII, the line's UTF-8 is checked
    bool verbatim = true; // the CSV writer quotes each quoted field again, as it holds the delimiter
    // The line ends at at, a byte of that kind, its last field taken.
    const auto end = [&](const char *at, unsigned char kind) __attribute__((always_inline)) {
        if (at == stop || (kind == kCr && at + 1 == stop))
            return TLine::Cut;
        if (kind == kCr && at[1] != lineEnd_)
            return TLine::Other;
        const std::string_view line(start, static_cast<std::size_t>(at - start));
        if (Mask(high >= 0x80) != 0 && !core::IsUtf8(line)) // bytes after the line too, which costs only the check
            return TLine::Other;
        pos_ = static_cast<std::size_t>(at + 1 + (kind == kCr) - buffer_.data());
        record.Count = count;
        record.Blank = line.size() == count - 1; // delimiters only
        if (verbatim)
            record.Verbatim = line;
        ++line_;
        if (!sawLineEnd_) {
            sawLineEnd_ = true;
            crlf_ = kind == kCr;
        }
        return TLine::Taken;
    };
    for (const char *block = start;;) {
        if (count > kMaxFields - kBlockBytes) // the general reading counts them
            return TLine::Other;
        std::uint64_t delimiters = 0, others = 0;
#pragma GCC unroll 4
        for (std::size_t c = 0; c < kBlockBytes / kChunkBytes; ++c) {
            TChunk bytes;
            std::memcpy(&bytes, block + c * kChunkBytes, kChunkBytes);
            high |= bytes;
            delimiters |= std::uint64_t{Mask(bytes == delimiterByte_)} << c * kChunkBytes;
            // The other bytes that can end a field's text; tabs and other control characters are text unless
            // delimiters.
            others |= std::uint64_t{Mask((bytes == '"') | (bytes < 14))} << c * kChunkBytes;
        }
        const char *next = block + kBlockBytes;
        for (others &= ~delimiters;; others &= others - 1) {
            const std::uint64_t other = others & (0 - others); // the first; none: 0
            for (std::uint64_t before = delimiters & (other - 1); before != 0; before &= before - 1) {
                const char *const at = block + std::countr_zero(before);
                fields[count++] = std::string_view(field, static_cast<std::size_t>(at - field));
                field = at + 1;
            }
            if (other == 0)
                break;
            delimiters &= 0 - (other << 1);
            const char *const at = block + std::countr_zero(other);
            const unsigned char kind = bytes_[static_cast<unsigned char>(*at)];
            if (kind == kText)
                continue;
            if (kind == kOther || (kind == kQuote && at != field)) // a quote inside a field is its text
                return TLine::Other;
            if (kind != kQuote) {
                fields[count++] = std::string_view(field, static_cast<std::size_t>(at - field));
                return end(at, kind);
            }
            // A quoted field: its text up to the next quote, which must end it.
            const char *const text = at + 1;
            const auto *close =
                static_cast<const char *>(std::memchr(text, '"', static_cast<std::size_t>(stop - text)));
            if (close == nullptr)
                return TLine::Other;
            bool delimiter = false;
            unsigned char beyondAscii = 0;
            for (const char *c = text; c != close; ++c) {
                const auto b = static_cast<unsigned char>(*c);
                if (bytes_[b] != kText)
                    return TLine::Other;
                delimiter = delimiter || b == delimiterByte_;
                beyondAscii |= b;
            }
            high[0] |= beyondAscii;
            verbatim = verbatim && delimiter;
            fields[count++] = std::string_view(text, static_cast<std::size_t>(close - text));
            const auto after = static_cast<unsigned char>(close[1]); // close < stop, and stop holds a line end
            if (after == delimiterByte_) {
                field = next = close + 2;
                break;
            }
            if (bytes_[after] == kLineEnd || bytes_[after] == kCr)
                return end(close + 1, bytes_[after]);
            return TLine::Other; // text after the closing quote, or a doubled quote
        }
        block = next;
    }
}

bool TCsvReader::Next(TCsvRecord &record) {
    if (!started_)
        Start();
    record.Count = 0;
    record.Error.clear();
    record.ErrorField = 0;
    record.NotText = false;
    record.Blank = false;
    record.Verbatim.reset();
    record.Line = line_;
    recordBytes_ = 0;
    if (!Fill())
        return false;
    for (TLine line; inPlace_ && (line = NextLine(record)) != TLine::Other;) {
        if (line == TLine::Taken)
            return true;
        // Cut: the line to the buffer's start, and read on to its end.
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        bool whole = false;
        for (std::size_t seen = end_; !whole && ReadMore(); seen = end_)
            whole = std::memchr(buffer_.data() + seen, lineEnd_, end_ - seen) != nullptr;
        if (!whole)
            break;
    }
    record.Count = 0;

    const char delimiter = Delimiter();
    const char lineEnd = lineEnd_;
    bool anyQuoted = false;
    for (;;) { // one field per turn
        std::string *field = &NewField(record);
        bool quoted = false;
        std::size_t closedSize = 0; // the field's size at its closing quote
        if (Fill() && buffer_[pos_] == '"') {
            quoted = anyQuoted = true;
            ++pos_;
            for (bool closed = false; !closed;) {
                if (!Fill()) {
                    SetError(record, lang::Tr("quoted field not closed at the end of the input"));
                    ViewCopies(record);
                    return !failed_;
                }
                AppendRun(record, *field, stopsQuoted_);
                if (pos_ == end_)
                    continue;
                const char c = buffer_[pos_++];
                if (c == lineEnd) {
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
        char end = 0; // the delimiter, the line end, or 0 at the end of the input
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
        if (end == lineEnd) {
            ++line_;
            const bool cr = lineEnd == '\n' && field->size() > closedSize && field->back() == '\r';
            if (cr) {
                field->pop_back();
                --recordBytes_;
            }
            if (!sawLineEnd_) {
                sawLineEnd_ = true;
                crlf_ = cr;
            }
        }
        if (quoted && field->size() != closedSize)
            SetError(record, lang::Tr("text after a closing quote"));
        EndField(record, *field);
        if (end != delimiter) {
            // Empty fields only, as a row of delimiters is: no byte of text, no quotes.
            record.Blank = recordBytes_ == 0 && !anyQuoted && record.Error.empty();
            ViewCopies(record);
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
    const bool blank = std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return f.empty(); });
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.push_back(delimiter);
        if (i == 0 && blank)
            out.append("\"\"");
        else
            AppendCsvField(out, fields[i], delimiter);
    }
    out.append(lineEnd);
}

} // namespace tovanel::herd
