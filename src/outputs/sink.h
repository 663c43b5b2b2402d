// Where a writer's bytes go: a buffer, drained into a file, a stream or a string
// as it fills. Writers write their text in place (Room, Took) or as pieces (Write);
// only a full buffer costs a call of the sink's own kind.
#pragma once

#include "herd/result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tovanel::outputs {

class TSink {
public:
    TSink(const TSink &) = delete;
    TSink &operator=(const TSink &) = delete;
    virtual ~TSink() = default;

    void Write(std::string_view bytes);
    // For a writer that writes its text in place: room for size bytes, at most kRoomBytes, at
    // the end of what is buffered; Took(end) then takes the bytes written there up to end.
    static constexpr std::size_t kRoomBytes = 128 * 1024;
    char *Room(std::size_t size) {
        if (kBufferBytes - size_ < size)
            Flush();
        return buffer_.get() + size_;
    }
    void Took(const char *end) {
        size_ = static_cast<std::size_t>(end - buffer_.get());
        if (size_ >= kFlushBytes)
            Flush();
    }

    // Whether what is written reaches its reader before the run ends (standard output).
    virtual bool Streams() const = 0;
    // Sends what is buffered on, emptying the buffer.
    virtual void Flush() = 0;
    // The first failure of a write, or Done.
    virtual herd::TStatus Written() const = 0;

protected:
    TSink() : buffer_(new char[kBufferBytes]) {}
    // Written in few large blocks (bench/README.md, benchmark 15).
    static constexpr std::size_t kFlushBytes = 1024 * 1024;
    static constexpr std::size_t kBufferBytes = kFlushBytes + kRoomBytes; // and room for a row past them
    // Raw bytes, not a string: a row written in place costs no check of room for each piece of it.
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
};

// A sink into memory: the browser's outputs, and writers under test.
class TStringSink : public TSink {
public:
    TStringSink() = default;
    bool Streams() const override { return false; }
    void Flush() override {
        text_.append(buffer_.get(), size_);
        size_ = 0;
    }
    herd::TStatus Written() const override { return herd::Done(); }
    // Everything written so far.
    const std::string &Text() {
        Flush();
        return text_;
    }

private:
    std::string text_;
};

// For a writer's THerdWriter::Flush: sends what a sink that streams holds; the
// sink's error once its reader went (a closed pipe), which ends the run.
herd::TStatus FlushStream(TSink &sink);

} // namespace tovanel::outputs
