// An open file descriptor, closed on every path out: for the files a run reads
// (the settings, a species table, a herd).
#pragma once

#include <unistd.h>

namespace tovanel::core {

class TFileDescriptor {
public:
    // fd: open, or -1 for none.
    explicit TFileDescriptor(int fd) : fd_(fd) {}
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;
    ~TFileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

} // namespace tovanel::core
