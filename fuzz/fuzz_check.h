// What the fuzz targets share: a check that stops the run with the input shown.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tovanel::fuzz {

inline void Require(bool holds, const char *what, std::string_view input) {
    if (holds)
        return;
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(input.size()), input.data());
    std::abort();
}

} // namespace tovanel::fuzz
