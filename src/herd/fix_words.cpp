/*
 * Supplies the wording for fixes that messages suggest, as a table of functions behind one
 * process-wide pointer that FixWords() reads and UseFixWords() redirects.
 */
#include "herd/fix_words.h"

#include "lang/message.h"

#include <algorithm>

namespace tovanel::herd {

namespace {

// A name as a shell takes it: quoted where it has more than letters, digits and "_.-".
std::string ShellWord(std::string_view name) {
    // all_of holds for an empty range, so emptiness is tested apart: an empty name becomes '' and
    // remains a word.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '-';
    });
    if (plain)
        return std::string(name);
    // A single quote can't be escaped inside single quotes, so each one closes, adds \' and
    // reopens: O'Neil becomes 'O'\''Neil'.
    std::string quoted = "'";
    for (const char c : name)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Entries match TFixWords by position; swapping two of the same type still compiles.
const TFixWords kCommandLine{
    [](std::string_view order) { return "--date-order " + std::string(order); },
    [](std::string_view encoding) {
        return encoding.empty() ? std::string("--encoding") : "--encoding " + std::string(encoding);
    },
    [](std::string_view role, std::string_view name) {
        return "--column " + std::string(role) + "=" + (name == "NAME" ? std::string(name) : ShellWord(name));
    },
    [](std::string_view line) { return "--column " + std::string(line); },
    [] { return std::string("--skip-bad"); },
    [](int count) { return lang::Format(lang::Tr("'tovanel-cli species' lists all %d"), count); },
    [](const std::string &fix) { return lang::Format(lang::Tr("run with %s"), fix); },
    [](const std::string &fix) { return lang::Format(lang::Tr("run again with %s"), fix); },
    " ",
};

const TFixWords *words = &kCommandLine;

} // namespace

const TFixWords &CommandLineWords() { return kCommandLine; }

const TFixWords &FixWords() { return *words; }

// Keeps the address, not a copy, so w must outlive every later use of FixWords().
void UseFixWords(const TFixWords &w) { words = &w; }

} // namespace tovanel::herd
