// iconv for the browser: the C library's converts between every encoding it
// knows, and its tables (the East Asian ones above all) would double the
// module. The page reads what the companion's reader asks for and what the page
// offers: UTF-16 (either byte order, from a byte order mark or named), Windows-1252
// and Latin-1, each to UTF-8, with the C library's errors (EILSEQ at a byte that is
// no character, EINVAL at one cut off by the end of the input, E2BIG).
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iconv.h>
#include <string_view>

namespace {

enum class TFrom { Utf16Le, Utf16Be, Cp1252, Latin1 };

// Windows-1252's 0x80 to 0x9F; 0 where it has no character.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool Named(std::string_view name, std::string_view known) {
    if (name.size() != known.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
        if (c != known[i])
            return false;
    }
    return true;
}

// The converters are the four values themselves, never dereferenced.
iconv_t Converter(TFrom from) { return reinterpret_cast<iconv_t>(static_cast<std::uintptr_t>(from) + 1); }
TFrom From(iconv_t converter) { return static_cast<TFrom>(reinterpret_cast<std::uintptr_t>(converter) - 1); }

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

void PutUtf8(char32_t c, char *&out) {
    const std::size_t length = Utf8Length(c);
    constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (std::size_t i = length; i-- > 1;) {
        out[i] = static_cast<char>(0x80 | (c & 0x3F));
        c >>= 6;
    }
    out[0] = static_cast<char>(length == 1 ? c : kLead[length] | c);
    out += length;
}

} // namespace

extern "C" {

iconv_t iconv_open(const char *to, const char *from) {
    const struct {
        const char *name;
        TFrom from;
    } known[] = {{"UTF-16LE", TFrom::Utf16Le},    {"UTF-16BE", TFrom::Utf16Be}, {"CP1252", TFrom::Cp1252},
                 {"WINDOWS-1252", TFrom::Cp1252}, {"LATIN1", TFrom::Latin1},    {"ISO-8859-1", TFrom::Latin1},
                 {"ISO8859-1", TFrom::Latin1}};
    if (Named(to, "UTF-8"))
        for (const auto &k : known)
            if (Named(from, k.name))
                return Converter(k.from);
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
}

std::size_t iconv(iconv_t converter, char **in, std::size_t *inLeft, char **out, std::size_t *outLeft) {
    if (!in || !*in)
        return 0; // no shift state to reset
    const TFrom from = From(converter);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>((*in)[i]); };
    while (*inLeft > 0) {
        char32_t c = 0;
        std::size_t used = 1;
        if (from == TFrom::Utf16Le || from == TFrom::Utf16Be) {
            const auto unit = [&](std::size_t i) -> char16_t {
                return from == TFrom::Utf16Le ? static_cast<char16_t>(byte(i) | byte(i + 1) << 8)
                                              : static_cast<char16_t>(byte(i) << 8 | byte(i + 1));
            };
            if (*inLeft < 2) {
                errno = EINVAL;
                return static_cast<std::size_t>(-1);
            }
            c = unit(0);
            used = 2;
            if (c >= 0xDC00 && c <= 0xDFFF) {
                errno = EILSEQ;
                return static_cast<std::size_t>(-1);
            }
            if (c >= 0xD800 && c <= 0xDBFF) {
                if (*inLeft < 4) {
                    errno = EINVAL;
                    return static_cast<std::size_t>(-1);
                }
                const char16_t low = unit(2);
                if (low < 0xDC00 || low > 0xDFFF) {
                    errno = EILSEQ;
                    return static_cast<std::size_t>(-1);
                }
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                used = 4;
            }
        } else {
            c = byte(0);
            if (from == TFrom::Cp1252 && c >= 0x80 && c <= 0x9F && !(c = kCp1252High[c - 0x80])) {
                errno = EILSEQ;
                return static_cast<std::size_t>(-1);
            }
        }
        if (Utf8Length(c) > *outLeft) {
            errno = E2BIG;
            return static_cast<std::size_t>(-1);
        }
        char *const start = *out;
        PutUtf8(c, *out);
        *outLeft -= static_cast<std::size_t>(*out - start);
        *in += used;
        *inLeft -= used;
    }
    return 0;
}

int iconv_close(iconv_t) { return 0; }
}
