// Finding a species of the gestation table by a name a person types.
#pragma once

#include "result.h"

#include <string_view>

namespace tovanel::cli {

// The row whose name equals the text, ignoring case and surrounding blanks; else
// the row a farm word stands for (core::kFarmWords); else the one row whose name
// starts with the text; else the one row that has it as a word of its name; else
// a Data error: ambiguous (listing every candidate) or unknown (listing the
// closest names). The table must be filled. The position is 0 to AnimalCount - 1.
// Examples: "holstein cattle" and "Holst" give 28; "Cat" gives 9, not Camel; "ewes" 47;
// "Horse" gives "ambiguous species 'Horse': 'Horse, heavy', 'Horse, light'";
// "cow" gives "'cow' is one of 10 cattle breeds: 'Angus Cattle', ...; name the breed".
TResult<int> FindSpecies(std::string_view text);

} // namespace tovanel::cli
