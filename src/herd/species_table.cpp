#include "herd/species_table.h"

#include "core/file_descriptor.h"
#include "core/gestation_table.h"
#include "core/text.h"
#include "herd/columns.h"
#include "herd/csv.h"
#include "herd/species_match.h"
#include "lang/message.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovanel::herd {

namespace {

constexpr std::size_t kMaxNameChars = 32;
// Above every mammal's gestation (the elephant's, the longest, is under 23 months,
// 700 days), so that a figure with a digit too many, 1480 for 148, is refused.
constexpr int kMaxDays = 730;

// The columns of a table file.
enum TColumn { kName, kShortest, kLongest, kCycleShortest, kCycleLongest, kCheck, kDairy, kLike };
constexpr std::array<std::string_view, 8> kColumns = {"name",          "shortest", "longest", "cycle_shortest",
                                                      "cycle_longest", "check",    "dairy",   "like"};

// The column of a header's name, matched as a herd file's names are; "species", as a herd file has it, is the name.
std::optional<TColumn> ColumnNamed(std::string_view text) {
    const std::string matched = MatchedName(text);
    if (matched == "species")
        return kName;
    for (std::size_t c = 0; c < kColumns.size(); ++c)
        if (matched == MatchedName(kColumns[c]))
            return static_cast<TColumn>(c);
    return std::nullopt;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// A row as a message names it: "the built-in 'Sheep'", "'Boer Goat' of farm.csv:2".
std::string Named(const TSpecies &row) {
    if (row.Source.empty())
        return lang::Format(lang::Tr("the built-in %s"), Quoted(row.Name));
    // TRANSLATORS: a species table's row: its name, then the file and line it is on.
    return lang::Format(lang::TrC("species table row", "%s of %s"), Quoted(row.Name), row.Source);
}

// Where the columns stand in a header (-1: absent), and what is wrong with it.
struct THeader {
    std::array<int, kColumns.size()> at{};
    std::vector<std::string> errors;
    bool Fits() const { return at[kName] >= 0 && ((at[kShortest] >= 0 && at[kLongest] >= 0) || at[kLike] >= 0); }
};

// fields: the header line's, as the reader hands them out (views) or as it splits the line to choose the delimiter.
template <class Fields>
THeader MatchHeader(const Fields &fields, std::size_t count) {
    THeader header;
    header.at.fill(-1);
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<TColumn> c = ColumnNamed(fields[i]);
        // A figure's column under a name not known would leave the figure out unseen.
        if (!c)
            header.errors.push_back(
                // TRANSLATORS: the column names after the semicolon stay as they are: a table's header writes them so.
                lang::Format(lang::Tr("unknown column %s; a table has the columns name, shortest, longest, "
                                      "cycle_shortest, cycle_longest, check, dairy and like"),
                             Quoted(core::TrimBlanks(fields[i]))));
        else if (header.at[*c] >= 0)
            // TRANSLATORS: a species table's column by the name it is written with: name, shortest, longest ...
            header.errors.push_back(lang::Format(lang::Tr("two columns give the %s"), kColumns[*c]));
        else
            header.at[*c] = static_cast<int>(i);
    }
    for (const TColumn c : {kName, kShortest, kLongest})
        if (header.at[c] < 0 && (c == kName || header.at[kLike] < 0))
            // TRANSLATORS: a species table's column by the name it is written with: 'name', 'shortest', 'longest'.
            header.errors.push_back(lang::Format(lang::Tr("no %s column"), Quoted(kColumns[c])));
    if ((header.at[kCycleShortest] < 0) != (header.at[kCycleLongest] < 0))
        header.errors.push_back(lang::Tr("the cycle needs both columns, cycle_shortest and cycle_longest"));
    return header;
}

// A count of days as the table writes it: 1 to kMaxDays in decimal digits.
std::optional<int> Days(std::string_view text, std::string &error) {
    text = core::TrimBlanks(text);
    if (text.empty()) {
        error = lang::TrC("cell", "empty");
        return std::nullopt;
    }
    int days = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            error = lang::Format(lang::Tr("%s is not a whole number of days"), Quoted(text));
            return std::nullopt;
        }
        days = std::min(days * 10 + (c - '0'), kMaxDays + 1);
    }
    if (days < 1 || days > kMaxDays) {
        error = lang::Format(lang::TrN("%s is not within 1 to %d day", "%s is not within 1 to %d days", kMaxDays), text,
                             kMaxDays);
        return std::nullopt;
    }
    return days;
}

// Whether a row is a dairy breed: yes or no as a person types it, TRUE or FALSE
// as a spreadsheet writes its booleans; none for an empty text, which keeps the core's figure.
std::optional<bool> Dairy(std::string_view text, std::string &error) {
    text = core::TrimBlanks(text);
    for (const auto &[word, dairy] : {std::pair{"yes", true}, {"true", true}, {"no", false}, {"false", false}})
        if (core::EqualsIgnoringAsciiCase(text, word))
            return dairy;
    if (!text.empty())
        error = lang::Format(lang::Tr("%s is not yes, no, true or false"), Quoted(text));
    return std::nullopt;
}

// A file's rows, put into the table; the count of bad rows, reported to report,
// or none for a bad header. notText: text not of the file's encoding was found;
// stopped: the message of why the rest of the file was not read, said last as it may come after the rows shown.
std::optional<std::size_t> ReadRows(const std::string &name, TCsvReader &reader, TSpeciesTable &table,
                                    TErrorReport &report, bool &notText, std::string &stopped) {
    TCsvRecord record;
    while (reader.Next(record) && record.Blank) {
    }
    if (reader.Failed()) // the caller says why; a directory reads as no header otherwise
        return std::nullopt;
    if (record.Count == 0 || record.Blank) {
        report.Add(RowError(1, HeaderPlace(), lang::TrC("file", "no header line: the file is empty")));
        return std::nullopt;
    }
    if (!record.Error.empty()) {
        report.Add(RowError(record.Line, HeaderPlace(), record.Error));
        notText = record.NotText;
        return std::nullopt;
    }
    const THeader header = MatchHeader(record.Fields, record.Count);
    for (const std::string &error : header.errors)
        report.Add(RowError(record.Line, HeaderPlace(), error));
    if (!header.errors.empty())
        return std::nullopt;
    std::vector<std::string> columns;
    for (std::size_t i = 0; i < record.Count; ++i)
        columns.emplace_back(core::TrimBlanks(record.Fields[i]));
    const auto column = [&](TColumn c) { return std::string_view(columns[static_cast<std::size_t>(header.at[c])]); };

    std::unordered_map<std::string, std::int64_t> seen; // the lines of the file's names, by their matched forms
    std::size_t badRows = 0, rows = 0;
    while (reader.Next(record)) {
        if (record.Blank)
            continue;
        // No more rows than the table holds can all be good; reading on would only cost time.
        if (++rows > TSpeciesTable::kMaxRows) {
            stopped = lang::Format(lang::TrN("the species table %s has more than %d row, the most a table holds; "
                                             "nothing written",
                                             "the species table %s has more than %d rows, the most a table holds; "
                                             "nothing written",
                                             TSpeciesTable::kMaxRows),
                                   Quoted(name), TSpeciesTable::kMaxRows);
            return badRows + 1;
        }
        const std::size_t before = report.Count();
        const auto bad = [&](std::string_view at, std::string message) {
            report.Add(RowError(record.Line, at, std::move(message)));
        };
        if (!record.Error.empty()) {
            notText = notText || record.NotText;
            bad(record.ErrorField >= 1 && record.ErrorField <= columns.size()
                    ? columns[record.ErrorField - 1]
                    // TRANSLATORS: a row's field beyond the header's columns, by its number from 1.
                    : lang::Format(lang::Tr("field %d"), record.ErrorField),
                record.Error);
        } else if (record.Count != columns.size()) {
            bad(RowPlace(),
                lang::Format(lang::TrN("%d field, the header has %d", "%d fields, the header has %d", record.Count),
                             record.Count, columns.size()));
        } else {
            const auto field = [&](TColumn c) {
                return header.at[c] < 0 ? std::string_view() : record.Field(static_cast<std::size_t>(header.at[c]));
            };
            const auto days = [&](TColumn c) {
                std::string error;
                const std::optional<int> value = Days(field(c), error);
                if (!value)
                    bad(column(c), error);
                return value;
            };
            const auto optionalDays = [&](TColumn c) {
                return core::TrimBlanks(field(c)).empty() ? std::nullopt : days(c);
            };
            TSpecies row;
            // A name pasted from a web page has blanks of other kinds, which are blanks all the same.
            row.Name = core::CollapseBlanks(field(kName));
            const std::string matched = MatchedSpeciesName(row.Name), invisible = core::FirstInvisible(row.Name);
            const auto s = seen.find(matched);
            const int lookAlike = table.LookingLike(row.Name);
            if (row.Name.empty())
                bad(column(kName), lang::TrC("cell", "empty"));
            else if (core::Utf8Length(row.Name) > kMaxNameChars)
                bad(column(kName),
                    lang::Format(lang::TrN("longer than %d character", "longer than %d characters", kMaxNameChars),
                                 kMaxNameChars));
            else if (core::EscapeControls(row.Name) != row.Name)
                bad(column(kName), lang::Tr("a control character in the name"));
            else if (!invisible.empty())
                // TRANSLATORS: the character's code point, U+00AD.
                bad(column(kName), lang::Format(lang::Tr("an invisible character, %s, in the name, which would look "
                                                         "like one without it; type the name anew"),
                                                invisible));
            else if (s != seen.end())
                // TRANSLATORS: a species' name, then the line of the table it was first on.
                bad(column(kName), lang::Format(lang::Tr("%s is on line %d already"), Quoted(row.Name), s->second));
            else if (lookAlike >= 0)
                // TRANSLATORS: a species' name, then the row it resembles: "the built-in 'Sheep'".
                bad(column(kName), lang::Format(lang::Tr("%s differs only in blanks from %s; write it as that one to "
                                                         "replace its row, or give it a name of its own"),
                                                Quoted(row.Name), Named(table[lookAlike])));
            // A like row's figures stand in for those the row leaves empty.
            const TSpecies *like = nullptr;
            const std::size_t beforeLike = report.Count();
            if (header.at[kLike] >= 0 && !core::TrimBlanks(field(kLike)).empty()) {
                const TResult<int> found = FindSpecies(table, field(kLike));
                if (!found)
                    bad(column(kLike), found.Errors().front().Message);
                else if (table.Find(row.Name) == *found)
                    bad(column(kLike),
                        lang::Format(lang::Tr("%s is like itself; name another row, or give its figures"),
                                     Quoted(row.Name)));
                else
                    like = &table[*found];
            }
            const bool likeBad = report.Count() > beforeLike;
            const auto figure = [&](TColumn c, int TSpecies::*of) -> std::optional<int> {
                if (like && (header.at[c] < 0 || core::TrimBlanks(field(c)).empty()))
                    return like->*of;
                if (header.at[c] < 0) {
                    if (!likeBad && c == kShortest)
                        bad(column(kLike), lang::Tr("empty; a row without its own figures names the row it is like"));
                    return std::nullopt;
                }
                return days(c);
            };
            const std::optional<int> shortest = figure(kShortest, &TSpecies::Shortest),
                                     longest = figure(kLongest, &TSpecies::Longest);
            if (shortest && longest && *longest < *shortest)
                // TRANSLATORS: days of gestation: the row's longest, then its shortest.
                bad(column(kLongest), lang::Format(lang::Tr("%d is less than the shortest, %d"), *longest, *shortest));
            const std::optional<int> cycleShortest = optionalDays(kCycleShortest),
                                     cycleLongest = optionalDays(kCycleLongest);
            if (header.at[kCycleShortest] >= 0 &&
                core::TrimBlanks(field(kCycleShortest)).empty() != core::TrimBlanks(field(kCycleLongest)).empty())
                bad(core::TrimBlanks(field(kCycleShortest)).empty() ? column(kCycleShortest) : column(kCycleLongest),
                    lang::Tr("empty; a cycle has both figures, or neither"));
            if (cycleShortest && cycleLongest) {
                if (*cycleLongest < *cycleShortest)
                    // TRANSLATORS: days of the oestrous cycle: the row's longest, then its shortest.
                    bad(column(kCycleLongest), lang::Format(lang::Tr("%d is less than the cycle's shortest, %d"),
                                                            *cycleLongest, *cycleShortest));
                else if (shortest && *cycleLongest >= *shortest)
                    bad(column(kCycleLongest),
                        // TRANSLATORS: the longest oestrous cycle in days, then the shortest gestation in days.
                        lang::Format(lang::Tr("%d is not shorter than the shortest gestation, %d"), *cycleLongest,
                                     *shortest));
                row.Cycle = TDayRange{*cycleShortest, *cycleLongest};
            }
            std::string dairyError;
            row.Dairy = Dairy(field(kDairy), dairyError);
            if (!dairyError.empty())
                bad(column(kDairy), dairyError);
            row.Check = optionalDays(kCheck);
            if (like) {
                if (!row.Cycle && core::TrimBlanks(field(kCycleShortest)).empty())
                    row.Cycle = like->Cycle;
                if (!row.Check && core::TrimBlanks(field(kCheck)).empty())
                    row.Check = like->Check;
                if (!row.Dairy && core::TrimBlanks(field(kDairy)).empty())
                    row.Dairy = like->Dairy;
                row.Like = like->Like.empty() ? like->Name : like->Like;
            }
            if (row.Check && shortest && *row.Check >= *shortest)
                bad(column(kCheck),
                    // TRANSLATORS: the days from the breeding to the check, then the shortest gestation in days.
                    lang::Format(lang::TrN("%d day is not before the shortest gestation, %d",
                                           "%d days is not before the shortest gestation, %d", *row.Check),
                                 *row.Check, *shortest));
            if (report.Count() == before) {
                row.Shortest = *shortest;
                row.Longest = *longest;
                row.Source = name + ":" + std::to_string(record.Line);
                // TRANSLATORS: where a row's cycle and check come from, after "from": the table's file and line.
                row.FiguresSource = lang::Format(lang::Tr("the species table %s"), row.Source);
                seen.emplace(matched, record.Line);
                if (!table.Put(std::move(row))) {
                    // TRANSLATORS: the table's file, the line, the rows a table holds, the built-in rows.
                    stopped = lang::Format(lang::TrN("the species table %s adds a species on line %d past the %d a "
                                                     "table holds, %d of them built in; nothing written",
                                                     "the species table %s adds a species on line %d past the %d a "
                                                     "table holds, %d of them built in; nothing written",
                                                     TSpeciesTable::kMaxRows),
                                           Quoted(name), record.Line, TSpeciesTable::kMaxRows, core::AnimalCount);
                    return badRows + 1;
                }
            }
        }
        badRows += report.Count() > before;
    }
    return badRows;
}

// One table file into the table. required: a missing file is an error (--table's), else nothing to read.
TStatus ReadTable(const std::string &name, TCsvReader::TSource source, const int &readErrno, TSpeciesTable &table,
                  std::FILE *errors);

TStatus ReadFile(const std::string &name, bool required, TSpeciesTable &table, std::FILE *errors) {
    // O_NONBLOCK: a FIFO in the settings home would otherwise wait for a writer forever.
    const core::TFileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | (required ? 0 : O_NONBLOCK)));
    if (file.Get() < 0) {
        if (!required && (errno == ENOENT || errno == ENOTDIR))
            return Done();
        return TError{TErrorKind::NoInput, lang::Format(lang::Tr("cannot open '%s': %s"), name, std::strerror(errno))};
    }
    struct stat status {};
    if (!required && (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)))
        return TError{TErrorKind::NoInput, lang::Format(lang::Tr("cannot read %s: not a regular file"), Quoted(name))};
    int readErrno = 0;
    return ReadTable(name, TCsvReader::DescriptorSource(file.Get(), readErrno), readErrno, table, errors);
}

// The table's rows from source, which sets readErrno when it fails.
TStatus ReadTable(const std::string &name, TCsvReader::TSource source, const int &readErrno, TSpeciesTable &table,
                  std::FILE *errors) {
    TCsvReader reader(
        std::move(source),
        {std::nullopt,
         [](const std::vector<std::string> &fields, char) { return MatchHeader(fields, fields.size()).Fits(); }, ""});
    TErrorReport report(errors, name);
    bool notText = false;
    std::string stopped;
    const std::optional<std::size_t> badRows = ReadRows(name, reader, table, report, notText, stopped);
    if (reader.Failed())
        return TError{TErrorKind::NoInput,
                      // TRANSLATORS: %1$s: a file's name; %2$s: why, in the system's words.
                      lang::Format(lang::Tr("cannot read %1$s: %2$s"), Quoted(name), std::strerror(readErrno))};
    report.Finish();
    if (badRows == 0u)
        return Done();
    if (!stopped.empty())
        return TError{TErrorKind::Data, stopped};
    if (notText)
        return TError{TErrorKind::Data,
                      lang::Format(lang::Tr("the species table %s is not UTF-8 text, nothing written; save it from the "
                                            "spreadsheet in UTF-8 (\"CSV UTF-8\", LibreOffice's character set "
                                            "\"Unicode (UTF-8)\")"),
                                   Quoted(name))};
    if (!badRows)
        return TError{TErrorKind::Data,
                      lang::Format(lang::Tr("the species table %s: a bad header, nothing written"), Quoted(name))};
    return TError{TErrorKind::Data,
                  lang::Format(lang::TrN("the species table %s: %d bad row, nothing written",
                                         "the species table %s: %d bad rows, nothing written", *badRows),
                               Quoted(name), *badRows)};
}

} // namespace

bool TSpecies::Added() const { return Position >= core::AnimalCount; }

TResult<TSpeciesTable> ReadSpeciesTableText(const std::string &name, std::string_view text, std::FILE *errors) {
    TSpeciesTable table;
    const int readErrno = 0; // memory does not fail
    TCsvReader::TSource source = [rest = text](char *buffer, std::size_t size) mutable {
        const std::size_t n = std::min(size, rest.size());
        std::memcpy(buffer, rest.data(), n);
        rest.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    };
    if (TStatus read = ReadTable(name, std::move(source), readErrno, table, errors); !read)
        return read.Errors();
    return table;
}

std::string MatchedSpeciesName(std::string_view name) {
    std::string matched = core::CollapseBlanks(name);
    for (char &c : matched)
        c = core::AsciiLower(c);
    // One name, so that a row named by either is what both mean: a farm's row Ewe is its ewes.
    for (const core::TFarmWord &w : core::kFarmWords)
        if (matched == w.Plural)
            return std::string(w.Word);
    return matched;
}

namespace {

// The matched form without its blanks: names that have it in common look alike.
std::string LookAlikeName(std::string_view name) {
    std::string key = MatchedSpeciesName(name);
    std::erase(key, ' ');
    return key;
}

} // namespace

TSpeciesTable::TSpeciesTable() {
    for (const core::TAnimal &a : core::Animals) {
        positions_.emplace(MatchedSpeciesName(a.Name), Count());
        lookAlikes_.emplace(LookAlikeName(a.Name), Count());
        rows_.push_back(
            {std::string(a.Name), a.MinDays, a.MaxDays, std::nullopt, std::nullopt, std::nullopt, "", "", "", Count()});
    }
}

int TSpeciesTable::Find(std::string_view name) const {
    const auto found = positions_.find(MatchedSpeciesName(name));
    return found == positions_.end() ? -1 : found->second;
}

int TSpeciesTable::LookingLike(std::string_view name) const {
    const auto found = lookAlikes_.find(LookAlikeName(name));
    return found == lookAlikes_.end() || Find(name) == found->second ? -1 : found->second;
}

bool TSpeciesTable::Put(TSpecies row) {
    std::string matched = MatchedSpeciesName(row.Name);
    if (const auto found = positions_.find(matched); found != positions_.end()) {
        TSpecies &r = rows_[static_cast<std::size_t>(found->second)];
        row.Name = std::move(r.Name); // as it was written first: the calendar's UIDs are made of it
        row.Position = r.Position;
        r = std::move(row);
        return true;
    }
    if (Count() >= kMaxRows)
        return false;
    row.Position = Count();
    lookAlikes_.emplace(LookAlikeName(row.Name), Count());
    positions_.emplace(std::move(matched), Count());
    rows_.push_back(std::move(row));
    return true;
}

TResult<TSpeciesTable> ReadSpeciesTable(const std::optional<std::string> &config,
                                        const std::optional<std::string> &file, std::FILE *errors) {
    TSpeciesTable table;
    std::vector<TError> failed;
    for (const auto &[name, required] : {std::pair(config, false), std::pair(file, true)})
        if (name)
            if (TStatus read = ReadFile(*name, required, table, errors); !read)
                failed.insert(failed.end(), read.Errors().begin(), read.Errors().end());
    if (!failed.empty())
        return failed;
    return table;
}

} // namespace tovanel::herd
