// The herd's CSV copy: every input column, then the window's columns (or the
// window written into input columns of those names, so that a copy can be read
// again); ISO dates; the input's delimiter, byte order mark and line ends.
#pragma once

#include "herd_writer.h"
#include "output_file.h"

#include <memory>

namespace tovanel::cli {

std::unique_ptr<THerdWriter> HerdCsvWriter(TOutputFile &out);

} // namespace tovanel::cli
