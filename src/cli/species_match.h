// Finding a species of the gestation table by a name a person types.
#pragma once

#include "result.h"

#include <string_view>

namespace tovanel::cli {

// The row whose name equals the text, ignoring case and surrounding blanks; else
// the one row whose name starts with it; else a Data error: ambiguous (listing every
// candidate) or unknown (listing the closest names). The table must be filled.
// The position is 0 to AnimalCount - 1.
// Examples: "holstein cattle" and "Holst" give 28; "Cat" gives 9, not Camel;
// "Horse" gives "ambiguous species 'Horse': 'Horse, heavy', 'Horse, light'".
TResult<int> FindSpecies(std::string_view text);

} // namespace tovanel::cli
