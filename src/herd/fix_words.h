// How a front end names, in its messages, what the user changes to fix a run:
// the companion's options, or the page's own controls. One front end runs in a
// process, as one language does, so its words are set once, before the first run.
//
// Example: FixWords().DateOrder("dmy") == "--date-order dmy" (the companion's);
// after UseFixWords(the page's), "“day, month, year” in “Dates in the file”".
#pragma once

#include <string>
#include <string_view>

namespace tovanel::herd {

struct TFixWords {
    // A date order by its option's name ("dmy", "mdy", "ymd").
    std::string (*DateOrder)(std::string_view order);
    // An encoding by iconv's name; empty: where an encoding is named.
    std::string (*Encoding)(std::string_view encoding);
    // A column's role given to a column of the file (name may be "NAME", a placeholder).
    std::string (*Column)(std::string_view role, std::string_view name);
    // Where the columns by other names are given, before one of them as the user wrote it.
    std::string (*ColumnLine)(std::string_view line);
    // What writes the good rows of a herd with bad ones: asked each time, as the page's words
    // follow its language.
    std::string (*SkipBad)();
    // Where every species of the table is listed, count of them: "'tovanel-cli species' lists all 55".
    std::string (*SpeciesList)(int count);
    std::string (*RunWith)(const std::string &fix);  // the fix of one fault: "run with --date-order dmy"
    std::string (*RunAgain)(const std::string &fix); // the fixes of every fault of a file: "run again with ..."
    std::string_view Joined;                         // between two fixes
};

// The companion's words: its options, as a shell takes them.
const TFixWords &CommandLineWords();

// The words of this process's messages: the companion's until UseFixWords.
const TFixWords &FixWords();
void UseFixWords(const TFixWords &words);

} // namespace tovanel::herd
