// An output that appears whole or not at all: written to a temporary file beside
// the target and renamed over it only by Commit, so that a failed run leaves an
// existing file exactly as it was.
#pragma once

#include "result.h"

#include <memory>
#include <string>
#include <string_view>

namespace tovanel::cli {

class TOutputFile {
public:
    // "-" is standard output, held back in an unnamed temporary file until Commit.
    // A target that exists and is not a regular file (/dev/null, a FIFO) is written
    // directly, as there is nothing to replace; a symbolic link is followed.
    // A CantCreate error (with the target's name) when it cannot be created.
    static TResult<std::unique_ptr<TOutputFile>> Create(const std::string &target);

    TOutputFile(const TOutputFile &) = delete;
    TOutputFile &operator=(const TOutputFile &) = delete;
    ~TOutputFile(); // without Commit: the temporary file is removed, the target untouched

    void Write(std::string_view bytes);
    // For writers that build their text in place: append to Buffer(), then call Wrote().
    std::string &Buffer() { return buffer_; }
    void Wrote() {
        if (buffer_.size() >= kFlushBytes)
            Flush();
    }
    // Every byte written is at the target, or a CantCreate error that says why not.
    TStatus Commit();

private:
    static constexpr std::size_t kFlushBytes = 256 * 1024;
    TOutputFile() = default;
    bool Flush();

    std::string target_;    // as given, for messages
    std::string final_;     // the path renamed onto; empty when written in place or to stdout
    std::string temporary_; // empty once renamed or for an unnamed file
    int fd_ = -1;
    int slot_ = -1; // among the temporaries an interruption removes
    bool toStdout_ = false;
    int errno_ = 0; // the first write failure
    std::string buffer_;
};

} // namespace tovanel::cli
