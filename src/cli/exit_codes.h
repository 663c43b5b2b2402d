// The exit codes of tovanel-cli, as sysexits.h numbers them where it has one.
#pragma once

#include "herd/result.h"

namespace tovanel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;     // anything else
inline constexpr int kExitUsage = 2;       // the command line itself is wrong
inline constexpr int kExitDataErr = 65;    // a species, a date or a herd file's row is wrong
inline constexpr int kExitNoInput = 66;    // the input file cannot be opened or read
inline constexpr int kExitCantCreate = 73; // an output cannot be created or written

constexpr int ExitCode(herd::TErrorKind kind) {
    using herd::TErrorKind;
    switch (kind) {
    case TErrorKind::Usage: return kExitUsage;
    case TErrorKind::Data: return kExitDataErr;
    case TErrorKind::NoInput: return kExitNoInput;
    case TErrorKind::CantCreate: return kExitCantCreate;
    case TErrorKind::Closed: return kExitCantCreate;
    case TErrorKind::Failure: return kExitFailure;
    }
    return kExitFailure;
}

} // namespace tovanel::cli
