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
    TRun Run(const std::vector<std::string> &args, const std::string &input = "") const;
    // Starts the program without waiting, standard input and output closed; its process id.
    int Start(const std::vector<std::string> &args) const;

private:
    std::filesystem::path dir_;
};

} // namespace tovanel::cli::testing
