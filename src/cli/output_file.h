// Where the companion's outputs go. A file named as an output is written to a
// temporary file beside it and renamed over it only once every output of the run
// is complete (CommitAll), so that a failed or interrupted run leaves existing
// files exactly as they were. Standard output, and any descriptor or device named
// as an output, is written as the rows come, as a Unix filter's is.
#pragma once

#include "result.h"

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tovanel::cli {

// The first statement of main(). Descriptors 0, 1 and 2 that are closed are opened
// on /dev/null, against their direction, so that no file opened later takes their
// place and a write to a closed standard output still fails. The signals that end
// a filter (SIGHUP, SIGINT, SIGTERM, SIGPIPE and the like) remove every temporary
// file first, except those that were ignored at start, which stay ignored.
// SIGXFSZ is ignored, so that a file-size limit fails the write (exit code 73).
void PrepareProcess();

// What an output's name stands for, found before anything is written, so that
// two names for one file are caught. Example: "-", "/dev/stdout" and "/dev/fd/1"
// are all descriptor 1; "x.csv" and "./x.csv" are the same Path.
struct TOutputTarget {
    std::string Name;     // as given, for messages
    int Descriptor = -1;  // a descriptor the program was given: "-", /dev/stdout, /dev/stderr, /dev/fd/N
    std::string Path;     // otherwise: the file, through symbolic links, in its resolved directory
    bool Exists = false;  // whether it exists (for a descriptor: whether it is open)
    bool Regular = false; // a regular file, which is replaced; anything else is written in place
    dev_t Device = 0;     // when it exists
    ino_t Inode = 0;

    static TOutputTarget Of(const std::string &name);
    bool SameAs(const TOutputTarget &other) const;
    // Whether it is the regular file with this device and inode number.
    bool Is(dev_t device, ino_t inode) const { return Exists && Regular && Device == device && Inode == inode; }
};

class TOutputFile {
public:
    // A CantCreate error (with the target's name) when it cannot be opened or
    // created, or is a file the user may not write.
    static TResult<std::unique_ptr<TOutputFile>> Create(const TOutputTarget &target);

    TOutputFile(const TOutputFile &) = delete;
    TOutputFile &operator=(const TOutputFile &) = delete;
    ~TOutputFile(); // without Commit: the temporary file is removed, the target untouched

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
    // Whether what is written reaches its reader before the run ends (no temporary file).
    bool Streams() const { return temporary_.empty(); }
    // Sends what is buffered now: a stream at once, a file through its writer thread (below).
    // On a closed pipe the run ends at once, quietly, as it would by SIGPIPE, with exit code 73.
    void Flush();
    // The first write that failed, as a CantCreate error, or Done.
    TStatus Written() const;

private:
    friend TStatus CommitAll(const std::vector<TOutputFile *> &files);
    // Written in few large blocks: a herd's copy took 4 % less time than in blocks of 256 KiB.
    static constexpr std::size_t kFlushBytes = 1024 * 1024;
    static constexpr std::size_t kBufferBytes = kFlushBytes + kRoomBytes; // and room for a row past them
    TOutputFile() = default;
    TStatus Finish(); // every byte written and the file closed, or why not
    // A file's blocks are written by a thread of its own while the next one is made, once
    // there is more than one: the kernel's copy of them took a tenth of a herd's run.
    struct TBackground;
    bool HandOver();
    void StopBackground();

    std::string name_;      // as given, for messages
    std::string final_;     // the path renamed onto
    std::string temporary_; // empty for a stream, and once renamed
    int fd_ = -1;
    bool owned_ = false; // fd_ was opened here, so it is closed here
    int slot_ = -1;      // among the temporaries an interruption removes
    int errno_ = 0;      // the first write failure
    // Raw bytes, not a string: a row written in place costs no check of room for each piece of it.
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    std::unique_ptr<TBackground> background_;
};

// Finishes every file (the streams too), and only when all of them were written
// whole renames the temporaries into place, with the ending signals held back
// until the last rename. The first failure's CantCreate error otherwise.
TStatus CommitAll(const std::vector<TOutputFile *> &files);

} // namespace tovanel::cli
