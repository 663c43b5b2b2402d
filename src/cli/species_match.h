// Finding a species of the gestation table by a name a person types.
#pragma once

#include <string>
#include <string_view>

namespace tovanel::cli {

// A table position, or the reason there is none.
struct TSpeciesMatch {
    int Position = -1; // 0..54 when found
    std::string Error; // otherwise: what is wrong, with the candidates or the closest names
};

// The row whose name equals the text, ignoring case and surrounding blanks; else
// the one row whose name starts with it; else an error: ambiguous (listing every
// candidate) or unknown (listing the closest names). The table must be filled.
// Examples: "holstein cattle" and "Holst" give 28; "Cat" gives 9, not Camel;
// "Horse" gives "ambiguous species 'Horse': 'Horse, heavy', 'Horse, light'".
TSpeciesMatch FindSpecies(std::string_view text);

} // namespace tovanel::cli
