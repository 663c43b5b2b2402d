#include "herd/herd_file.h"

#include "herd/columns.h"
#include "herd/container.h"
#include "herd/fix_words.h"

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
    std::array<int, kRoleNames.size()> role{-1, -1, -1, -1, -1, -1, -1};
    std::array<int, kWindowColumns.size()> window{-1, -1, -1, -1, -1};
    std::array<int, kCheckColumns.size()> checks{-1, -1, -1, -1, -1};
    int group = -1;
    std::vector<bool> used; // the columns that have a role, the output's own, the group's, and those a warning names
    std::vector<std::string> errors, warnings;
    // What would fix the errors: "--column id=Tag", each part once.
    std::vector<std::string> fixes;

    bool Fits() const { return (role[kSpecies] >= 0 || role[kBreed] >= 0) && role[kBred] >= 0; }
};

THeaderMatch MatchHeader(const std::vector<std::string> &header, const std::vector<TColumnChoice> &choices,
                         const std::optional<std::string> &groupBy = std::nullopt) {
    THeaderMatch match;
    std::vector<std::string> names, matched;
    for (const std::string &h : header) {
        names.emplace_back(core::TrimBlanks(h));
        matched.push_back(MatchedName(names.back()));
    }
    std::vector<bool> &used = match.used;
    used.assign(names.size(), false);
    const auto fix = [&match](const std::string &part) {
        if (std::find(match.fixes.begin(), match.fixes.end(), part) == match.fixes.end())
            match.fixes.push_back(part);
    };
    std::array<bool, kRoleNames.size()> chosen{};
    for (const TColumnChoice &choice : choices) {
        const TRole role = *RoleNamed(choice.Role);
        chosen[role] = true;
        const std::string option = FixWords().ColumnLine(choice.Role + "=" + choice.Name);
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
    const auto take = [&](int &at, std::size_t i, const char *role) {
        used[i] = true;
        if (at < 0) {
            at = static_cast<int>(i);
            return;
        }
        const std::size_t first = static_cast<std::size_t>(at);
        if (matched[first] == matched[i] || !role) {
            match.errors.push_back("column " + Quoted(names[i]) + " appears twice");
            return;
        }
        match.errors.push_back("columns " + Quoted(names[first]) + " and " + Quoted(names[i]) + " are both the " +
                               role + " column; choose one with " + FixWords().Column(role, "NAME"));
        fix(FixWords().Column(role, names[first]));
    };
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const std::optional<TRole> role = RoleOfHeader(names[i]); role && !chosen[*role] && !used[i])
            take(match.role[*role], i, kRoleNames[*role]);
    for (std::size_t k = 0; k < kWindowColumns.size(); ++k)
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!used[i] && matched[i] == MatchedName(kWindowColumns[k]))
                take(match.window[k], i, nullptr);
    for (std::size_t k = 0; k < kCheckColumns.size(); ++k)
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!used[i] && matched[i] == MatchedName(kCheckColumns[k]))
                take(match.checks[k], i, nullptr);

    // A column of that name, or else the column of the role it names ("species" for a "Species" column).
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

    // A column that passes through under a name close to a word of a role may be a slip; the
    // closest word of a role not found is the likeliest. A name that a word starts with
    // ("Bull" of "bull in") is more likely a column of its own.
    std::array<int, kRoleNames.size()> nearMiss{-1, -1, -1, -1, -1, -1, -1};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (used[i] || matched[i].empty() || static_cast<int>(i) == match.group)
            continue;
        const THeaderWord *closest = nullptr;
        std::pair<bool, std::size_t> best{true, 3};
        bool known = false; // a known name, left aside by --column's choice
        for (const THeaderWord &word : kHeaderWords) {
            const std::string other = MatchedName(word.Word);
            const std::size_t allowed = other.starts_with(matched[i]) ? 0
                                        : other.size() < 4            ? 0
                                        : other.size() < 6            ? 1
                                                                      : 2;
            const std::pair<bool, std::size_t> key{match.role[word.Role] >= 0,
                                                   core::EditDistanceIgnoringAsciiCase(matched[i], other)};
            known = known || key.second == 0;
            if (key.second <= allowed && key < best)
                best = key, closest = &word;
        }
        if (!known && closest) {
            match.used[i] = true; // its own warning says what it may be
            match.warnings.push_back("column " + Quoted(names[i]) + " passes through; did you mean " +
                                     Quoted(closest->Word) + "?");
            if (nearMiss[closest->Role] < 0)
                nearMiss[closest->Role] = static_cast<int>(i);
        }
    }

    std::string missing;
    const bool species = match.role[kSpecies] >= 0 || match.role[kBreed] >= 0 || chosen[kSpecies] || chosen[kBreed];
    for (const TRole role : {kSpecies, kBred})
        if ((role == kSpecies && !species) || (role == kBred && match.role[kBred] < 0 && !chosen[kBred])) {
            match.errors.push_back(std::string("no ") + Quoted(kRoleNames[role]) + " column");
            missing +=
                (missing.empty() ? " " : std::string(FixWords().Joined)) + FixWords().Column(kRoleNames[role], "NAME");
            fix(FixWords().Column(kRoleNames[role],
                                  nearMiss[role] >= 0 ? names[static_cast<std::size_t>(nearMiss[role])] : "NAME"));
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
    return match;
}

// The whole file's fault: it is not of the encoding it is read in.
// written: what became of the output.
std::string NotTextMessage(const std::string &file, const TCsvReader &reader, const std::string &written) {
    if (reader.Encoding().empty())
        return Quoted(file) + " is not UTF-8 text" + written +
               "; save it from the spreadsheet as \"CSV UTF-8\", or name its encoding, e.g. " +
               FixWords().Encoding("cp1252") + " (Excel's \"CSV\" on Windows) or " + FixWords().Encoding("latin1");
    return Quoted(file) + " is not " + reader.Encoding() + " text" + written +
           "; save it from the spreadsheet as \"CSV UTF-8\"" +
           (reader.Bom() ? "" : ", or name its encoding with " + FixWords().Encoding(""));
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
    // The first bytes, read before any reader to see what the file is, then handed to the reader.
    std::string head(kContainerHeadBytes, '\0');
    std::size_t headSize = 0, headGiven = 0;
    do {
        const std::ptrdiff_t n = source.Read(head.data() + headSize, head.size() - headSize);
        if (n < 0)
            return readFailure();
        if (n == 0)
            break;
        headSize += static_cast<std::size_t>(n);
    } while (ContainerOpen(std::string_view(head).substr(0, headSize)));
    head.resize(headSize);
    switch (RecognizeContainer(head)) {
    case TContainer::Workbook:
        return TError{TErrorKind::Data, Quoted(source.Name) +
                                            ": this is a spreadsheet workbook, not CSV: save it as CSV (UTF-8); "
                                            "nothing written"};
    case TContainer::Zip:
        return TError{TErrorKind::Data,
                      Quoted(source.Name) + ": this is a zip archive, not CSV: unpack it; nothing written"};
    case TContainer::Text: break;
    }
    const auto read = [&](char *buffer, std::size_t size) -> std::ptrdiff_t {
        for (THerdWriter *writer : writers)
            if (TStatus flushed = writer->Flush(); !flushed) {
                writerFailed = flushed.Errors().front();
                return -1;
            }
        if (headGiven < head.size()) {
            const std::size_t n = std::min(size, head.size() - headGiven);
            std::memcpy(buffer, head.data() + headGiven, n);
            headGiven += n;
            return static_cast<std::ptrdiff_t>(n);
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
                                                " text without a byte order mark, nothing written; read it with " +
                                                FixWords().Encoding(reader.Utf16Look()) +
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
    // A header that does not fit the run still has its rows read for the file's other faults
    // (their encoding, the order of their dates), so that one message says every fix.
    const bool headerFits = errors.Count() == 0;
    columns.Animal = match.role[kAnimal];
    columns.Species = match.role[kSpecies];
    columns.Breed = match.role[kBreed];
    columns.Bred = match.role[kBred];
    columns.Until = match.role[kUntil];
    columns.Born = match.role[kBorn];
    columns.Id = match.role[kId];
    columns.Group = match.group;
    columns.Window = match.window;
    columns.Checks = match.checks;
    if (headerFits)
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
    const TBreedingColumns breedingColumns{nameOf(columns.Species >= 0 ? columns.Species : columns.Breed),
                                           nameOf(columns.Bred), nameOf(columns.Until), nameOf(columns.Born),
                                           nameOf(columns.Breed)};
    // A species column and a breed column are read together; a breed column alone gives the species.
    const int speciesAt = columns.Species;
    const int breedAt = columns.Breed;
    // The columns that pass through, for the dates after the breeding they may hold unread.
    struct TPassing {
        std::size_t At;
        std::int64_t Line = 0; // the first row with a date after its breeding; 0: none yet
    };
    std::vector<TPassing> passing;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!match.used[i] && static_cast<int>(i) != match.group)
            passing.push_back({i});
    THerdCounts counts;
    TCsvRecord record;
    bool writing = headerFits;
    bool notText = false;
    // An error of the whole file found in a row: nothing more is read of the rows but their encoding.
    std::optional<TError> wholeFile;
    std::int64_t stopLine = 0; // the row before which the writing stopped
    // On a stream, rows whose dates another order reads as other days wait, and the rows
    // after them with them, until a date shows the order or the input ends, so that a file
    // found to be in another order has no row written in the wrong one. Files need no wait:
    // they are renamed into place only at the end.
    std::vector<TCsvRecord> waiting;
    std::size_t waitingBytes = 0; // about what they take of memory
    bool mayWait = streaming;     // until a date shows the order
    const auto textOf = [&](const TCsvRecord &r) {
        return TBreedingText{fieldOf(columns.Animal, r),
                             fieldOf(speciesAt, r),
                             fieldOf(columns.Bred, r),
                             fieldOf(columns.Until, r),
                             columns.Born >= 0 ? std::optional(fieldOf(columns.Born, r)) : std::nullopt,
                             fieldOf(columns.Id, r),
                             breedAt >= 0 ? std::optional(fieldOf(breedAt, r)) : std::nullopt};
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
    const auto passingDates = [&](const TCsvRecord &r, core::TDateTime bred) {
        for (TPassing &p : passing) {
            if (p.Line != 0)
                continue;
            // A date has a day, a month and a year: "3/4" is a score, "12" a pen.
            const std::string_view cell = core::TrimBlanks(r.Field(p.At));
            if (cell.empty() || cell.front() < '0' || cell.front() > '9')
                continue;
            std::size_t numbers = 0;
            for (std::size_t i = 0; i < cell.size(); ++i)
                numbers += (cell[i] >= '0' && cell[i] <= '9') && (i == 0 || cell[i - 1] < '0' || cell[i - 1] > '9');
            if (numbers < 3)
                continue;
            if (const TResult<core::TDateTime> day = breedings.DateOf(cell); day && *day > bred)
                p.Line = r.Line;
        }
    };
    while (reader.Next(record)) {
        if (record.Blank)
            continue;
        if (!headerFits || wholeFile) {
            // Only what says more of the whole file: its encoding, and, under a header that does
            // not fit, the order of its dates.
            if (!record.Error.empty() && record.NotText) {
                errors.Add(RowError(record.Line, columnName(record.ErrorField), record.Error));
                notText = true;
            } else if (!headerFits && !wholeFile && columns.Bred >= 0 && record.Error.empty() &&
                       record.Count == names.size()) {
                const TResult<core::TDateTime> bred = breedings.DateOf(fieldOf(columns.Bred, record));
                if (!bred && bred.Errors().front().WholeFile) {
                    TError e = bred.Errors().front();
                    e.Column = nameOf(columns.Bred);
                    e.Line = record.Line;
                    errors.Add(e);
                    wholeFile = std::move(e);
                }
            }
            continue;
        }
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
                for (TError &e : breeding.Errors()) {
                    if (e.WholeFile && !wholeFile)
                        wholeFile = e;
                    e.Line = record.Line;
                    errors.Add(std::move(e));
                }
                // The rows already read are no more trustworthy than this one, or the run's options
                // do not fit the file: no file is written, and standard output, which has them
                // already, says where it stops.
                if (wholeFile) {
                    stopLine = record.Line;
                    writing = false;
                    continue;
                }
                bad = true;
            } else {
                passingDates(record, breeding->Bred);
                if (!writing) {
                } else if (!mayWait) {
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
                                          stopped(record.Line) + "; name the order with " +
                                          FixWords().DateOrder("dmy") + " or " + FixWords().DateOrder("mdy")};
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

    // A birth or an end of pasture breeding under a name of the farm's own is never left unseen.
    std::string dated, firstDated;
    std::size_t datedCount = 0;
    for (const TPassing &p : passing)
        if (p.Line != 0) {
            dated += (dated.empty() ? "" : ", ") + Quoted(names[p.At]) + " (line " + std::to_string(p.Line) + ")";
            if (datedCount++ == 0)
                firstDated = names[p.At];
        }
    if (datedCount > 0) {
        const std::string name = datedCount == 1 ? firstDated : "NAME";
        std::string reads;
        if (columns.Born < 0)
            reads += "if " + std::string(datedCount == 1 ? "they are" : "one holds") + " births of these breedings, " +
                     FixWords().Column("born", name) + " reads them";
        if (columns.Until < 0)
            reads += (reads.empty() ? "if " : "; if ") + std::string(datedCount == 1 ? "they are" : "one holds") +
                     " the last days with the male, " + FixWords().Column("bred_until", name);
        errors.Warn(RowError(header.Line, "header",
                             std::string(datedCount == 1 ? "column " : "columns ") + dated +
                                 (datedCount == 1 ? " holds" : " hold") + " dates after the breeding date and pass" +
                                 (datedCount == 1 ? "es" : "") + " through unread" +
                                 (reads.empty() ? "" : "; " + reads)));
    }

    // Every fault of the whole file, in one message with every fix.
    const TFixWords &words = FixWords();
    std::vector<std::pair<std::string, std::vector<std::string>>> faults; // what, and what fixes it
    std::string otherOrder;
    if (wholeFile) {
        faults.push_back(
            {wholeFile->Kind == TErrorKind::Usage ? "an option does not fit it" : "its dates are in another order",
             {}});
        if (!wholeFile->Fix.empty())
            faults.back().second.push_back(words.DateOrder(wholeFile->Fix));
        if (!wholeFile->OtherFix.empty())
            otherOrder = " (" + words.DateOrder(wholeFile->OtherFix) + " in place of " +
                         words.DateOrder(wholeFile->Fix) + " if the dates are " +
                         (wholeFile->OtherFix == "ymd"   ? "year"
                          : wholeFile->OtherFix == "dmy" ? "day"
                                                         : "month") +
                         "-first)";
    }
    if (notText) {
        faults.push_back(
            {"it is not " + (reader.Encoding().empty() ? std::string("UTF-8") : reader.Encoding()) + " text", {}});
        if (reader.Encoding().empty() && !reader.Bom())
            faults.back().second.push_back(words.Encoding("cp1252"));
    }
    if (!headerFits)
        faults.push_back({"its header does not fit", match.fixes});
    const std::string written = stopped(stopLine);
    if (faults.size() > 1) {
        std::string what, fix;
        for (std::size_t i = 0; i < faults.size(); ++i) {
            what += (i == 0 ? "" : i + 1 == faults.size() ? " and " : ", ") + faults[i].first;
            for (const std::string &f : faults[i].second)
                fix += (fix.empty() ? "" : std::string(words.Joined)) + f;
        }
        const TErrorKind kind = wholeFile ? wholeFile->Kind : TErrorKind::Data;
        return TError{kind, std::to_string(faults.size()) + " faults of the file" + written + ": " + what +
                                (fix.empty() ? "" : "; " + std::string(words.RunAgain) + " " + fix + otherOrder)};
    }
    if (wholeFile)
        return TError{wholeFile->Kind, written.substr(2)};
    if (notText)
        return TError{TErrorKind::Data, NotTextMessage(source.Name, reader, written)};
    if (!headerFits)
        return nothingWritten;
    const std::string badRows = std::to_string(counts.BadRows) + (counts.BadRows == 1 ? " bad row" : " bad rows");
    if (counts.BadRows > 0 && !skipBad) {
        return TError{TErrorKind::Data,
                      badRows + written + " (" + std::string(FixWords().SkipBad) + " writes the good ones)"};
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
