// The process policy of tovanel-cli: its standard descriptors and the signals
// that end it. The libraries below report every failure as a value; the policy
// is set here alone.
#pragma once

namespace tovanel::cli {

// The first statement of main(). Descriptors 0, 1 and 2 that are closed are opened
// on /dev/null, against their direction, so that no file opened later takes their
// place and a write to a closed standard output still fails. The signals that end
// a filter (SIGHUP, SIGINT, SIGTERM, SIGPIPE and the like) remove every temporary
// file first (outputs::RemoveTemporaries), except those that were ignored at start,
// which stay ignored. SIGXFSZ is ignored, so that a file-size limit fails the write
// (exit code 73).
void PrepareProcess();

} // namespace tovanel::cli
