#include "output_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovanel::cli {

namespace {

std::string Reason(const std::string &target, int error) { return "'" + target + "': " + std::strerror(error); }

TError CantCreate(std::string message) { return {TErrorKind::CantCreate, std::move(message)}; }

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

// The temporary files that exist now, so that an interrupted run (Ctrl+C, a
// SIGTERM) removes them too; a run holds at most two outputs.
constexpr int kMaxTemporaries = 2;
char gTemporaries[kMaxTemporaries][PATH_MAX];
volatile std::sig_atomic_t gTemporaryUsed[kMaxTemporaries];

extern "C" void RemoveTemporariesAndDie(int signal) {
    for (int i = 0; i < kMaxTemporaries; ++i)
        if (gTemporaryUsed[i])
            ::unlink(gTemporaries[i]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

int Remember(const std::string &path) {
    static const bool installed = [] {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            std::signal(signal, RemoveTemporariesAndDie);
        return true;
    }();
    (void)installed;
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

mode_t Umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

TResult<std::unique_ptr<TOutputFile>> TOutputFile::Create(const std::string &target) {
    std::unique_ptr<TOutputFile> out(new TOutputFile);
    out->target_ = target;
    out->buffer_.reserve(kFlushBytes);
    if (target == "-") {
        out->toStdout_ = true;
        const char *dir = std::getenv("TMPDIR");
        out->fd_ = ::open(dir && *dir ? dir : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (out->fd_ < 0) { // no O_TMPFILE there: a named file, unlinked at once
            std::string name = std::string(dir && *dir ? dir : "/tmp") + "/tovanel-cli.XXXXXX";
            out->fd_ = ::mkostemp(name.data(), O_CLOEXEC);
            if (out->fd_ >= 0)
                ::unlink(name.c_str());
        }
        if (out->fd_ < 0)
            return CantCreate("cannot hold back standard output in a temporary file: " +
                              std::string(std::strerror(errno)));
        return out;
    }

    std::string path = target;
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            out->fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (out->fd_ < 0)
                return CantCreate("cannot write " + Reason(target, errno));
            return out;
        }
        if (char resolved[PATH_MAX]; ::realpath(target.c_str(), resolved))
            path = resolved; // the link stays, the file it names is replaced
    }
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = dir + "/." + base + ".XXXXXX";
    out->fd_ = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out->fd_ < 0)
        return CantCreate("cannot create " + Reason(target, errno));
    out->temporary_ = temporary;
    out->slot_ = Remember(temporary);
    out->final_ = path;
    // The mode the file would have had when created plainly, or the one it has.
    const mode_t mode = ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0666 & ~Umask();
    ::fchmod(out->fd_, mode);
    return out;
}

TOutputFile::~TOutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    Forget(slot_);
}

void TOutputFile::Write(std::string_view bytes) {
    buffer_.append(bytes);
    Wrote();
}

bool TOutputFile::Flush() {
    if (errno_ == 0 && !buffer_.empty())
        WriteAll(fd_, buffer_.data(), buffer_.size(), errno_);
    buffer_.clear();
    return errno_ == 0;
}

TStatus TOutputFile::Commit() {
    if (!Flush())
        return CantCreate("cannot write " + Reason(target_, errno_));
    if (toStdout_) {
        // Copy what was held back; standard output's own failures count as the output's.
        char chunk[64 * 1024];
        const auto readBackFailed = [] {
            return CantCreate("cannot read back standard output's temporary file: " +
                              std::string(std::strerror(errno)));
        };
        if (::lseek(fd_, 0, SEEK_SET) < 0)
            return readBackFailed();
        for (;;) {
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return readBackFailed();
            if (got == 0)
                break;
            int writeError = 0;
            if (!WriteAll(STDOUT_FILENO, chunk, static_cast<std::size_t>(got), writeError))
                return CantCreate("cannot write standard output: " + std::string(std::strerror(writeError)));
        }
        return Done();
    }
    if (temporary_.empty())
        return Done();
    // No fsync: rename() alone already makes a failed run leave the old file whole.
    if (::rename(temporary_.c_str(), final_.c_str()) != 0)
        return CantCreate("cannot replace " + Reason(target_, errno));
    temporary_.clear();
    Forget(slot_);
    slot_ = -1;
    return Done();
}

} // namespace tovanel::cli
