#include "run_cli.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char **environ;

namespace tovanel::cli::testing {

namespace fs = std::filesystem;

TCliSandbox::TCliSandbox() {
    std::string pattern = (fs::temp_directory_path() / "tovanel-cli-test.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    fs::create_directories(dir_ / "config" / "tovanel");
}

TCliSandbox::~TCliSandbox() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

void TCliSandbox::SetIntl(const std::string &iniText) const {
    const fs::path ini = dir_ / "config" / "tovanel" / "tovanel.ini";
    if (iniText.empty())
        fs::remove(ini);
    else
        std::ofstream(ini, std::ios::binary) << iniText;
}

void TCliSandbox::WriteFile(const std::string &name, const std::string &bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
}

std::string TCliSandbox::ReadFile(const std::string &name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// The program's argument and environment vectors: "{dir}" replaced, the C
// locale, the sandbox's settings home, the build tree's catalogs, and the entries added.
struct TCommand {
    std::vector<std::string> argv, env;
    std::vector<char *> argvp, envp;
};

std::string Substitute(std::string text, const fs::path &dir) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir.string());
    return text;
}

TCommand Command(const std::vector<std::string> &args, const fs::path &dir, const std::vector<std::string> &added) {
    TCommand c;
    c.argv.push_back(TOVANEL_CLI);
    for (const std::string &arg : args)
        c.argv.push_back(Substitute(arg, dir));
    // The entries added first: the C library reads the first of a name.
    for (const std::string &entry : added)
        c.env.push_back(Substitute(entry, dir));
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LC_", 0) != 0 && entry.rfind("LANG", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
            c.env.push_back(entry);
    }
    c.env.push_back("LC_ALL=C");
    c.env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
    c.env.push_back("TOVANEL_LOCALEDIR=" TOVANEL_LOCALE_DIR);
    for (std::string &a : c.argv)
        c.argvp.push_back(a.data());
    c.argvp.push_back(nullptr);
    for (std::string &e : c.env)
        c.envp.push_back(e.data());
    c.envp.push_back(nullptr);
    return c;
}

// A child with in, out and err as its standard descriptors, as start says.
int Spawn(const TCommand &c, int in, int out, int err, const TStart &start) {
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot start " + c.argv[0]);
    if (pid > 0)
        return pid;
    // The child: only calls that are safe after fork.
    ::dup2(in, 0);
    ::dup2(start.Stdout >= 0 ? start.Stdout : out, 1);
    ::dup2(err, 2);
    for (const int fd : start.Closed)
        ::close(fd);
    for (int signal = 1; signal < NSIG; ++signal)
        ::signal(signal, SIG_DFL);
    for (const int signal : start.Ignored)
        ::signal(signal, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (start.FileSizeLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(start.FileSizeLimit), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execve(c.argvp[0], c.argvp.data(), c.envp.data());
    ::_exit(127);
}

} // namespace

int TCliSandbox::Start(const std::vector<std::string> &args, const TStart &start) const {
    const TCommand c = Command(args, dir_, start.Environment);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const int pid = Spawn(c, null, null, STDERR_FILENO, start);
    ::close(null);
    return pid;
}

TRun TCliSandbox::Run(const std::vector<std::string> &args, const std::string &input, const TStart &start) const {
    WriteFile(".stdin", input);
    const TCommand c = Command(args, dir_, start.Environment);
    const int in = ::open((dir_ / ".stdin").c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open((dir_ / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open((dir_ / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int pid = Spawn(c, in, out, err, start);
    ::close(in);
    ::close(out);
    ::close(err);
    int status = 0;
    ::waitpid(pid, &status, 0);
    TRun run;
    run.Out = ReadFile(".stdout");
    run.Err = ReadFile(".stderr");
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    fs::remove(dir_ / ".stdin");
    fs::remove(dir_ / ".stdout");
    fs::remove(dir_ / ".stderr");
    return run;
}

TRun TCliSandbox::OnTerminal(const std::vector<std::string> &args, unsigned short columns) const {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        throw std::runtime_error("no pty");
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    ::ioctl(terminal, TIOCSWINSZ, &size);
    termios mode{};
    ::tcgetattr(terminal, &mode);
    mode.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    ::tcsetattr(terminal, TCSANOW, &mode);
    TRun run = Run(args, "", {.Stdout = terminal});
    ::close(terminal);
    char buffer[4096];
    for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;)
        run.Out.append(buffer, static_cast<std::size_t>(got));
    ::close(master);
    return run;
}

} // namespace tovanel::cli::testing
