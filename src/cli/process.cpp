#include "cli/process.h"

#include "outputs/output_file.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tovanel::cli {

namespace {

// The signals after which a long-running filter cleans up and ends, as sort(1) has them.
constexpr int kEndSignals[] = {SIGHUP,  SIGINT,  SIGPIPE, SIGQUIT, SIGTERM,   SIGALRM,
                               SIGUSR1, SIGUSR2, SIGXCPU, SIGPOLL, SIGVTALRM, SIGPROF};

extern "C" void RemoveTemporariesAndEnd(int signal) {
    outputs::RemoveTemporaries();
    ::signal(signal, SIG_DFL);
    ::raise(signal); // delivered, by its default action, as the handler returns
}

} // namespace

void PrepareProcess() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
            if (opened > fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }

    sigset_t caught; // the ending signals not ignored at start
    sigemptyset(&caught);
    for (const int signal : kEndSignals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaddset(&caught, signal);
    }
    outputs::HoldSignals(caught);
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    action.sa_mask = caught;
    for (const int signal : kEndSignals)
        if (sigismember(&caught, signal))
            ::sigaction(signal, &action, nullptr);
    ::signal(SIGXFSZ, SIG_IGN);
}

} // namespace tovanel::cli
