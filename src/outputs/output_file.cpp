#include "outputs/output_file.h"

#include "lang/message.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace tovanel::outputs {

namespace {

sigset_t gHeld; // the signals that wait while temporaries are listed and renamed (HoldSignals)

// The temporary files that exist now, so that an ending signal removes them too:
// one for each output a run can name (herd's -o, --ics and --chart).
constexpr int kMaxTemporaries = 3;
char gTemporaries[kMaxTemporaries][PATH_MAX];
volatile std::sig_atomic_t gTemporaryUsed[kMaxTemporaries];

// While it lives, the ending signals wait: a temporary file is never created
// without being listed, and the renames of one run are never cut in two.
class TSignalsHeld {
public:
    TSignalsHeld() { ::sigprocmask(SIG_BLOCK, &gHeld, &before_); }
    ~TSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    TSignalsHeld(const TSignalsHeld &) = delete;
    TSignalsHeld &operator=(const TSignalsHeld &) = delete;

private:
    sigset_t before_;
};

int Remember(const std::string &path) {
    for (int i = 0; i < kMaxTemporaries; ++i)
        if (!gTemporaryUsed[i] && path.size() < PATH_MAX) {
            path.copy(gTemporaries[i], path.size());
            gTemporaries[i][path.size()] = '\0';
            gTemporaryUsed[i] = 1;
            return i;
        }
    return -1;
}

void Forget(int slot) {
    if (slot >= 0)
        gTemporaryUsed[slot] = 0;
}

std::string Quoted(const std::string &name) { return name == "-" ? lang::Tr("standard output") : "'" + name + "'"; }

std::string Reason(const std::string &name, int error) { return Quoted(name) + ": " + std::strerror(error); }

herd::TError CantCreate(std::string message) { return {herd::TErrorKind::CantCreate, std::move(message)}; }

bool WriteAll(int fd, const char *data, std::size_t size, int &error) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0) {
            error = errno;
            return false;
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// "-", /dev/stdout, /dev/stderr and /dev/fd/N: the descriptor, or -1.
int DescriptorNamed(const std::string &name) {
    if (name == "-" || name == "/dev/stdout")
        return STDOUT_FILENO;
    if (name == "/dev/stderr")
        return STDERR_FILENO;
    constexpr std::string_view kFd = "/dev/fd/";
    const std::string_view number = std::string_view(name).substr(std::min(name.size(), kFd.size()));
    if (!name.starts_with(kFd) || number.empty() || number.size() > 9 ||
        number.find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    return std::stoi(std::string(number));
}

std::string DirectoryOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file a name leads to: symbolic links followed, a dangling one to the file
// it would create (at most 40 of them, as the kernel follows), the directory resolved.
std::string Resolved(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        char link[PATH_MAX];
        const ssize_t size = ::readlink(path.c_str(), link, sizeof link);
        if (size <= 0 || static_cast<std::size_t>(size) == sizeof link)
            break;
        const std::string to(link, static_cast<std::size_t>(size));
        path = to.front() == '/' ? to : DirectoryOf(path) + "/" + to;
    }
    std::string dir = DirectoryOf(path);
    const std::string base = path.substr(path.rfind('/') + 1);
    if (char resolved[PATH_MAX]; ::realpath(dir.c_str(), resolved))
        dir = resolved;
    return (dir == "/" ? "" : dir) + "/" + base;
}

mode_t Umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

void RemoveTemporaries() {
    for (int i = 0; i < kMaxTemporaries; ++i)
        if (gTemporaryUsed[i])
            ::unlink(gTemporaries[i]);
}

void HoldSignals(const sigset_t &signals) { gHeld = signals; }

TOutputTarget TOutputTarget::Of(const std::string &name) {
    TOutputTarget target;
    target.Name = name;
    target.Descriptor = DescriptorNamed(name);
    struct stat status {};
    if (target.Descriptor >= 0) {
        target.Exists = ::fstat(target.Descriptor, &status) == 0;
    } else {
        target.Path = Resolved(name);
        target.Exists = ::stat(target.Path.c_str(), &status) == 0;
    }
    if (target.Exists) {
        target.Regular = S_ISREG(status.st_mode);
        target.Device = status.st_dev;
        target.Inode = status.st_ino;
    }
    return target;
}

bool TOutputTarget::SameAs(const TOutputTarget &other) const {
    if (Descriptor >= 0 && Descriptor == other.Descriptor)
        return true;
    if (Exists || other.Exists) // two writers on one terminal or FIFO are no loss
        return other.Is(Device, Inode) && Regular;
    return Descriptor < 0 && other.Descriptor < 0 && Path == other.Path;
}

herd::TResult<std::unique_ptr<TOutputFile>> TOutputFile::Create(const TOutputTarget &target) {
    std::unique_ptr<TOutputFile> out(new TOutputFile);
    out->name_ = target.Name;
    if (target.Descriptor >= 0) {
        if (!target.Exists)
            return CantCreate(lang::Format(lang::Tr("cannot write %s"), Reason(target.Name, EBADF)));
        out->fd_ = target.Descriptor;
        return out;
    }
    if (target.Exists && !target.Regular) {
        out->fd_ = ::open(target.Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (out->fd_ < 0)
            return CantCreate(lang::Format(lang::Tr("cannot write %s"), Reason(target.Name, errno)));
        out->owned_ = true;
        return out;
    }

    struct stat old {};
    const bool replacing = ::stat(target.Path.c_str(), &old) == 0;
    // What the shell's > would refuse; root may write anything, as there.
    if (replacing && ::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0)
        return CantCreate(lang::Format(lang::Tr("cannot write %s"), Reason(target.Name, errno)));
    const std::string dir = DirectoryOf(target.Path);
    std::string temporary = (dir == "/" ? "" : dir) + "/." + target.Path.substr(dir.size() + 1) + ".XXXXXX";
    {
        const TSignalsHeld held;
        out->fd_ = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (out->fd_ < 0)
            return CantCreate(lang::Format(lang::Tr("cannot create %s"), Reason(target.Name, errno)));
        out->owned_ = true;
        out->temporary_ = temporary;
        out->slot_ = Remember(temporary);
    }
    if (out->slot_ < 0)
        return CantCreate(lang::Format(lang::Tr("cannot create %s: too many outputs"), Quoted(target.Name)));
    out->final_ = target.Path;

    // The mode a plainly created file would have, or the replaced file's owner,
    // group and permissions, never its set-user-ID or set-group-ID bit. A group
    // that cannot be kept reads no more than others do.
    mode_t mode = 0666 & ~Umask();
    if (replacing) {
        mode = old.st_mode & 0777;
        const bool groupKept = ::fchown(out->fd_, old.st_uid, old.st_gid) == 0 ||
                               ::fchown(out->fd_, static_cast<uid_t>(-1), old.st_gid) == 0;
        if (!groupKept)
            mode = (mode & ~mode_t{070}) | ((mode & 07) << 3);
    }
    ::fchmod(out->fd_, mode);
    return out;
}

TOutputFile::~TOutputFile() {
    StopBackground();
    if (owned_ && fd_ >= 0)
        ::close(fd_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    Forget(slot_);
}

// The block handed over and the thread that writes it; Block empty (Size 0) once written.
struct TOutputFile::TBackground {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::unique_ptr<char[]> Block;
    std::size_t Size = 0;
    bool Done = false;
    int Errno = 0; // the first write failure
    std::thread Thread;

    // std::system_error when no thread can be had.
    explicit TBackground(int fd) {
        // Every signal blocked in the thread, so that the ending signals reach the main
        // thread, which holds them back while it renames.
        struct TAllBlocked {
            sigset_t before;
            TAllBlocked() {
                sigset_t all;
                ::sigfillset(&all);
                ::pthread_sigmask(SIG_SETMASK, &all, &before);
            }
            ~TAllBlocked() { ::pthread_sigmask(SIG_SETMASK, &before, nullptr); }
        } const blocked;
        Thread = std::thread([this, fd] { Run(fd); });
    }

    void Run(int fd) {
        std::unique_lock lock(Mutex);
        for (;;) {
            Changed.wait(lock, [this] { return Size > 0 || Done; });
            if (Size == 0)
                return;
            lock.unlock();
            int error = 0;
            const bool wrote = Errno != 0 || WriteAll(fd, Block.get(), Size, error); // Errno: only this thread sets it
            lock.lock();
            if (!wrote)
                Errno = error;
            Size = 0;
            Changed.notify_all();
        }
    }

    // Waits until the block handed over is written; its failure into error, when there is none yet.
    void Wait(std::unique_lock<std::mutex> &lock, int &error) {
        Changed.wait(lock, [this] { return Size == 0; });
        if (error == 0)
            error = Errno;
    }
};

void TOutputFile::Flush() {
    if (size_ == 0)
        return;
    if (!Streams() && HandOver())
        return;
    if (errno_ == 0)
        WriteAll(fd_, buffer_.get(), size_, errno_);
    size_ = 0;
}

// False when no thread can be had (a limit of processes): the block is then written here.
bool TOutputFile::HandOver() {
    if (!background_) {
        try {
            background_ = std::make_unique<TBackground>(fd_);
        } catch (const std::system_error &) {
            return false;
        }
    }
    {
        std::unique_lock lock(background_->Mutex);
        background_->Wait(lock, errno_);
        std::swap(buffer_, background_->Block);
        background_->Size = size_;
    }
    background_->Changed.notify_all();
    if (!buffer_)
        buffer_.reset(new char[kBufferBytes]);
    size_ = 0;
    return true;
}

// Waits for the block handed over, if any, and ends the thread.
void TOutputFile::StopBackground() {
    if (!background_)
        return;
    {
        std::unique_lock lock(background_->Mutex);
        background_->Wait(lock, errno_);
        background_->Done = true;
    }
    background_->Changed.notify_all();
    background_->Thread.join();
    background_.reset();
}

herd::TStatus TOutputFile::Finish() {
    if (Streams()) {
        Flush();
    } else {
        StopBackground();
        if (errno_ == 0 && size_ > 0) // the last block, here: a thread would only be waited for
            WriteAll(fd_, buffer_.get(), size_, errno_);
        size_ = 0;
    }
    if (owned_) {
        if (::close(fd_) != 0 && errno != EINTR && errno_ == 0)
            errno_ = errno;
        fd_ = -1;
    }
    return Written();
}

herd::TStatus TOutputFile::Written() const {
    if (errno_ == EPIPE) // its reader went, as SIGPIPE would have told, had it not been ignored
        return herd::TError{herd::TErrorKind::Closed, lang::Format(lang::Tr("cannot write %s"), Reason(name_, errno_))};
    if (errno_ != 0)
        return CantCreate(lang::Format(lang::Tr("cannot write %s"), Reason(name_, errno_)));
    return herd::Done();
}

herd::TStatus CommitAll(const std::vector<TOutputFile *> &files) {
    for (TOutputFile *file : files)
        if (herd::TStatus done = file->Finish(); !done)
            return done;
    // No fsync: rename() alone already makes a failed run leave the old file whole.
    const TSignalsHeld held;
    for (TOutputFile *file : files) {
        if (file->temporary_.empty())
            continue;
        if (::rename(file->temporary_.c_str(), file->final_.c_str()) != 0)
            return CantCreate(lang::Format(lang::Tr("cannot replace %s"), Reason(file->name_, errno)));
        file->temporary_.clear();
        Forget(file->slot_);
        file->slot_ = -1;
    }
    return herd::Done();
}

} // namespace tovanel::outputs
