// Where the companion's outputs go. A file named as an output is written to a
// temporary file beside it and renamed over it only once every output of the run
// is complete (CommitAll), so that a failed or interrupted run leaves existing
// files exactly as they were. Standard output, and any descriptor or device named
// as an output, is written as the rows come, as a Unix filter's is.
#pragma once

#include "herd/result.h"
#include "outputs/sink.h"

#include <csignal>

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tovanel::outputs {

// The signals an interruption ends a run with, which the front end turns into
// RemoveTemporaries and the end of the process (cli/process.h): held back while
// a temporary file is created and listed, and while a run's renames are made.
void HoldSignals(const sigset_t &signals);
// Removes every temporary file that exists now; safe in a signal handler.
void RemoveTemporaries();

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

class TOutputFile : public TSink {
public:
    // A CantCreate error (with the target's name) when it cannot be opened or
    // created, or is a file the user may not write.
    static herd::TResult<std::unique_ptr<TOutputFile>> Create(const TOutputTarget &target);

    ~TOutputFile() override; // without Commit: the temporary file is removed, the target untouched

    bool Streams() const override { return temporary_.empty(); }
    // Sends what is buffered now: a stream at once, a file through its writer thread (below).
    void Flush() override;
    // The first write that failed, as a CantCreate error (Closed for a closed pipe), or Done.
    herd::TStatus Written() const override;

private:
    friend herd::TStatus CommitAll(const std::vector<TOutputFile *> &files);
    TOutputFile() = default;
    herd::TStatus Finish(); // every byte written and the file closed, or why not
    // A file's blocks are written by a thread of its own while the next one is made, once
    // there is more than one (bench/README.md has its figures).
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
    std::unique_ptr<TBackground> background_;
};

// Finishes every file (the streams too), and only when all of them were written
// whole renames the temporaries into place, with the ending signals held back
// until the last rename. The first failure's CantCreate error otherwise.
herd::TStatus CommitAll(const std::vector<TOutputFile *> &files);

} // namespace tovanel::outputs
