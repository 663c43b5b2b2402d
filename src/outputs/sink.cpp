/*
 * Gathers a writer's pieces into large blocks before they go on, and lets a stream's closed reader
 * end the run early.
 */
#include "outputs/sink.h"

#include <algorithm>
#include <cstring>

namespace tovanel::outputs {

void TSink::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        // Flush empties the buffer at kFlushBytes, so here at least kRoomBytes are free and n is
        // never zero.
        const std::size_t n = std::min(bytes.size(), kBufferBytes - size_);
        std::memcpy(buffer_.get() + size_, bytes.data(), n);
        size_ += n;
        bytes.remove_prefix(n);
        if (size_ >= kFlushBytes)
            Flush();
    }
}

herd::TStatus FlushStream(TSink &sink) {
    if (!sink.Streams())
        return herd::Done();
    sink.Flush();
    herd::TStatus written = sink.Written();
    if (!written && written.Errors().front().Kind == herd::TErrorKind::Closed)
        return written;
    return herd::Done(); // another failure is reported when the run ends, as a file's is
}

} // namespace tovanel::outputs
