// The herd's CSV copy: every input column, then the window's columns and those of
// the checks asked (or written into input columns of those names, so that a copy
// can be read again); ISO dates, empty for a check a row has not; the input's
// delimiter, byte order mark and line ends.
#pragma once

#include "herd/herd_writer.h"
#include "outputs/sink.h"

#include <memory>

namespace tovanel::outputs {

std::unique_ptr<herd::THerdWriter> HerdCsvWriter(TSink &out, const core::TCheckRequest &checks = {});

} // namespace tovanel::outputs
