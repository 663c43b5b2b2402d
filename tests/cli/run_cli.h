// Runs the built tovanel-cli as a user would, in a private settings home under
// the C locale, with standard input from a text, and captures what it writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tovanel::cli::testing {

struct TRun {
    std::string Out, Err;
    int ExitCode = -1;
};

// How the program is started beside its arguments: every signal at its default
// action and none blocked, unless named here.
struct TStart {
    std::vector<int> Closed{};              // standard descriptors closed
    int Stdout = -1;                        // a descriptor given as standard output, which Run then does not capture
    std::vector<int> Ignored{};             // signals ignored, as nohup does
    long FileSizeLimit = -1;                // in bytes, as ulimit -f sets it
    std::vector<std::string> Environment{}; // entries added, e.g. "FONTCONFIG_FILE={dir}/fonts.conf"
};

class TCliSandbox {
public:
    TCliSandbox();
    ~TCliSandbox();
    TCliSandbox(const TCliSandbox &) = delete;
    TCliSandbox &operator=(const TCliSandbox &) = delete;

    const std::filesystem::path &Dir() const { return dir_; }
    // The [intl] file of the settings home; empty text removes it.
    void SetIntl(const std::string &iniText) const;
    void WriteFile(const std::string &name, const std::string &bytes) const;
    std::string ReadFile(const std::string &name) const;
    // Every "{dir}" in an argument stands for Dir().
    TRun Run(const std::vector<std::string> &args, const std::string &input = "", const TStart &start = {}) const;
    // The same on a pty columns wide as its standard output: Out is what the pty shows, line ends as written.
    TRun OnTerminal(const std::vector<std::string> &args, unsigned short columns) const;
    // Starts the program without waiting, standard input and output /dev/null
    // (or start.Stdout); its process id.
    int Start(const std::vector<std::string> &args, const TStart &start = {}) const;

private:
    std::filesystem::path dir_;
};

} // namespace tovanel::cli::testing
