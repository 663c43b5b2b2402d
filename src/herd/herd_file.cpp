#include "herd/herd_file.h"

#include "herd/columns.h"
#include "herd/language_words.h"

#include "core/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace tovanel::herd {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The rows that wait for a date that shows the order. A herd's row takes some 300 bytes
// waiting, so this is some 25 000 rows; a file in either order shows it within a few dozen
// (19 days of 31 read only one way), so only a file whose days never pass 12 comes near it,
// and that one cannot show its order at all. It is also 8 rows of the longest the reader takes.
constexpr std::size_t kMaxWaitingBytes = 8 << 20;

// Where a header's columns stand, and what is wrong with it.
struct THeaderMatch {
    std::array<int, std::size(kRoles)> role{-1, -1, -1, -1, -1};
    std::array<int, kWindowColumns.size()> window{-1, -1, -1, -1, -1};
    std::array<int, kCheckColumns.size()> checks{-1, -1, -1, -1, -1};
    int id = -1;
    int group = -1;
    std::vector<std::string> errors, warnings;

    bool Fits() const { return role[kSpecies] >= 0 && role[kBred] >= 0; }
};

THeaderMatch MatchHeader(const std::vector<std::string> &header, const std::vector<TColumnChoice> &choices,
                         const std::optional<std::string> &groupBy = std::nullopt) {
    THeaderMatch match;
    std::vector<std::string> names, matched;
    for (const std::string &h : header) {
        names.emplace_back(core::TrimBlanks(h));
        matched.push_back(MatchedName(names.back()));
    }
    std::vector<bool> used(names.size());
    std::array<bool, std::size(kRoles)> chosen{};
    for (const TColumnChoice &choice : choices) {
        const TRole role = *RoleNamed(choice.Role);
        chosen[role] = true;
        const std::string option = "--column " + choice.Role + "=" + choice.Name;
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (matched[i] == MatchedName(choice.Name))
                found.push_back(i);
        if (found.empty())
            match.errors.push_back(option + ": no column " + Quoted(choice.Name));
        else if (found.size() > 1)
            match.errors.push_back(option + ": more than one column " + Quoted(choice.Name));
        else if (used[found[0]])
            match.errors.push_back(option + ": the column " + Quoted(names[found[0]]) + " is named twice");
        else
            used[found[0]] = true, match.role[role] = static_cast<int>(found[0]);
    }
    // Two columns of one role: a name written twice, or two names of it (never a guess which one is meant).
    const auto take = [&](int &at, std::size_t i, const std::string &what, const std::string &fix) {
        used[i] = true;
        if (at < 0) {
            at = static_cast<int>(i);
            return;
        }
        const std::size_t first = static_cast<std::size_t>(at);
        match.errors.push_back(matched[first] == matched[i] ? "column " + Quoted(names[i]) + " appears twice"
                                                            : "columns " + Quoted(names[first]) + " and " +
                                                                  Quoted(names[i]) + " both give " + what + fix);
    };
    for (std::size_t r = 0; r < std::size(kRoles); ++r)
        for (const std::span<const std::string_view> roleNames :
             {std::span<const std::string_view>(kRoles[r].Names), LanguageColumnNames(static_cast<TRole>(r))})
            for (std::size_t i = 0; i < names.size() && !chosen[r]; ++i)
                for (const std::string_view name : roleNames)
                    if (!name.empty() && !used[i] && matched[i] == MatchedName(name))
                        take(match.role[r], i, std::string("the ") + kRoles[r].Role,
                             std::string("; choose one with --column ") + kRoles[r].Role + "=NAME");
    for (std::size_t k = 0; k < kWindowColumns.size(); ++k)
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!used[i] && matched[i] == MatchedName(kWindowColumns[k]))
                take(match.window[k], i, "", "");
    for (std::size_t k = 0; k < kCheckColumns.size(); ++k)
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!used[i] && matched[i] == MatchedName(kCheckColumns[k]))
                take(match.checks[k], i, "", "");
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!used[i] && matched[i] == kIdName)
            take(match.id, i, "", "");
    if (match.role[kAnimal] < 0 && !chosen[kAnimal])
        match.role[kAnimal] = match.id;

    // A column of that name, or else the column of the role it names ("species" for a "Breed" column).
    if (groupBy) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (matched[i] == MatchedName(*groupBy))
                found.push_back(i);
        const std::optional<TRole> role = RoleNamed(*groupBy);
        if (found.empty() && role && match.role[*role] >= 0)
            found.push_back(static_cast<std::size_t>(match.role[*role]));
        if (found.empty())
            match.errors.push_back("--group-by " + *groupBy + ": no column " + Quoted(*groupBy));
        else if (found.size() > 1)
            match.errors.push_back("--group-by " + *groupBy + ": more than one column " + Quoted(*groupBy));
        else
            match.group = static_cast<int>(found[0]);
    }

    std::string missing;
    for (const TRole role : {kSpecies, kBred})
        if (match.role[role] < 0 && !chosen[role]) {
            match.errors.push_back(std::string("no ") + Quoted(kRoles[role].Role) + " column");
            missing += std::string(" --column ") + kRoles[role].Role + "=NAME";
        }
    if (!missing.empty()) {
        std::string found;
        for (std::size_t i = 0; i < names.size() && i < 20; ++i)
            found += (i > 0 ? ", " : "") + Quoted(names[i]);
        if (names.size() > 20)
            found += ", ...";
        match.errors.push_back(
            "the columns are " + found + "; name the ones meant with" + missing +
            (names.size() == 1 ? "; a file split at another character names it in a first line sep=X" : ""));
    }

    // A column that passes through under a name close to a known one may be a slip;
    // the closest name of a role not found is the likeliest.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (used[i] || matched[i].empty())
            continue;
        std::string_view closest;
        std::pair<bool, std::size_t> best{true, 3};
        bool known = false; // a known name, left aside by --column's choice
        for (std::size_t r = 0; r < std::size(kRoles); ++r)
            for (const std::string_view name : kRoles[r].Names) {
                if (name.empty())
                    continue;
                const std::string other = MatchedName(name);
                const std::size_t allowed = other.size() < 4 ? 0 : other.size() < 6 ? 1 : 2;
                const std::pair<bool, std::size_t> key{match.role[r] >= 0,
                                                       core::EditDistanceIgnoringAsciiCase(matched[i], other)};
                known = known || key.second == 0;
                if (key.second <= allowed && key < best)
                    best = key, closest = name;
            }
        if (!known && !closest.empty())
            match.warnings.push_back("column " + Quoted(names[i]) + " passes through; did you mean " + Quoted(closest) +
                                     "?");
    }
    return match;
}

// The whole file's fault: it is not of the encoding it is read in.
// written: what became of the output.
std::string NotTextMessage(const std::string &file, const TCsvReader &reader, const std::string &written) {
    if (reader.Encoding().empty())
        return Quoted(file) + " is not UTF-8 text" + written +
               "; save it from the spreadsheet as \"CSV UTF-8\", or name its encoding, e.g. --encoding cp1252 "
               "(Excel's \"CSV\" on Windows) or --encoding latin1";
    return Quoted(file) + " is not " + reader.Encoding() + " text" + written +
           "; save it from the spreadsheet as \"CSV UTF-8\"" +
           (reader.Bom() ? "" : ", or name its encoding with --encoding");
}

} // namespace

THerdInput THerdInput::Bytes(std::string name, std::string_view bytes) {
    return {std::move(name),
            [bytes](char *buffer, std::size_t size) mutable -> std::ptrdiff_t {
                const std::size_t n = std::min(size, bytes.size());
                std::memcpy(buffer, bytes.data(), n);
                bytes.remove_prefix(n);
                return static_cast<std::ptrdiff_t>(n);
            },
            [] { return std::string(); }};
}

THerdInput THerdInput::Descriptor(std::string name, int fd) {
    auto error = std::make_shared<int>(0);
    return {std::move(name), TCsvReader::DescriptorSource(fd, *error),
            [error] { return std::string(std::strerror(*error)); }};
}

TResult<THerdCounts> ReadHerd(const THerdInput &source, const THerdFileOptions &options, TBreedingReader &breedings,
                              bool forCalendar, bool skipBad, bool streaming, const std::vector<THerdWriter *> &writers,
                              TErrorReport &errors) {
    std::optional<TError> writerFailed;
    const auto readFailure = [&] {
        return writerFailed ? *writerFailed
                            : TError{TErrorKind::NoInput, "cannot read '" + source.Name + "': " + source.Failure()};
    };
    const auto read = [&](char *buffer, std::size_t size) -> std::ptrdiff_t {
        for (THerdWriter *writer : writers)
            if (TStatus flushed = writer->Flush(); !flushed) {
                writerFailed = flushed.Errors().front();
                return -1;
            }
        return source.Read(buffer, size);
    };
    const TError nothingWritten{TErrorKind::Data, "nothing written"};
    std::string fitting; // the delimiters that split the header line into the columns needed
    TCsvReader reader(read, {std::nullopt,
                             [&](const std::vector<std::string> &fields, char delimiter) {
                                 const bool fits = MatchHeader(fields, options.Columns).Fits();
                                 if (fits)
                                     fitting.push_back(delimiter);
                                 return fits;
                             },
                             options.Encoding});
    TCsvRecord header;
    while (reader.Next(header) && header.Blank) {
    }
    if (reader.Failed())
        return readFailure();
    if (header.Count == 0 || header.Blank) {
        errors.Add(RowError(1, "header", "no header line: the file is empty"));
        return nothingWritten;
    }
    if (!header.Error.empty()) {
        errors.Add(RowError(header.Line, "header", header.Error));
        if (header.NotText)
            return TError{TErrorKind::Data, NotTextMessage(source.Name, reader, ", nothing written")};
        // UTF-16 of a header's letters has a NUL in every other byte, where the byte order puts it.
        if (!reader.Utf16Look().empty())
            return TError{TErrorKind::Data, Quoted(source.Name) + " looks like " + std::string(reader.Utf16Look()) +
                                                " text without a byte order mark, nothing written; read it with "
                                                "--encoding " +
                                                std::string(reader.Utf16Look()) +
                                                ", or save it from the spreadsheet as \"CSV UTF-8\""};
        return nothingWritten;
    }
    if (fitting.size() > 1) {
        const auto shown = [](char c) { return c == '\t' ? std::string("a tab") : Quoted(std::string(1, c)); };
        const auto sep = [](char c) { return "sep=" + (c == '\t' ? std::string("<tab>") : std::string(1, c)); };
        errors.Add(RowError(header.Line, "header",
                            "the header line splits into the columns needed both at " + shown(fitting[0]) + " and at " +
                                shown(fitting[1]) + "; a first line " + sep(fitting[0]) + " or " + sep(fitting[1]) +
                                " names the one meant"));
        return nothingWritten;
    }

    THerdHeader columns;
    columns.Names.assign(header.Fields.begin(), header.Fields.begin() + static_cast<long>(header.Count));
    columns.Delimiter = reader.Delimiter();
    columns.SepLine = reader.SepLine();
    // Text converted to UTF-8 is written with UTF-8's byte order mark, which tells a spreadsheet what it is.
    columns.Bom = reader.Bom() || !reader.Encoding().empty();
    columns.Crlf = reader.Crlf();
    const THeaderMatch match = MatchHeader(columns.Names, options.Columns, options.GroupBy);
    for (const std::string &warning : match.warnings)
        errors.Warn(RowError(header.Line, "header", warning));
    for (const std::string &error : match.errors)
        errors.Add(RowError(header.Line, "header", error));
    if (errors.Count() > 0)
        return nothingWritten;
    columns.Animal = match.role[kAnimal];
    columns.Species = match.role[kSpecies];
    columns.Bred = match.role[kBred];
    columns.Until = match.role[kUntil];
    columns.Born = match.role[kBorn];
    columns.Id = match.id;
    columns.Group = match.group;
    columns.Window = match.window;
    columns.Checks = match.checks;
    for (THerdWriter *writer : writers)
        writer->Header(columns);

    // As the header writes them, for the messages.
    std::vector<std::string> names;
    for (const std::string &name : columns.Names)
        names.emplace_back(core::TrimBlanks(name));
    // field: from 1, as the CSV reader counts them.
    const auto columnName = [&](std::size_t field) {
        return field >= 1 && field <= names.size() ? names[field - 1] : "field " + std::to_string(field);
    };
    const auto fieldOf = [&](int index, const TCsvRecord &record) {
        return index >= 0 ? record.Field(static_cast<std::size_t>(index)) : std::string_view();
    };
    const auto nameOf = [&](int index) {
        return index >= 0 ? std::string_view(names[static_cast<std::size_t>(index)]) : "";
    };
    const TBreedingColumns breedingColumns{nameOf(columns.Species), nameOf(columns.Bred), nameOf(columns.Until),
                                           nameOf(columns.Born)};
    THerdCounts counts;
    TCsvRecord record;
    bool writing = true;
    bool notText = false;
    std::int64_t stopLine = 0; // the row before which the writing stopped
    // On a stream, rows whose dates another order reads as other days wait, and the rows
    // after them with them, until a date shows the order or the input ends, so that a file
    // found to be in another order has no row written in the wrong one. Files need no wait:
    // they are renamed into place only at the end.
    std::vector<TCsvRecord> waiting;
    std::size_t waitingBytes = 0; // about what they take of memory
    bool mayWait = streaming;     // until a date shows the order
    const auto textOf = [&](const TCsvRecord &r) {
        return TBreedingText{fieldOf(columns.Animal, r), fieldOf(columns.Species, r), fieldOf(columns.Bred, r),
                             fieldOf(columns.Until, r),
                             columns.Born >= 0 ? std::optional(fieldOf(columns.Born, r)) : std::nullopt};
    };
    const auto write = [&](const TCsvRecord &r, const TBreeding &breeding) {
        ++counts.Rows;
        if (options.Keep && !options.Keep(breeding.Window)) {
            for (THerdWriter *writer : writers)
                writer->Left({r, breeding});
            return;
        }
        for (THerdWriter *writer : writers)
            writer->Row({r, breeding});
        ++counts.Written;
    };
    const auto writeWaiting = [&] {
        for (const TCsvRecord &r : waiting)
            write(r, *breedings.Read(textOf(r), breedingColumns, forCalendar)); // read well before
        waiting.clear();
    };
    // What became of the output when the run stops at line: ": output stops before ..." on a
    // stream that has rows already (the first line no row was written from), else ", nothing written".
    const auto stopped = [&](std::int64_t line) {
        return streaming && counts.Written > 0
                   ? ": output stops before line " + std::to_string(waiting.empty() ? line : waiting.front().Line) +
                         ", no file replaced"
                   : std::string(", nothing written");
    };
    while (reader.Next(record)) {
        if (record.Blank)
            continue;
        bool bad = false;
        if (!record.Error.empty()) {
            errors.Add(RowError(record.Line, columnName(record.ErrorField), record.Error));
            notText = notText || record.NotText;
            bad = true;
        } else if (record.Count != names.size()) {
            errors.Add(RowError(record.Line, "row",
                                std::to_string(record.Count) + (record.Count == 1 ? " field" : " fields") +
                                    ", the header has " + std::to_string(names.size())));
            bad = true;
        } else {
            TResult<TBreeding> &breeding = breedings.Read(textOf(record), breedingColumns, forCalendar);
            if (!breeding) {
                std::optional<TErrorKind> wholeFile;
                for (TError &e : breeding.Errors()) {
                    if (e.WholeFile && !wholeFile)
                        wholeFile = e.Kind;
                    e.Line = record.Line;
                    errors.Add(std::move(e));
                }
                // The rows already read are no more trustworthy than this one, or the run's options
                // do not fit the file: no file is written, and standard output, which has them
                // already, says where it stops.
                if (wholeFile)
                    return TError{*wholeFile, stopped(record.Line).substr(2)};
                bad = true;
            } else if (writing) {
                if (!mayWait) {
                    write(record, *breeding);
                } else if (breeding->Order.Shown) {
                    mayWait = false;
                    const TBreeding shown = *breeding; // the waiting rows are read again, into the reader's result
                    writeWaiting();
                    write(record, shown);
                } else if (breeding->Order.Open || !waiting.empty()) {
                    waitingBytes +=
                        sizeof(TCsvRecord) + record.Count * (sizeof(std::string) + sizeof(std::string_view));
                    for (std::size_t i = 0; i < record.Count; ++i)
                        waitingBytes += record.Field(i).size();
                    waiting.push_back(record);
                    if (waitingBytes > kMaxWaitingBytes)
                        return TError{TErrorKind::Data,
                                      "lines " + std::to_string(waiting.front().Line) + " to " +
                                          std::to_string(record.Line) +
                                          " have dates that read in either order and none that shows which, more "
                                          "rows than wait for one" +
                                          stopped(record.Line) + "; name the order with --date-order dmy or mdy"};
                } else {
                    write(record, *breeding);
                }
            }
        }
        if (bad) {
            ++counts.BadRows;
            // Text not of the encoding stops the writing even with --skip-bad: it is the file's fault.
            if (writing && (!skipBad || record.NotText)) {
                writing = false;
                stopLine = record.Line;
            }
        }
    }
    if (reader.Failed())
        return readFailure();
    const std::string badRows = std::to_string(counts.BadRows) + (counts.BadRows == 1 ? " bad row" : " bad rows");
    const std::string written = stopped(stopLine);
    if (notText)
        return TError{TErrorKind::Data, NotTextMessage(source.Name, reader, written)};
    if (counts.BadRows > 0 && !skipBad) {
        return TError{TErrorKind::Data, badRows + written + " (--skip-bad writes the good ones)"};
    }
    writeWaiting();
    // An empty output in place of the one a job feeds on would look like success.
    if (counts.BadRows > 0 && counts.Rows == 0)
        return TError{TErrorKind::Data, badRows + " and no good one, nothing written"};
    for (THerdWriter *writer : writers)
        writer->Finish();
    return counts;
}

} // namespace tovanel::herd
