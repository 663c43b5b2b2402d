// Text for a terminal: how wide it is in cells, cut to a width, made safe to show,
// and the style of a terminal an output goes to.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovanel::outputs {

struct TListStyle {
    std::size_t Columns = 80; // the width every line fits in
    bool Colour = false;      // in colour, by ANSI escapes
};

// For output on descriptor (-1: a file): a terminal's width and colour, unless
// noColour (NO_COLOR set); 80 columns without colour when it is no terminal.
TListStyle ListStyleFor(int descriptor, bool noColour);

// The cells text takes on a terminal, as the C library's wcwidth counts them (two for a
// CJK character or an emoji, none for a combining mark). Example: Cells("花子 e\u0301") == 6.
std::size_t Cells(std::string_view text);

// Text cut to width cells, its last one "…" when cut: between characters, and
// after the marks that combine with the last one kept, which take no cell.
std::string Fit(std::string_view text, std::size_t width);

// A file's text as a terminal shows it: it can neither command the terminal nor break
// the line, and what no line could show (past 256 characters) is cut with "…".
std::string TerminalText(std::string_view text);

} // namespace tovanel::outputs
