#include "run_cli.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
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
// locale, the sandbox's settings home.
struct TCommand {
    std::vector<std::string> argv, env;
    std::vector<char *> argvp, envp;
};

TCommand Command(const std::vector<std::string> &args, const fs::path &dir) {
    TCommand c;
    c.argv.push_back(TOVANEL_CLI);
    for (std::string arg : args) {
        for (std::size_t at; (at = arg.find("{dir}")) != std::string::npos;)
            arg.replace(at, 5, dir.string());
        c.argv.push_back(arg);
    }
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LC_", 0) != 0 && entry.rfind("LANG", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
            c.env.push_back(entry);
    }
    c.env.push_back("LC_ALL=C");
    c.env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
    for (std::string &a : c.argv)
        c.argvp.push_back(a.data());
    c.argvp.push_back(nullptr);
    for (std::string &e : c.env)
        c.envp.push_back(e.data());
    c.envp.push_back(nullptr);
    return c;
}

} // namespace

int TCliSandbox::Start(const std::vector<std::string> &args) const {
    TCommand c = Command(args, dir_);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, c.argvp[0], &actions, nullptr, c.argvp.data(), c.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + c.argv[0]);
    return pid;
}

TRun TCliSandbox::Run(const std::vector<std::string> &args, const std::string &input) const {
    WriteFile(".stdin", input);
    TCommand c = Command(args, dir_);
    const std::string in = (dir_ / ".stdin").string(), out = (dir_ / ".stdout").string(),
                      err = (dir_ / ".stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, c.argvp[0], &actions, nullptr, c.argvp.data(), c.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + c.argv[0]);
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

} // namespace tovanel::cli::testing
