#include "outputs/terminal_text.h"

#include "core/text.h"

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tovanel::outputs {

TListStyle ListStyleFor(int descriptor, bool noColour) {
    TListStyle style;
    if (descriptor < 0 || ::isatty(descriptor) != 1)
        return style;
    winsize size{};
    if (::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        style.Columns = size.ws_col;
    style.Colour = !noColour;
    return style;
}

namespace {

// Terminal cells as the C library's wcwidth counts them, which it does only under a
// UTF-8 locale, while the companion's own LC_CTYPE is C's: for as long as one lives,
// the thread's is C.UTF-8. One is made for each text that is not ASCII.
class TCells {
public:
    TCells() : previous_(::uselocale(Utf8())) {}
    ~TCells() { ::uselocale(previous_); }
    TCells(const TCells &) = delete;
    TCells &operator=(const TCells &) = delete;

    struct TChar {
        std::size_t Bytes, Cells;
    };
    // The character at text[at]; one a terminal does not know, or a byte that is not UTF-8, takes a cell.
    TChar At(std::string_view text, std::size_t at) const {
        const std::size_t length = core::Utf8SequenceLength(text, at);
        if (length <= 1)
            return {1, 1};
        static constexpr unsigned char kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
        char32_t c = static_cast<unsigned char>(text[at]) & kLeadBits[length];
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
        const int cells = ::wcwidth(static_cast<wchar_t>(c));
        return {length, cells < 0 ? 1 : static_cast<std::size_t>(cells)};
    }

private:
    // C.UTF-8 is always there on Debian; without it, wcwidth counts in the program's
    // locale, where anything past ASCII takes a cell.
    static locale_t Utf8() {
        static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        return utf8 ? utf8 : LC_GLOBAL_LOCALE;
    }
    locale_t previous_;
};

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::size_t Cells(std::string_view text) {
    if (IsAscii(text))
        return text.size();
    const TCells measuring;
    std::size_t cells = 0;
    for (std::size_t at = 0; at < text.size();) {
        const TCells::TChar c = measuring.At(text, at);
        cells += c.Cells;
        at += c.Bytes;
    }
    return cells;
}

std::string Fit(std::string_view text, std::size_t width) {
    if (Cells(text) <= width)
        return std::string(text);
    if (width == 0)
        return std::string();
    const TCells measuring;
    std::size_t end = 0;
    for (std::size_t cells = 0; end < text.size();) {
        const TCells::TChar c = measuring.At(text, end);
        if (cells + c.Cells > width - 1)
            break;
        cells += c.Cells;
        end += c.Bytes;
    }
    return std::string(text.substr(0, end)) + "…";
}

std::string TerminalText(std::string_view text) {
    const std::string_view kept = core::Utf8Prefix(text, 256);
    std::string shown = core::EscapeControls(kept);
    if (kept.size() < text.size())
        shown += "…";
    return shown;
}

} // namespace tovanel::outputs
