/*
 * Reads one sheet of an .xlsx or .ods workbook, held in memory, as a stream of rows with typed
 * cells. TSheetReader::Open tells the container by its first bytes, then follows either the
 * relationships of an Office Open XML file to its sheet, strings and styles, or reads
 * OpenDocument's content.xml. A TPart unpacks chunks, a TXmlStream feeds them to expat, and the
 * sheet's handler queues rows, which Next hands out, parsing on only when the queue is empty. A
 * handler reports trouble in Fault; Feed turns it into a TFault with line and part. The zip reads
 * the bytes in place, so they must outlive it unmoved.
 */
#include "workbook/workbook.h"

#include "lang/message.h"

#include "core/calendar.h"

#include <dlfcn.h>
#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

namespace tovanel::workbook {

namespace {

// The fix of a damaged workbook, in the run's language.
std::string DamagedFix() { return lang::Tr("open it in the spreadsheet program and save it again"); }

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Folds A to Z by arithmetic, whatever the locale; bytes outside ASCII must be equal as they are.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

// Each step down takes six bits: 0x20AC gives 0xE2, 0x82, 0xAC. The caller must keep surrogates
// (0xD800 to 0xDFFF) out, since UTF-8 has no form for them and nothing here checks.
void AppendUtf8(std::string &out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Office Open XML writes a character XML cannot hold (a CR, a control character) as _xHHHH_.
std::string DecodeOoxmlEscapes(std::string text) {
    // Text without the mark goes back untouched, with no second string built.
    if (text.find("_x") == std::string::npos)
        return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t c = 0;
        // An escape is seven characters, and the length is checked before text[i + 6] is read.
        // from_chars must stop exactly after the four digits, so "_x00G1_" stays as written; a
        // lone surrogate stays too, as it could not be put into UTF-8.
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_' &&
            std::from_chars(text.data() + i + 2, text.data() + i + 6, c, 16).ptr == text.data() + i + 6 &&
            !(c >= 0xD800 && c <= 0xDFFF)) {
            AppendUtf8(out, c);
            // What was decoded is not looked at again: "_x005F_x000D_" gives "_" for its first
            // seven characters, then copies "x000D_", so the text is a literal "_x000D_" and not a
            // CR.
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

#ifdef __cpp_lib_to_chars
// The shortest digits that read back as the same double, which fit the buffer. The callers pass
// numbers ParseNumber has found finite.
std::string NumberText(double value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// from_chars takes neither a leading space nor a plus, so these are dropped first. The whole of
// the rest must be a number: "12 kg", an empty text, "inf" and a number too large for a double all
// give nothing.
std::optional<double> ParseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '+'))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
#else
// A C++ library without to_chars and from_chars for double (emscripten's): the same texts by
// printf and strtod. The shortest digits that read back exactly, closest first, written fixed
// or in exponent form, whichever is shorter, fixed when both are as long.
std::string NumberText(double value) {
    // printf would write an infinity or a NaN as letters, which the digit handling below cannot
    // take apart.
    if (!std::isfinite(value))
        return std::string();
    char exponent[40];
    // Precision counts the digits after the first, so the last try has 17 significant digits,
    // enough to bring back any double. 0.1 stops at once, with "1e-01".
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(exponent, sizeof exponent, "%.*e", precision, value);
        if (std::strtod(exponent, nullptr) == value)
            break;
    }
    const std::string scientific = exponent;
    const std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    // The sign counts as a position here: negative is 1 when there is a minus to step over. With
    // the point erased next, "-1.25e+01" leaves the digits "125".
    std::string digits = scientific.substr(negative, e - negative);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int power = std::atoi(scientific.c_str() + e + 1);
    std::string fixed = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    // The power says where the point falls among the digits. "125" with power 1 is "12.5"; "12"
    // with power 3 gets two zeros, "1200"; "1" with power -1 is "0.1", with no zero between.
    if (power < 0)
        fixed += "0." + std::string(static_cast<std::size_t>(-power - 1), '0') + digits;
    else if (power >= count - 1)
        fixed += digits + std::string(static_cast<std::size_t>(power - (count - 1)), '0');
    else
        fixed += digits.substr(0, static_cast<std::size_t>(power) + 1) + "." +
                 digits.substr(static_cast<std::size_t>(power) + 1);
    // 1e21 would take 22 characters fixed and takes 5 as "1e+21", so the exponent form wins; 0.1
    // is shorter fixed.
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::optional<double> ParseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '+'))
        text.remove_prefix(1);
    // What from_chars reads and strtod reads too; strtod's hexadecimal and spaces are no number here.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The character set keeps out what strtod would accept beyond a plain decimal: "0x1F", "inf",
    // "nan". The first character is tested because strtod skips leading white space by itself.
    if (text.empty() || !(digit(text[0]) || text[0] == '-' || text[0] == '.') ||
        text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return std::nullopt;
    // strtod reads up to a terminating null, which a string_view does not promise.
    const std::string copy(text);
    char *end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Stopping short of the end means text such as "1-2"; an overflow comes back as an infinity
    // and is refused here.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
#endif

// The day is counted as core::DayNumber counts, which is what SerialDay returns.
std::string IsoText(std::int64_t day) {
    const core::TCivilDate date = core::CivilDate(day);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d", static_cast<long long>(date.Year), date.Month, date.Day);
    return buffer;
}

// Whole days become hours: 0.5 is "12:00:00" and 1.5 is "36:00:00". Rounding to a second comes
// before the split, so 59.6 seconds carry into the minute and never show as ":60". The serial must
// not be negative, or the remainders would carry a minus; the caller checks that.
std::string TimeText(double serial) {
    const long long seconds = std::llround((serial - std::floor(serial)) * 86400.0 + std::floor(serial) * 86400.0);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

// The day of an ISO 8601 date, with a time of day or not ("2025-10-01T14:30:00"), as YYYY-MM-DD.
std::optional<std::string> IsoDatePart(std::string_view value) {
    // Without a "T", find gives npos and min turns it into the whole length. Only the shape is
    // tested, ten characters with digits and two hyphens: "2025-13-40" passes as a date's text.
    const std::size_t t = std::min(value.find('T'), value.size());
    const std::string_view date = value.substr(0, t);
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return std::nullopt;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (date[i] < '0' || date[i] > '9')
            return std::nullopt;
    return std::string(date);
}

// A date cell's text: its day, or for the 1900 system's day 60 the date it names that never was,
// which the date reader refuses as it would in a CSV; a number where no day is.
TCell DateCell(double serial, bool system1904) {
    // SerialDay refuses day 60 along with what is out of range, so the two are told apart below.
    // Rounding down makes 60.5, a time on that day, name the same date.
    if (const std::optional<std::int64_t> day = SerialDay(serial, system1904))
        return {TCellKind::Date, IsoText(*day)};
    if (!system1904 && std::floor(serial) == 60)
        return {TCellKind::Date, "1900-02-29"};
    // A negative serial or one beyond SerialDay's range keeps its digits, so the number in the
    // sheet is still to be seen in the cell.
    return {TCellKind::Number, NumberText(serial)};
}

// --- The zip ---------------------------------------------------------------------------

// libzip, opened only when a workbook is read: it brings OpenSSL's libcrypto, whose loading
// every other run would pay for at its start (bench/README.md, benchmark 6).
#define TOVANEL_ZIP_FUNCTIONS(X)                                                                                       \
    X(zip_error_init)                                                                                                  \
    X(zip_error_fini)                                                                                                  \
    X(zip_error_strerror)                                                                                              \
    X(zip_source_buffer_create)                                                                                        \
    X(zip_source_free)                                                                                                 \
    X(zip_open_from_source)                                                                                            \
    X(zip_discard)                                                                                                     \
    X(zip_name_locate)                                                                                                 \
    X(zip_stat_index)                                                                                                  \
    X(zip_fopen_index)                                                                                                 \
    X(zip_strerror)                                                                                                    \
    X(zip_fread)                                                                                                       \
    X(zip_file_get_error)                                                                                              \
    X(zip_fclose)

// One pointer for each name in the list above, with the type libzip's header declares, so calls
// through the table are checked like direct ones. A function added to the list is bound by both
// versions of LoadZip.
struct TZipFunctions {
#define TOVANEL_ZIP_POINTER(function) decltype(&::function) function = nullptr;
    TOVANEL_ZIP_FUNCTIONS(TOVANEL_ZIP_POINTER)
#undef TOVANEL_ZIP_POINTER
};

// The table, loaded on first use; nullptr, with why, when the library cannot be loaded.
// Without a library to load (the browser's module, linked with libzip), the functions themselves.
#ifndef TOVANEL_LIBZIP_SONAME
const TZipFunctions *LoadZip(std::string &) {
#define TOVANEL_ZIP_LINKED(function) &::function,
    // The initialisers are matched by position; they agree with the members because both come from
    // the same list.
    static const TZipFunctions table{TOVANEL_ZIP_FUNCTIONS(TOVANEL_ZIP_LINKED)};
#undef TOVANEL_ZIP_LINKED
    return &table;
}
#else
// Loading is tried once in the life of the process: the statics keep either the table or the
// failure, and each later call gives the same answer and the same words.
const TZipFunctions *LoadZip(std::string &why) {
    static std::string failure;
    static const TZipFunctions *const loaded = []() -> const TZipFunctions * {
        static TZipFunctions table;
        // RTLD_NOW resolves what the library needs at once, so a missing dependency fails here and
        // not in the middle of a read; RTLD_LOCAL keeps its symbols from the rest of the process.
        // The handle is not closed, since the table points into the library.
        void *handle = ::dlopen(TOVANEL_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            failure = ::dlerror();
            return nullptr;
        }
// The comma in the last branch stores the reason and then returns nullptr from the lambda, so the
// first function not found ends the binding and no half-filled table gets out.
#define TOVANEL_ZIP_BIND(function)                                                                                     \
    if (void *found = ::dlsym(handle, #function))                                                                      \
        table.function = reinterpret_cast<decltype(&::function)>(found);                                               \
    else                                                                                                               \
        return failure = TOVANEL_LIBZIP_SONAME " lacks " #function, nullptr;
        TOVANEL_ZIP_FUNCTIONS(TOVANEL_ZIP_BIND)
#undef TOVANEL_ZIP_BIND
        return &table;
    }();
    why = failure;
    return loaded;
}
#endif

// Only after Open has loaded it.
const TZipFunctions &Zip() {
    std::string why;
    // Dereferenced without a test: TSheetReader::Open turns a failed load into a fault before it
    // makes the first TZip.
    return *LoadZip(why);
}

// Owns a libzip archive over bytes it neither copies nor owns. The string given to Open must stay
// alive, unchanged and unmoved while parts are read.
class TZip {
public:
    ~TZip() {
        // Discarding closes the archive without writing anything. An archive that never opened
        // leaves nothing to close.
        if (zip_)
            Zip().zip_discard(zip_);
    }
    // false: not a zip libzip can read (fault set).
    bool Open(const std::string &bytes, TFault &fault) {
        zip_error_t error;
        Zip().zip_error_init(&error);
        // The 0 tells libzip not to free the buffer, which belongs to the caller's string.
        zip_source_t *source = Zip().zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        // An archive that opens takes the source over and frees it when discarded. ZIP_CHECKCONS
        // has libzip compare the directory with the entries' own headers, so an inconsistent zip
        // fails here and not at some later part.
        if (source)
            zip_ = Zip().zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!zip_) {
            // TRANSLATORS: libzip's words for what is wrong with the zip.
            fault = {lang::Format(lang::Tr("is damaged (%s)"), Zip().zip_error_strerror(&error)), DamagedFix()};
            // The source is still ours only when it was made and the opening failed; freeing it
            // after a success would free it twice.
            if (source)
                Zip().zip_source_free(source);
        }
        // Comes after the fault is built, because the words from zip_error_strerror belong to the
        // error.
        Zip().zip_error_fini(&error);
        return zip_ != nullptr;
    }
    // The name is matched without regard to case, so a relationship that writes a part's name in
    // other letters than the zip still finds it.
    std::optional<zip_uint64_t> Find(const std::string &name) const {
        const zip_int64_t index = Zip().zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
        return index < 0 ? std::nullopt : std::optional(static_cast<zip_uint64_t>(index));
    }
    zip_t *Get() const { return zip_; }

private:
    zip_t *zip_ = nullptr;
};

// One part, unpacked as it is read; never more than it says it holds, nor more than kMaxPartBytes.
class TPart {
public:
    // The file belongs to its archive, so a TPart has to go before its TZip: it is declared after
    // it wherever both are found.
    ~TPart() {
        if (file_)
            Zip().zip_fclose(file_);
    }
    // Meant to be called once for a TPart: a second call would replace file_ without closing it.
    // Each refusal leaves file_ null, and the destructor then has nothing to do.
    bool Open(const TZip &zip, const std::string &name, TFault &fault) {
        name_ = name;
        const std::optional<zip_uint64_t> index = zip.Find(name);
        zip_stat_t stat;
        // The order of the test matters: the index is used, and stat filled in, only when the name
        // was found.
        if (!index || Zip().zip_stat_index(zip.Get(), *index, 0, &stat) != 0) {
            // TRANSLATORS: a part of the workbook's zip by its name in it: 'xl/workbook.xml'.
            fault = {lang::Format(lang::Tr("is damaged (it has no part %s)"), Quoted(name)), DamagedFix()};
            return false;
        }
        // A size the archive does not state is refused like one too large, since the limit Read
        // keeps rests on it.
        if ((stat.valid & ZIP_STAT_SIZE) == 0 || stat.size > kMaxPartBytes) {
            fault = {lang::Format(lang::Tr("is refused: its part %s unpacks to more than 1 GiB"), Quoted(name)),
                     lang::Tr("a herd's workbook is far smaller; save the sheet as CSV (UTF-8) if it is really this "
                              "large")};
            return false;
        }
        left_ = stat.size;
        file_ = Zip().zip_fopen_index(zip.Get(), *index, 0);
        if (!file_) {
            // TRANSLATORS: libzip's words for why the part cannot be unpacked.
            fault = {lang::Format(lang::Tr("is damaged or encrypted (%s)"), Zip().zip_strerror(zip.Get())),
                     DamagedFix()};
            return false;
        }
        return true;
    }
    // The count, 0 at the end, -1 on an error (fault set).
    std::ptrdiff_t Read(char *buffer, std::size_t size, TFault &fault) {
        // One byte more than the part has left is asked for, so that an excess shows. A part said
        // to hold 10 bytes gives 10, then a read of 1 follows: 0 is its proper end, 1 is more than
        // it promised.
        const zip_int64_t n = Zip().zip_fread(file_, buffer, std::min<zip_uint64_t>(size, left_ + 1));
        if (n < 0 || static_cast<zip_uint64_t>(n) > left_) {
            fault = {n < 0
                         ? lang::Format(
                               // TRANSLATORS: libzip's words for what is wrong, then the part's name in the zip.
                               lang::Tr("is damaged (%s in %s)"),
                               Zip().zip_error_strerror(Zip().zip_file_get_error(file_)), Quoted(name_))
                         : lang::Format(lang::Tr("is damaged (more data than it says it holds in %s)"), Quoted(name_)),
                     DamagedFix()};
            return -1;
        }
        // No wrap below zero is possible, as a count above left_ has just been refused.
        left_ -= static_cast<zip_uint64_t>(n);
        return static_cast<std::ptrdiff_t>(n);
    }
    const std::string &Name() const { return name_; }

private:
    zip_file_t *file_ = nullptr;
    // What is left of the stated size, the most that further reads may return.
    zip_uint64_t left_ = 0;
    std::string name_;
};

// --- XML ---------------------------------------------------------------------------------

// Element and attribute names as expat gives them with namespaces: "URI|local".
constexpr char kNamespaceSeparator = '|';

// The last bar is the separator, because a URI could hold one and an element's name cannot. A name
// in no namespace has no bar and comes back whole. The view points into expat's text, so it is
// good only during the callback.
std::string_view Local(const char *name) {
    const std::string_view n(name);
    const std::size_t bar = n.rfind(kNamespaceSeparator);
    return bar == std::string_view::npos ? n : n.substr(bar + 1);
}

// Empty for a name in no namespace, as most attributes of Office Open XML are written.
std::string_view Namespace(const char *name) {
    const std::string_view n(name);
    const std::size_t bar = n.rfind(kNamespaceSeparator);
    return bar == std::string_view::npos ? std::string_view() : n.substr(0, bar);
}

// The attribute of that local name, in any namespace or, when ns is given, in one that ends so.
const char *Attribute(const char **attributes, std::string_view local, std::string_view ns = {}) {
    // expat gives names and values in turn, closed by a null. Comparing the namespace by its end
    // lets one suffix stand for URIs that differ in their beginning, as those of the two forms of
    // Office Open XML do. The value is expat's and must be copied to outlast the callback.
    for (const char **a = attributes; *a; a += 2)
        if (Local(*a) == local && (ns.empty() || Namespace(*a).ends_with(ns)))
            return a[1];
    return nullptr;
}

// Receives a part's elements and text in document order. One text can arrive in several pieces, so
// a handler gathers them and uses them at the element's end. After Fault is set, TXmlStream makes
// no further calls.
class TXmlHandler {
public:
    virtual ~TXmlHandler() = default;
    virtual void Start(const char *name, const char **attributes) = 0;
    virtual void End(const char *name) = 0;
    virtual void Text(std::string_view) {}
    // A fault the handler found in what it was given: parsing stops.
    std::string Fault;
};

// Parses a part in chunks as it is unpacked. Neither part format has a document type:
// one is refused, and with it every entity declaration.
class TXmlStream {
public:
    // Keeps references to the part and the handler, which must both outlive the stream. expat
    // takes plain C functions, so the lambdas capture nothing and find the stream through the user
    // data.
    TXmlStream(TPart &part, TXmlHandler &handler) : part_(part), handler_(handler) {
        parser_ = XML_ParserCreateNS(nullptr, kNamespaceSeparator);
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(
            parser_,
            [](void *self, const char *name, const char **attributes) {
                static_cast<TXmlStream *>(self)->Call([&](TXmlHandler &h) { h.Start(name, attributes); });
            },
            [](void *self, const char *name) {
                static_cast<TXmlStream *>(self)->Call([&](TXmlHandler &h) { h.End(name); });
            });
        XML_SetCharacterDataHandler(parser_, [](void *self, const char *text, int size) {
            static_cast<TXmlStream *>(self)->Call(
                [&](TXmlHandler &h) { h.Text(std::string_view(text, static_cast<std::size_t>(size))); });
        });
        // The reason is stored before the parser is stopped, because Feed prefers it to expat's
        // own words. It is set here and not through Call, as no method of the handler is involved.
        XML_SetStartDoctypeDeclHandler(parser_, [](void *self, const char *, const char *, const char *, int) {
            auto *stream = static_cast<TXmlStream *>(self);
            stream->handler_.Fault = lang::Tr("a document type declaration");
            XML_StopParser(stream->parser_, XML_FALSE);
        });
    }
    ~TXmlStream() { XML_ParserFree(parser_); }
    // expat holds the address of the stream as its user data, and a copy would also free the
    // parser a second time.
    TXmlStream(const TXmlStream &) = delete;
    TXmlStream &operator=(const TXmlStream &) = delete;

    // Parses the next chunk: false at the end or on a fault (Fault() set).
    bool Feed(TFault &fault) {
        // After the end or a fault further calls do nothing, so a caller may ask again without a
        // second error or a read past the end.
        if (done_)
            return false;
        const std::ptrdiff_t n = part_.Read(buffer_.data(), buffer_.size(), fault);
        if (n < 0)
            return done_ = true, false;
        // An empty read is still passed on, as the final piece: only then can expat report a
        // document that breaks off with elements open.
        done_ = n == 0;
        if (XML_Parse(parser_, buffer_.data(), static_cast<int>(n), done_) != XML_STATUS_OK ||
            !handler_.Fault.empty()) {
            // When a handler stopped the parser, expat knows only that parsing was aborted; the
            // handler's own words say why.
            const std::string why =
                !handler_.Fault.empty() ? handler_.Fault : XML_ErrorString(XML_GetErrorCode(parser_));
            // TRANSLATORS: what is wrong (a fault this program names, "a row after row 1048576", or the XML
            // parser's English words), the line, the part's name in the zip.
            fault = {lang::Format(lang::Tr("is damaged (%s at line %d of %s)"), why, XML_GetCurrentLineNumber(parser_),
                                  Quoted(part_.Name())),
                     DamagedFix()};
            return done_ = true, false;
        }
        // false also means a proper end, so callers look at the fault to tell the two apart.
        // Elements may have been handled during the very call that returns false.
        return !done_;
    }
    // The whole part.
    bool FeedAll(TFault &fault) {
        // The fault decides the result, so it must be empty when passed in.
        while (Feed(fault)) {
        }
        return fault.What.empty();
    }

private:
    // All events pass through here. The first test drops those expat may still deliver after being
    // stopped; the second stops it as soon as the handler has found a fault.
    template <class F>
    void Call(F f) {
        if (handler_.Fault.empty())
            f(handler_);
        if (!handler_.Fault.empty())
            XML_StopParser(parser_, XML_FALSE);
    }

    TPart &part_;
    TXmlHandler &handler_;
    XML_Parser parser_;
    // Parts are parsed 64 KiB at a time. The buffer lies inside the object, so a local TXmlStream
    // takes that much of the stack.
    std::array<char, 1 << 16> buffer_;
    bool done_ = false;
};

bool ParsePart(const TZip &zip, const std::string &name, TXmlHandler &handler, TFault &fault) {
    // Declared before the stream, which refers to it and so has to be destroyed first.
    TPart part;
    if (!part.Open(zip, name, fault))
        return false;
    TXmlStream stream(part, handler);
    return stream.FeedAll(fault);
}

// The text of a part, small ones only (ODF's mimetype).
std::string SmallPart(const TZip &zip, const std::string &name) {
    // One read of at most 128 bytes. A part that is missing or cannot be read gives an empty text
    // and its fault is dropped, since an .xlsx file usually has no mimetype at all.
    TPart part;
    TFault fault;
    std::string text(128, '\0');
    if (!part.Open(zip, name, fault))
        return {};
    const std::ptrdiff_t n = part.Read(text.data(), text.size(), fault);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

// --- Office Open XML -----------------------------------------------------------------------

struct TRelationship {
    // Type is a URI of which OfType compares the end; Id is what a sheet's entry in the workbook
    // refers to.
    std::string Id, Type, Target; // Target: the part's name in the zip
};

// A relationship's target, relative to the folder of the part whose relationships name it.
std::string PartName(std::string_view folder, std::string_view target) {
    // A leading slash means the root of the zip; otherwise the folder, which ends in a slash or is
    // empty, goes in front. From "xl/", the target "../xl/./worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml".
    std::string path =
        target.starts_with('/') ? std::string(target.substr(1)) : std::string(folder) + std::string(target);
    std::vector<std::string> parts;
    for (std::size_t from = 0; from <= path.size();) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string part = path.substr(from, slash - from);
        if (part == "..") {
            // A ".." above the root is ignored, so the name stays one inside the zip.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        // The last piece ends at path.size(), which puts from one beyond it and ends the loop; an
        // empty path takes one turn and adds nothing.
        from = slash + 1;
    }
    std::string name;
    for (const std::string &part : parts)
        name += (name.empty() ? "" : "/") + part;
    return name;
}

// Gathers a part's relationships with their targets already turned into names in the zip, ready
// for TZip::Find.
class TRelationshipsHandler : public TXmlHandler {
public:
    explicit TRelationshipsHandler(std::string folder) : folder_(std::move(folder)) {}
    void Start(const char *name, const char **attributes) override {
        if (Local(name) != "Relationship")
            return;
        const char *id = Attribute(attributes, "Id"), *type = Attribute(attributes, "Type"),
                   *target = Attribute(attributes, "Target"), *mode = Attribute(attributes, "TargetMode");
        // An external target is an address outside the zip and no part of it. An entry that lacks
        // one of its three attributes is passed over, and a sheet that needed it is told as having
        // no part.
        if (id && type && target && !(mode && std::string_view(mode) == "External"))
            Found.push_back({id, type, PartName(folder_, target)});
    }
    void End(const char *) override {}
    std::vector<TRelationship> Found;

private:
    std::string folder_;
};

// The relationships of a part ("xl/workbook.xml" has "xl/_rels/workbook.xml.rels"); none when it has no such part.
bool Relationships(const TZip &zip, const std::string &part, std::vector<TRelationship> &found, TFault &fault) {
    // The empty name stands for the package itself: folder and file are both empty, and the result
    // is "_rels/.rels", where the search for the main document begins.
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string rels = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    // Having no relationships is no fault; found stays as the caller passed it.
    if (!zip.Find(rels))
        return true;
    TRelationshipsHandler handler(folder);
    if (!ParsePart(zip, rels, handler, fault))
        return false;
    found = std::move(handler.Found);
    return true;
}

// The first relationship whose type ends so, since the URIs begin differently in the two forms of
// the format. The pointer goes into the vector, which must not change while it is used.
const TRelationship *OfType(const std::vector<TRelationship> &relationships, std::string_view suffix) {
    for (const TRelationship &r : relationships)
        if (std::string_view(r.Type).ends_with(suffix))
            return &r;
    return nullptr;
}

// Id is the relationship that leads to the sheet's part, not the sheet's own number.
struct TSheetEntry {
    std::string Name, Id;
};

// Takes from the workbook part what the sheet's reader needs: the sheets in the order written, of
// which the first is the default, and the date system. IsWorkbook stays false for the main part of
// another Office document, whose root element has another name.
class TWorkbookHandler : public TXmlHandler {
public:
    void Start(const char *name, const char **attributes) override {
        const std::string_view local = Local(name);
        if (local == "workbook")
            IsWorkbook = true;
        else if (local == "workbookPr") {
            const char *v = Attribute(attributes, "date1904");
            // XML's boolean may be written as a digit or a word; a missing attribute means the
            // 1900 system.
            System1904 = v && (std::string_view(v) == "1" || std::string_view(v) == "true");
        } else if (local == "sheet") {
            const char *n = Attribute(attributes, "name"), *id = Attribute(attributes, "id", "relationships");
            if (n && id)
                Sheets.push_back({n, id});
        }
    }
    void End(const char *) override {}
    bool IsWorkbook = false, System1904 = false;
    std::vector<TSheetEntry> Sheets;
};

// Resolves a cell's style in two steps: the cell's s is a position among the xf elements of
// cellXfs, and the numFmtId there names a custom or a built-in format. A cell with s="3" whose
// fourth xf has numFmtId 14 is therefore a date.
class TStylesHandler : public TXmlHandler {
public:
    void Start(const char *name, const char **attributes) override {
        const std::string_view local = Local(name);
        if (local == "numFmt") {
            const char *id = Attribute(attributes, "numFmtId"), *code = Attribute(attributes, "formatCode");
            int n = 0;
            if (id && code && std::from_chars(id, id + std::strlen(id), n).ec == std::errc())
                custom_[n] = FormatKind(code);
        } else if (local == "cellXfs") {
            // The part has xf elements in other lists too; counting those would shift the
            // positions that cells refer to.
            inCellXfs_ = true;
        } else if (local == "xf" && inCellXfs_) {
            const char *id = Attribute(attributes, "numFmtId");
            int n = 0;
            if (id)
                std::from_chars(id, id + std::strlen(id), n);
            // Pushed even when the id is missing or unreadable, then as 0, a plain number, so that
            // later styles keep their positions.
            formats_.push_back(n);
        }
    }
    void End(const char *name) override {
        if (Local(name) == "cellXfs")
            inCellXfs_ = false;
    }
    // What each cell style shows its numbers as.
    std::vector<TFormatKind> Kinds() const {
        // Looked up only now, after the whole part, so the order of formats and styles in it does
        // not matter. A format the file defines goes before the built-in one of the same id.
        std::vector<TFormatKind> kinds;
        for (const int id : formats_) {
            const auto custom = custom_.find(id);
            kinds.push_back(custom != custom_.end() ? custom->second : BuiltInFormatKind(id));
        }
        return kinds;
    }

private:
    std::map<int, TFormatKind> custom_;
    std::vector<int> formats_;
    bool inCellXfs_ = false;
};

// A string item's text: its runs' (<r><t>), or its one <t>; never its phonetic reading (<rPh>).
class TStringText {
public:
    // Counts the depth of phonetic runs, so a text element inside one never switches the gathering
    // on. Names other than these two change nothing, which is how runs of rich text join into one
    // string.
    void Start(std::string_view local) {
        if (local == "rPh")
            ++phonetic_;
        else if (local == "t" && phonetic_ == 0)
            inText_ = true;
    }
    void End(std::string_view local) {
        if (local == "rPh")
            --phonetic_;
        else if (local == "t")
            inText_ = false;
    }
    void Text(std::string_view text) {
        if (inText_)
            Value += text;
    }
    std::string Take() {
        // Escapes are decoded over the joined text, because the parser may deliver "_x000D_" in
        // two pieces. The clear that follows is needed since a string that was moved from may hold
        // anything.
        std::string value = DecodeOoxmlEscapes(std::move(Value));
        Value.clear();
        return value;
    }
    std::string Value;

private:
    int phonetic_ = 0;
    bool inText_ = false;
};

// Builds the table that cells of type "s" refer to by position from 0. Empty items are kept, or
// each number after them would point at the wrong string.
class TSharedStringsHandler : public TXmlHandler {
public:
    void Start(const char *name, const char **) override {
        const std::string_view local = Local(name);
        if (local == "si")
            inItem_ = true;
        else if (inItem_)
            text_.Start(local);
    }
    void End(const char *name) override {
        const std::string_view local = Local(name);
        if (local == "si") {
            inItem_ = false;
            Strings.push_back(text_.Take());
            // The string object itself is counted besides its text, so a great many empty or tiny
            // items reach the limit as well.
            bytes_ += Strings.back().size() + sizeof(std::string);
            if (bytes_ > kMaxSharedStringBytes)
                Fault = lang::Tr("more shared text than 256 MiB");
        } else if (inItem_) {
            text_.End(local);
        }
    }
    void Text(std::string_view text) override {
        if (inItem_)
            text_.Text(text);
    }
    std::vector<std::string> Strings;

private:
    TStringText text_;
    bool inItem_ = false;
    std::uint64_t bytes_ = 0;
};

// "BC12": column 55 from 1 and row 12; nothing for other text.
std::optional<std::pair<std::size_t, std::int64_t>> CellReference(std::string_view r) {
    // The letters are digits to base 26 from 1 to 26: B is 2, then C makes 2 * 26 + 3 = 55. The
    // loop ends once the column is beyond the limit, so a long run of letters cannot overflow it.
    std::size_t column = 0, i = 0;
    for (; i < r.size() && r[i] >= 'A' && r[i] <= 'Z' && column <= kMaxColumns; ++i)
        column = column * 26 + static_cast<std::size_t>(r[i] - 'A' + 1);
    // Letters without digits, or a number too long to fit, come back with row 0, so the caller has
    // to compare the row with the one it is in.
    std::int64_t row = 0;
    if (column == 0 || column > kMaxColumns ||
        std::from_chars(r.data() + i, r.data() + r.size(), row).ptr != r.data() + r.size())
        return std::nullopt;
    return std::pair(column, row);
}

// A sheet read as its part is unpacked: rows go to a queue as the parser finds them, a
// chunk's worth at a time, each with the count of rows it stands for (ODF repeats rows).
class TStreamedSheet : public TSheetReader, protected TXmlHandler {
public:
    // Parses on only while nothing is queued. Rows found in the same chunk before a fault are
    // still handed out; false comes after them, and error_ then tells a fault from the sheet's
    // end.
    bool Next(TRow &row) override {
        while (queue_.empty() && error_.What.empty())
            if (!stream_->Feed(error_) && queue_.empty())
                break;
        if (queue_.empty())
            return false;
        TQueued &next = queue_.front();
        // A repeated row is copied for each turn but the last, which moves it out. Number 5 with
        // Count 3 gives rows 5, 6 and 7.
        if (--next.Count == 0) {
            row = std::move(next.Row);
            queue_.pop_front();
        } else {
            row = next.Row;
            ++next.Row.Number;
        }
        return true;
    }

protected:
    // Count has to be at least 1: Next lowers it before comparing it with 0.
    struct TQueued {
        TRow Row;
        std::int64_t Count = 1;
    };
    explicit TStreamedSheet(std::string bytes) : bytes_(std::move(bytes)) {}
    // Opens the zip of the bytes and starts on its part.
    bool Stream(const std::string &part, TFault &fault) {
        if (!zip_.Open(bytes_, fault))
            return false;
        const TZip &zip = zip_;
        if (!part_.Open(zip, part, fault))
            return false;
        // The stream keeps references to part_ and to this object, so a reader has to stay where
        // it was made; it is handed on by unique_ptr.
        stream_ = std::make_unique<TXmlStream>(part_, static_cast<TXmlHandler &>(*this));
        return true;
    }
    // In the order they need each other: the zip reads the bytes in place, the part is the
    // zip's, the stream the part's.
    std::string bytes_;
    TZip zip_;
    TPart part_;
    std::unique_ptr<TXmlStream> stream_;
    std::deque<TQueued> queue_;
};

// Follows a worksheet part through sheetData, row, c and then v or is. Start notes a cell's type
// and style, Text gathers its content, and the end of c makes the cell, when all of it is known.
// The end of row queues the row. strings_ and kinds_ must be complete from the start, since cells
// hold only positions in them.
class TXlsxSheet : public TStreamedSheet {
public:
    TXlsxSheet(std::string name, std::string bytes, std::vector<std::string> strings, std::vector<TFormatKind> kinds,
               bool system1904)
        : TStreamedSheet(std::move(bytes)), strings_(std::move(strings)), kinds_(std::move(kinds)),
          system1904_(system1904) {
        SetName(std::move(name));
    }
    bool Begin(const std::string &part, TFault &fault) { return Stream(part, fault); }

private:
    void Start(const char *name, const char **attributes) override {
        const std::string_view local = Local(name);
        if (local == "sheetData") {
            // Elements outside sheetData are ignored, so those of the same names elsewhere in the
            // part cannot be taken for rows or cells.
            inData_ = true;
        } else if (!inData_) {
        } else if (local == "row") {
            const char *r = Attribute(attributes, "r");
            // The number may be left out and then follows the row before. A written one must be
            // larger than the last, so row numbers only grow; gaps are allowed, and the rows
            // missing there are not delivered.
            std::int64_t number = row_.Number + 1;
            if (r &&
                (std::from_chars(r, r + std::strlen(r), number).ptr != r + std::strlen(r) || number <= row_.Number))
                // TRANSLATORS: the row number the file writes, then the number of the row before it.
                Fault = lang::Format(lang::Tr("a row numbered %s after row %d"), Quoted(r), row_.Number);
            if (number > kMaxRows)
                Fault = lang::Format(lang::Tr("a row after row %d"), kMaxRows);
            // A fault does not leave the method. The rest of the call still runs, and the parser
            // is stopped when it returns.
            row_.Number = number;
            row_.Cells.clear();
        } else if (local == "c") {
            const char *r = Attribute(attributes, "r");
            // Without a reference the cell follows the last one. With one, a column already filled
            // is a fault, which catches both duplicates and cells in the wrong order.
            std::size_t column = row_.Cells.size() + 1;
            if (r) {
                const auto at = CellReference(r);
                if (!at || at->second != row_.Number || at->first <= row_.Cells.size())
                    // TRANSLATORS: a cell by the reference the file writes, 'B7', then its row's number.
                    Fault = lang::Format(lang::Tr("a cell %s out of its place in row %d"), Quoted(r), row_.Number);
                else
                    column = at->first;
            }
            if (column > kMaxColumns)
                Fault = lang::Format(lang::Tr("a cell after column %d"), kMaxColumns);
            // Columns the file skips become empty cells: with only A4 read, C4 resizes to 2 and is
            // itself added at its end. The size is bounded even after a fault, as column is then
            // at most one past the cells there are.
            row_.Cells.resize(column - 1);
            const char *t = Attribute(attributes, "t"), *s = Attribute(attributes, "s");
            // A cell without a type is a number, the format's default.
            type_ = t ? t : "n";
            style_ = 0;
            // An unreadable style leaves 0, the first one.
            if (s)
                std::from_chars(s, s + std::strlen(s), style_);
            // A cell may have neither v nor is, so what the last cell left behind must go before
            // this one begins.
            value_.clear();
            text_.Value.clear();
            inValue_ = inInline_ = false;
        } else if (local == "v") {
            inValue_ = true;
        } else if (local == "is") {
            inInline_ = true;
        } else if (inInline_) {
            text_.Start(local);
        }
    }
    void End(const char *name) override {
        const std::string_view local = Local(name);
        if (local == "sheetData") {
            inData_ = false;
        } else if (!inData_) {
        } else if (local == "row") {
            // Cells that only carry a style come out empty; trailing ones are dropped and a row of
            // nothing else is not queued. Its number still counts, since row_ keeps it for the
            // next row.
            while (!row_.Cells.empty() && row_.Cells.back().Kind == TCellKind::Empty)
                row_.Cells.pop_back();
            if (!row_.Cells.empty())
                queue_.push_back({row_, 1});
        } else if (local == "c") {
            row_.Cells.push_back(Cell());
        } else if (local == "v") {
            inValue_ = false;
        } else if (local == "is") {
            inInline_ = false;
        } else if (inInline_) {
            text_.End(local);
        }
    }
    void Text(std::string_view text) override {
        // Text between the elements, such as line breaks and indents, matches neither state and is
        // dropped.
        if (inValue_)
            value_ += text;
        else if (inInline_)
            text_.Text(text);
    }

    // Makes a cell of what was gathered between the start and end of c. A value that does not fit
    // its type sets Fault and gives an empty cell, which is not delivered, as the parser stops
    // before the row ends.
    TCell Cell() {
        // Comes before the test for an empty value, as the text of an inline string is in text_
        // and value_ is then empty.
        if (type_ == "inlineStr") {
            std::string text = text_.Take();
            return {text.empty() ? TCellKind::Empty : TCellKind::Text, std::move(text)};
        }
        if (value_.empty())
            return {};
        // The value is a position in the shared strings, and the whole of it must be a number
        // below their count. An empty shared string counts as an empty cell.
        if (type_ == "s") {
            std::size_t index = 0;
            if (std::from_chars(value_.data(), value_.data() + value_.size(), index).ptr !=
                    value_.data() + value_.size() ||
                index >= strings_.size()) {
                // TRANSLATORS: the shared string's number as the cell writes it.
                Fault = lang::Format(lang::Tr("a shared string %s that is not there"), Quoted(value_));
                return {};
            }
            return {strings_[index].empty() ? TCellKind::Empty : TCellKind::Text, strings_[index]};
        }
        if (type_ == "str")
            return {TCellKind::Text, DecodeOoxmlEscapes(value_)};
        if (type_ == "e")
            return {TCellKind::Error, value_};
        if (type_ == "b")
            return {TCellKind::Boolean, value_ == "1" || value_ == "true" ? "TRUE" : "FALSE"};
        if (type_ == "d") {
            // An ISO 8601 date and time, as the strict form writes dates.
            if (std::optional<std::string> date = IsoDatePart(value_))
                return {TCellKind::Date, std::move(*date)};
            // TRANSLATORS: what a date cell holds, which is no date.
            Fault = lang::Format(lang::Tr("a date cell %s"), Quoted(value_));
            return {};
        }
        // Reached by type "n" and by a type not named above, so an unknown type has to hold a
        // number to pass.
        const std::optional<double> number = ParseNumber(value_);
        if (!number) {
            // TRANSLATORS: what a number cell holds, which is no number.
            Fault = lang::Format(lang::Tr("a number cell %s"), Quoted(value_));
            return {};
        }
        // A style beyond the table, or a workbook without a styles part, makes a plain number.
        const TFormatKind kind = style_ < kinds_.size() ? kinds_[style_] : TFormatKind::Number;
        if (kind == TFormatKind::Date)
            return DateCell(*number, system1904_);
        // A negative time stays a number, as TimeText can only split seconds from 0 up.
        if (kind == TFormatKind::Time && *number >= 0)
            return {TCellKind::Time, TimeText(*number)};
        return {TCellKind::Number, NumberText(*number)};
    }

    std::vector<std::string> strings_;
    std::vector<TFormatKind> kinds_;
    bool system1904_;
    bool inData_ = false, inValue_ = false, inInline_ = false;
    // Carries the last row's number from one row to the next; only the cells are cleared.
    TRow row_;
    std::string type_, value_;
    std::size_t style_ = 0;
    TStringText text_;
};

std::string SheetList(const std::vector<std::string> &names) {
    std::vector<std::string> quoted;
    for (const std::string &name : names)
        quoted.push_back(Quoted(name));
    return lang::JoinList(quoted);
}

// The sheet of that name, or the first.
std::optional<std::size_t> ChooseSheet(const std::vector<std::string> &names, const std::optional<std::string> &sheet,
                                       TFault &fault) {
    // Names must match exactly, case included, and the first of two equal ones is taken.
    // TOdsSheet::Begin calls this just for its fault, once it knows that no sheet fits.
    if (names.empty()) {
        fault = {lang::Tr("has no sheet"), lang::Tr("add one with the herd, or save the herd's sheet as CSV (UTF-8)")};
        return std::nullopt;
    }
    if (!sheet)
        return 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == *sheet)
            return i;
    fault = {lang::Format(lang::Tr("has no sheet %s"), Quoted(*sheet)),
             lang::Format(lang::Tr("its sheets are %s; name one with --sheet NAME"), SheetList(names))};
    return std::nullopt;
}

// zip: of bytes, which go to the sheet reader.
std::unique_ptr<TSheetReader> OpenXlsx(std::string &bytes, const TZip &zip, const std::string &workbookPart,
                                       const std::optional<std::string> &name, TFault &fault) {
    // The order is forced by the references: the workbook names the sheets and their ids, the
    // relationships turn an id into a part, and the strings and styles must be read in full before
    // the first cell. The sheet itself is only begun here; its rows are parsed in Next.
    TWorkbookHandler workbook;
    if (!ParsePart(zip, workbookPart, workbook, fault))
        return nullptr;
    if (!workbook.IsWorkbook) {
        fault = {lang::Tr("is an Office document but not a spreadsheet workbook"),
                 lang::Tr("save the herd's sheet as .xlsx or CSV")};
        return nullptr;
    }
    std::vector<TRelationship> relationships;
    if (!Relationships(zip, workbookPart, relationships, fault))
        return nullptr;
    std::vector<std::string> names;
    for (const TSheetEntry &entry : workbook.Sheets)
        names.push_back(entry.Name);
    const std::optional<std::size_t> chosen = ChooseSheet(names, name, fault);
    if (!chosen)
        return nullptr;
    const TSheetEntry &entry = workbook.Sheets[*chosen];
    // The sheet's entry holds only a relationship's id. An external target was left out of the
    // list, so it ends up here as a sheet without a part.
    const auto target = std::find_if(relationships.begin(), relationships.end(),
                                     [&](const TRelationship &r) { return r.Id == entry.Id; });
    if (target == relationships.end()) {
        fault = {lang::Format(lang::Tr("is damaged (the sheet %s has no part)"), Quoted(entry.Name)), DamagedFix()};
        return nullptr;
    }
    // Chart and dialog sheets stand in the same list as worksheets; the type of the relationship
    // is what tells them apart.
    if (!std::string_view(target->Type).ends_with("/worksheet")) {
        fault = {lang::Format(lang::Tr("has no cells in %s, a chart or dialog sheet"), Quoted(entry.Name)),
                 lang::Format(lang::Tr("its sheets are %s; name the herd's with --sheet NAME"), SheetList(names))};
        return nullptr;
    }
    std::vector<std::string> strings;
    // Both this part and the styles are optional: without them the tables stay empty, and a cell
    // that refers to a shared string is a fault.
    if (const TRelationship *shared = OfType(relationships, "/sharedStrings")) {
        TSharedStringsHandler handler;
        if (!ParsePart(zip, shared->Target, handler, fault))
            return nullptr;
        strings = std::move(handler.Strings);
    }
    std::vector<TFormatKind> kinds;
    if (const TRelationship *styles = OfType(relationships, "/styles")) {
        TStylesHandler handler;
        if (!ParsePart(zip, styles->Target, handler, fault))
            return nullptr;
        kinds = handler.Kinds();
    }
    // Moving the bytes takes them from under zip, so no part may be read through it after this
    // line.
    auto reader = std::make_unique<TXlsxSheet>(entry.Name, std::move(bytes), std::move(strings), std::move(kinds),
                                               workbook.System1904);
    // The zip reads the bytes in place: opened again where they now are.
    if (!reader->Begin(target->Target, fault))
        return nullptr;
    return reader;
}

// --- OpenDocument ----------------------------------------------------------------------------

constexpr std::string_view kTableNs = "opendocument:xmlns:table:1.0";
constexpr std::string_view kOfficeNs = "opendocument:xmlns:office:1.0";
constexpr std::string_view kTextNs = "opendocument:xmlns:text:1.0";

// Reads content.xml, which holds all sheets one after another: the names are gathered on the way,
// and rows are built only inside the chosen one. Rows and cells come with repeat counts; repeated
// rows stay one queue entry, repeated cells are written out. After the sheet's end Next still
// parses the rest of the part, so damage further on is told too.
class TOdsSheet : public TStreamedSheet {
public:
    TOdsSheet(std::string bytes, std::optional<std::string> sheet)
        : TStreamedSheet(std::move(bytes)), wanted_(std::move(sheet)) {}

    // Reads on to the sheet's start, so that a missing one is told before any row.
    bool Begin(TFault &fault) {
        if (!Stream("content.xml", fault))
            return false;
        // The chunk that holds the sheet's start may hold rows as well; they wait in the queue for
        // Next.
        while (!selected_ && stream_->Feed(fault)) {
        }
        if (!fault.What.empty())
            return false;
        if (!selected_)
            ChooseSheet(names_, wanted_, fault); // none there: the fault says so
        return selected_;
    }

private:
    // A repeat count, at most one past the sheet's bounds so that sums of them stay small.
    static std::int64_t Repeat(const char **attributes, std::string_view local) {
        const char *v = Attribute(attributes, local, kTableNs);
        // A missing or unreadable count stays 1, and the clamp below keeps it from falling under
        // 1, which TQueued relies on.
        std::int64_t n = 1;
        if (v)
            std::from_chars(v, v + std::strlen(v), n);
        return std::clamp<std::int64_t>(n, 1, kMaxRows + 1);
    }

    void Start(const char *name, const char **attributes) override {
        const std::string_view local = Local(name), ns = Namespace(name);
        if (ns.ends_with(kTableNs) && local == "table") {
            // Tables can be nested inside a cell; only those at depth 1 are sheets, and the depth
            // also keeps a nested table's rows out of the sheet's.
            ++tableDepth_;
            if (tableDepth_ == 1) {
                const char *n = Attribute(attributes, "name", kTableNs);
                names_.emplace_back(n ? n : "");
                // With no name wanted the first sheet is taken; selected_ keeps a later sheet of
                // the same name from being read as well.
                inSheet_ = !selected_ && (!wanted_ || names_.back() == *wanted_);
                if (inSheet_) {
                    selected_ = true;
                    SetName(names_.back());
                }
            }
            return;
        }
        if (!inSheet_ || tableDepth_ != 1)
            return;
        if (ns.ends_with(kTableNs) && local == "table-row") {
            // The counts for the row are kept until its end tag, where Start's attributes are no
            // longer at hand. Pending empty cells belong to one row and start again from 0.
            rowRepeat_ = Repeat(attributes, "number-rows-repeated");
            row_.Cells.clear();
            emptyCells_ = 0;
        } else if (ns.ends_with(kTableNs) && (local == "table-cell" || local == "covered-table-cell")) {
            // Cells covered by a merged one are read like others, because they take up columns
            // that later cells are counted from.
            inCell_ = true;
            cellRepeat_ = Repeat(attributes, "number-columns-repeated");
            const char *type = Attribute(attributes, "value-type", kOfficeNs);
            type_ = type ? type : "";
            const auto attribute = [&](std::string_view n) {
                const char *v = Attribute(attributes, n, kOfficeNs);
                return std::string(v ? v : "");
            };
            // The attribute that holds the value depends on the type. Numbers, percentages and
            // amounts of money all use "value".
            value_ = type_ == "date"      ? attribute("date-value")
                     : type_ == "boolean" ? attribute("boolean-value")
                     : type_ == "string"  ? attribute("string-value")
                                          : attribute("value");
            // Whether the attribute is there is kept apart from its text, since an empty
            // string-value is still a text and goes before the paragraphs.
            hasStringValue_ = type_ == "string" && Attribute(attributes, "string-value", kOfficeNs);
            text_.clear();
            paragraphs_ = inParagraph_ = 0;
        } else if (inCell_ && ns.ends_with(kOfficeNs) && local == "annotation") {
            // One depth for comments and notes: while it is above 0, their paragraphs are left out
            // of the cell's text.
            ++annotation_;
        } else if (inCell_ && annotation_ == 0 && ns.ends_with(kTextNs)) {
            if (local == "p" || local == "h") {
                // Paragraphs are joined by a line break, put before each but the first: "a" and
                // "b" give two lines with none after them.
                if (paragraphs_++ > 0)
                    text_ += '\n';
                ++inParagraph_;
            } else if (local == "s") {
                // OpenDocument writes a run of spaces as an element with a count. The count is
                // held between 1 and 65536, so that a file cannot ask for an enormous text with a
                // few characters.
                const char *c = Attribute(attributes, "c", kTextNs);
                int n = 1;
                if (c)
                    std::from_chars(c, c + std::strlen(c), n);
                text_.append(static_cast<std::size_t>(std::clamp(n, 1, 1 << 16)), ' ');
            } else if (local == "tab") {
                text_ += '\t';
            } else if (local == "line-break") {
                text_ += '\n';
            } else if (local == "note") {
                ++annotation_;
            }
        }
    }
    void End(const char *name) override {
        const std::string_view local = Local(name), ns = Namespace(name);
        if (ns.ends_with(kTableNs) && local == "table") {
            if (--tableDepth_ == 0)
                inSheet_ = false;
            return;
        }
        if (!inSheet_ || tableDepth_ != 1)
            return;
        if (ns.ends_with(kTableNs) && local == "table-row") {
            // An empty row is not queued and only moves the numbering on, however often it is
            // repeated; the blank rows that fill a sheet to its end therefore cost nothing and are
            // no fault.
            if (!row_.Cells.empty()) {
                if (number_ + rowRepeat_ > kMaxRows) {
                    Fault = lang::Format(lang::Tr("a row after row %d"), kMaxRows);
                    return;
                }
                // number_ is the count of rows before this one. With 4 of them and a repeat of 3,
                // the entry starts at row 5 with Count 3, and number_ becomes 7.
                row_.Number = number_ + 1;
                queue_.push_back({row_, rowRepeat_});
            }
            // Held at one past the limit, so that any number of repeated empty rows cannot
            // overflow the sum, while a filled row after them is still a fault.
            number_ = std::min(number_ + rowRepeat_, kMaxRows + 1);
        } else if (ns.ends_with(kTableNs) && (local == "table-cell" || local == "covered-table-cell")) {
            inCell_ = false;
            TCell cell = Cell();
            // Empty cells count only once a cell with something follows them: a row's end repeats them by thousands.
            if (cell.Kind == TCellKind::Empty) {
                emptyCells_ = std::min<std::int64_t>(emptyCells_ + cellRepeat_, kMaxColumns + 1);
                return;
            }
            // Tested before the row grows, so a huge repeat count is refused without first taking
            // the memory for it.
            if (row_.Cells.size() +
                    static_cast<std::size_t>(std::min<std::int64_t>(emptyCells_ + cellRepeat_, kMaxColumns + 1)) >
                kMaxColumns) {
                Fault = lang::Format(lang::Tr("a cell after column %d"), kMaxColumns);
                return;
            }
            // The empty cells held back are put in now that a filled one follows. After one filled
            // cell, two empty ones and a cell repeated twice make five cells in all.
            row_.Cells.resize(row_.Cells.size() + static_cast<std::size_t>(emptyCells_));
            emptyCells_ = 0;
            for (std::int64_t i = 0; i < cellRepeat_; ++i)
                row_.Cells.push_back(cell);
        } else if (inCell_ &&
                   ((ns.ends_with(kOfficeNs) && local == "annotation") || (ns.ends_with(kTextNs) && local == "note"))) {
            --annotation_;
        } else if (inCell_ && annotation_ == 0 && ns.ends_with(kTextNs) && (local == "p" || local == "h")) {
            --inParagraph_;
        }
    }
    void Text(std::string_view text) override {
        // Only text inside a paragraph counts; the line breaks and indents between elements are
        // the file's layout.
        if (inCell_ && annotation_ == 0 && inParagraph_ > 0)
            text_ += text;
    }

    // A cell without a type takes its paragraphs' text, and with none it is empty. The text shown
    // is also what a time gives, and what remains when a number's value cannot be read.
    TCell Cell() {
        if (type_.empty() || type_ == "string")
            return {hasStringValue_ || !text_.empty() ? TCellKind::Text : TCellKind::Empty,
                    hasStringValue_ ? value_ : text_};
        if (type_ == "date") {
            if (std::optional<std::string> date = IsoDatePart(value_))
                return {TCellKind::Date, std::move(*date)};
            // TRANSLATORS: what a date cell holds, which is no date.
            Fault = lang::Format(lang::Tr("a date cell %s"), Quoted(value_));
            return {};
        }
        if (type_ == "boolean")
            return {TCellKind::Boolean, value_ == "true" || value_ == "1" ? "TRUE" : "FALSE"};
        if (type_ == "time")
            return {TCellKind::Time, text_};
        // The number comes from the attribute and not from the text shown, so it keeps its full
        // precision and owes nothing to the cell's format.
        if (const std::optional<double> number = ParseNumber(value_))
            return {TCellKind::Number, NumberText(*number)};
        return {text_.empty() ? TCellKind::Empty : TCellKind::Text, text_};
    }

    // No value means the first sheet.
    std::optional<std::string> wanted_;
    std::vector<std::string> names_;
    bool selected_ = false, inSheet_ = false, inCell_ = false, hasStringValue_ = false;
    int tableDepth_ = 0, annotation_ = 0, paragraphs_ = 0, inParagraph_ = 0;
    // number_ counts the rows passed so far, repeats included; emptyCells_ counts those since the
    // row's last filled cell, not yet in row_.
    std::int64_t number_ = 0, rowRepeat_ = 1, cellRepeat_ = 1, emptyCells_ = 0;
    TRow row_;
    std::string type_, value_, text_;
};

// The entries of an OLE compound file's directory, for a name: 128 bytes each, in sectors
// after the 512-byte header; an encrypted Office file holds "EncryptedPackage".
bool CompoundHolds(std::string_view bytes, std::u16string_view name) {
    // Names in the directory are UTF-16 with the low byte first, so the name is brought into that
    // form to be compared as bytes.
    std::string utf16;
    for (const char16_t c : name) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    // The entry states its name's length in bytes with the closing null: 34 for the 16 letters of
    // "EncryptedPackage". Comparing it keeps out longer names that begin the same way.
    const std::size_t length = (name.size() + 1) * 2;
    // Goes through all of the file in steps of an entry instead of following the chain of
    // directory sectors. Sectors begin at multiples of 512, so the entries lie on these steps
    // wherever the directory is.
    for (std::size_t at = 512; at + 128 <= bytes.size(); at += 128)
        if (bytes.compare(at, utf16.size(), utf16) == 0 && static_cast<unsigned char>(bytes[at + 64]) == length &&
            bytes[at + 65] == 0)
            return true;
    return false;
}

} // namespace

// Looks only at the first bytes, eight at most, so the start of a file is enough. A head too short
// for a signature is Other.
TContainer ContainerOf(std::string_view head) {
    if (head.starts_with(std::string_view("PK\x03\x04", 4)))
        return TContainer::Zip;
    if (head.starts_with(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return TContainer::Compound;
    return TContainer::Other;
}

std::optional<std::int64_t> SerialDay(double serial, bool system1904) {
    // The upper bound also keeps the product below within what llround can return; NaN and the
    // infinities are refused first.
    if (!std::isfinite(serial) || serial < 0 || serial > 3e6)
        return std::nullopt;
    // Rounded to a millisecond before the division drops the time of day: 45931.5 is day 45931,
    // while a serial a hair below 45932, left by inexact arithmetic, counts as 45932 and not as
    // the day before.
    const auto day = static_cast<std::int64_t>(std::llround(serial * 86400000.0) / 86400000);
    // Day 0 of this system is 1904-01-01 itself, and it has no missing day to step around.
    if (system1904)
        return *core::DayNumber(1904, 1, 1) + day;
    // Day 0 stands for no date in this system, and day 60 is its 1900-02-29, which the calendar
    // does not have.
    if (day < 1 || day == 60)
        return std::nullopt;
    // The day that never was shifts the starting point: day 59 from 1899-12-31 is 1900-02-28, and
    // day 61 from 1899-12-30 is 1900-03-01, the day right after it.
    return *core::DayNumber(1899, 12, day < 60 ? 31 : 30) + day;
}

// Built-in formats are known by their number alone, as files need not write out their codes.
// Number 22 shows a date with a time and counts as a date.
TFormatKind BuiltInFormatKind(int id) {
    if ((id >= 14 && id <= 17) || id == 22)
        return TFormatKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return TFormatKind::Time;
    return TFormatKind::Number;
}

// Looks for the letters of dates and times outside quotes, escapes and brackets. "yyyy-mm-dd" is a
// date, "h:mm" a time, "mmm" a date, and "dd/mm/yyyy hh:mm" a date, since a day or year outweighs
// the hours.
TFormatKind FormatKind(std::string_view code) {
    bool date = false, hours = false, seconds = false, months = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';')
            break; // the first section, for numbers of zero and more
        if (c == '"') {
            // Jumps to the closing quote, so the letters in a unit such as "days" do not count. A
            // quote left open takes the rest of the code.
            i = std::min(code.find('"', i + 1), code.size());
        } else if (c == '\\' || c == '_' || c == '*') {
            // Each of these uses up the character after it, as a literal, a width or a filler, so
            // that one is no format letter.
            ++i;
        } else if (c == '[') {
            const std::size_t end = std::min(code.find(']', i), code.size());
            const std::string_view inside = code.substr(i + 1, end - i - 1);
            // [h], [mm], [ss]: elapsed time; colours, conditions and locales say nothing.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                hours = true;
            // The bracket is skipped whole whatever it holds; otherwise the "d" of [Red] would
            // make a day.
            i = end;
        } else if ((c == 'G' || c == 'g') && EqualsIgnoringAsciiCase(code.substr(i, 7), "general")) {
            i += 6;
        } else if (c == 'y' || c == 'Y' || c == 'd' || c == 'D') {
            date = true;
        } else if (c == 'm' || c == 'M') {
            months = true;
        } else if (c == 'h' || c == 'H') {
            hours = true;
        } else if (c == 's' || c == 'S') {
            seconds = true;
        }
    }
    // "m" is a month beside no hour or second, else a minute.
    if (date || (months && !hours && !seconds))
        return TFormatKind::Date;
    if (hours || seconds)
        return TFormatKind::Time;
    return TFormatKind::Number;
}

// Looks at the container first, so that refusing an old or foreign file needs no libzip. The
// reader returned owns the bytes, and its first rows may already be parsed; each nullptr comes
// with a fault.
std::unique_ptr<TSheetReader> TSheetReader::Open(std::string bytes, const std::optional<std::string> &sheet,
                                                 TFault &fault) {
    switch (ContainerOf(bytes)) {
    case TContainer::Compound:
        // Office wraps an encrypted .xlsx in a compound file, the container old workbooks use as
        // well, so the entry's name decides which advice is given.
        if (CompoundHolds(bytes, u"EncryptedPackage"))
            fault = {lang::Tr("is protected by a password"),
                     lang::Tr("save a copy without the password (or as CSV UTF-8) in the spreadsheet program and read "
                              "that")};
        else
            fault = {lang::Tr("is an Excel 97-2003 workbook (.xls) or another OLE file, which is not read"),
                     lang::Tr("save it as .xlsx, .ods or CSV (UTF-8) in the spreadsheet program")};
        return nullptr;
    case TContainer::Other:
        fault = {lang::Tr("is not a workbook"), lang::Tr("give an .xlsx or .ods file, or a CSV")};
        return nullptr;
    case TContainer::Zip: break;
    }
    // Has to come before the first TZip, because Zip() takes it for granted that the library is
    // there.
    if (std::string why; !LoadZip(why)) {
        // TRANSLATORS: the system's words for why the library cannot be loaded.
        fault = {lang::Format(lang::Tr("cannot be read here: libzip cannot be loaded (%s)"), why),
                 lang::Tr("install libzip4, or save the herd's sheet as CSV (UTF-8)")};
        return nullptr;
    }
    std::string mimetype;
    {
        // The block closes this zip before the bytes are moved into the OpenDocument reader, which
        // opens its own over them.
        TZip zip;
        if (!zip.Open(bytes, fault))
            return nullptr;
        // OpenDocument names its type in this part; comparing the beginning lets a template of a
        // spreadsheet through as well. Without it the file is looked at as Office Open XML.
        mimetype = SmallPart(zip, "mimetype");
        if (!mimetype.starts_with("application/vnd.oasis.opendocument.spreadsheet")) {
            std::vector<TRelationship> root;
            if (!Relationships(zip, "", root, fault))
                return nullptr;
            const TRelationship *document = OfType(root, "/officeDocument");
            if (!document) {
                fault = {mimetype.starts_with("application/vnd.oasis.opendocument")
                             ? lang::Tr("is an OpenDocument file but not a spreadsheet")
                             : lang::Tr("is a zip archive but not a workbook (.xlsx or .ods)"),
                         lang::Tr("give the herd's workbook, or its sheet saved as CSV (UTF-8)")};
                return nullptr;
            }
            // The binary form is packed in the same way and has the same relationships; the ending
            // of its main part is what shows it before expat would stumble over it.
            if (document->Target.ends_with(".bin")) {
                fault = {lang::Tr("is an Excel binary workbook (.xlsb), which is not read"),
                         lang::Tr("save it as .xlsx, .ods or CSV (UTF-8) in the spreadsheet program")};
                return nullptr;
            }
            std::unique_ptr<TSheetReader> reader = OpenXlsx(bytes, zip, document->Target, sheet, fault);
            if (!reader)
                return nullptr;
            return reader;
        }
    }
    // A copy of the sheet's name goes along, as the reader goes on comparing with it while it
    // parses.
    auto ods = std::make_unique<TOdsSheet>(std::move(bytes), sheet);
    if (!ods->Begin(fault))
        return nullptr;
    return ods;
}

} // namespace tovanel::workbook
