#include "herd/herd_file.h"

#include "herd/columns.h"

#include "core/text.h"
#ifdef TOVANEL_WORKBOOKS
#include "workbook/workbook.h"
#endif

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
        for (std::size_t i = 0; i < names.size() && !chosen[r]; ++i)
            for (const std::string_view name : kRoles[r].Names)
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
template <class TReader>
std::string NotTextMessage(const std::string &file, const TReader &reader, const std::string &written) {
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

namespace {

#ifdef TOVANEL_WORKBOOKS
// A workbook's sheet as records: a row's cells its fields, as many as the header's (the
// first row with a cell) or more where a row has cells beyond it; a date cell's text is
// YYYY-MM-DD, which reads as that day in any date order.
class TWorkbookRecords {
public:
    explicit TWorkbookRecords(std::unique_ptr<workbook::TSheetReader> sheet) : sheet_(std::move(sheet)) {}

    bool Next(TCsvRecord &record) {
        if (!sheet_->Next(row_))
            return false;
        record.Verbatim.reset();
        record.Line = row_.Number;
        record.Blank = false;
        record.Error.clear();
        record.NotText = false;
        if (width_ == 0)
            width_ = row_.Cells.size();
        const std::size_t count = std::max(width_, row_.Cells.size());
        if (count > TCsvReader::kMaxFields) {
            record.Error = "more than " + std::to_string(TCsvReader::kMaxFields) + " cells";
            record.ErrorField = TCsvReader::kMaxFields + 1;
            record.Count = 0;
            return true;
        }
        record.Copies.resize(count);
        record.Fields.resize(count);
        text_.assign(count, false);
        for (std::size_t i = 0; i < count; ++i) {
            record.Copies[i].clear();
            if (i < row_.Cells.size()) {
                record.Copies[i].swap(row_.Cells[i].Text);
                text_[i] = row_.Cells[i].Kind == workbook::TCellKind::Text;
            }
        }
        for (std::size_t i = 0; i < count; ++i)
            record.Fields[i] = record.Copies[i];
        record.Count = count;
        return true;
    }
    // Whether a field of the last record came from a text cell.
    bool TextCell(std::size_t field) const { return field < text_.size() && text_[field]; }
    bool Failed() const { return !sheet_->Error().What.empty(); }
    const workbook::TFault &Fault() const { return sheet_->Error(); }

    // As a CSV reader's: what the CSV copy writes is UTF-8 at commas.
    char Delimiter() const { return ','; }
    bool Bom() const { return false; }
    bool SepLine() const { return false; }
    bool Crlf() const { return false; }
    const std::string &Encoding() const { return encoding_; }
    std::string_view Utf16Look() const { return {}; }

private:
    std::unique_ptr<workbook::TSheetReader> sheet_;
    workbook::TRow row_;
    std::size_t width_ = 0;
    std::vector<bool> text_;
    std::string encoding_;
};

// A workbook read whole into memory: its zip's directory is at the end.
constexpr std::size_t kMaxWorkbookBytes = std::size_t(256) << 20;
#endif

// The reading of the records, from a CSV reader or a workbook's. fitting: the delimiters
// that split the header line into the columns needed; readFailure(written): the error of a
// source that failed, and what became of the output.
template <class TReader>
TResult<THerdCounts>
ReadRecords(TReader &reader, const std::string &fitting, const std::function<TError(const std::string &)> &readFailure,
            const THerdFileOptions &options, TBreedingReader &breedings, bool forCalendar, bool skipBad, bool streaming,
            const std::vector<THerdWriter *> &writers, TErrorReport &errors, const THerdInput &source) {
    const TError nothingWritten{TErrorKind::Data, "nothing written"};
    TCsvRecord header;
    while (reader.Next(header) && header.Blank) {
    }
    if (reader.Failed())
        return readFailure(", nothing written");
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
    // A workbook's date columns' text cells, read by the run's date order where a date cell
    // needs none: how many, and the first one's row.
    const std::array<int, 3> dateColumns{columns.Bred, columns.Until, columns.Born};
    std::array<std::pair<std::size_t, std::int64_t>, 3> textDates{};
    const auto warnTextDates = [&] {
        for (std::size_t k = 0; k < textDates.size(); ++k)
            if (textDates[k].first > 0)
                errors.Warn(RowError(textDates[k].second, names[static_cast<std::size_t>(dateColumns[k])],
                                     std::to_string(textDates[k].first) +
                                         (textDates[k].first == 1 ? " cell is text" : " cells are text") +
                                         ", not dates (the first on this row), read in the run's date order as a "
                                         "CSV's are; cells formatted as dates need no order"));
    };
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
        if (options.Keep && !options.Keep(breeding)) {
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
            if constexpr (requires { reader.TextCell(0); })
                for (std::size_t k = 0; k < textDates.size(); ++k)
                    if (dateColumns[k] >= 0 && reader.TextCell(static_cast<std::size_t>(dateColumns[k])) &&
                        !core::TrimBlanks(record.Field(static_cast<std::size_t>(dateColumns[k]))).empty() &&
                        textDates[k].first++ == 0)
                        textDates[k].second = record.Line;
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
                if (wholeFile) {
                    warnTextDates();
                    return TError{*wholeFile, stopped(record.Line).substr(2)};
                }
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
    warnTextDates();
    if (reader.Failed())
        return readFailure(stopped(writing ? record.Line + 1 : stopLine));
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

} // namespace

TResult<THerdCounts> ReadHerd(const THerdInput &source, const THerdFileOptions &options, TBreedingReader &breedings,
                              bool forCalendar, bool skipBad, bool streaming, const std::vector<THerdWriter *> &writers,
                              TErrorReport &errors) {
    std::optional<TError> writerFailed;
    const auto readFailure = [&](const std::string &) {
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
    // The first bytes tell a workbook from text.
    std::string head;
    while (head.size() < 8) {
        char buffer[8];
        const std::ptrdiff_t got = read(buffer, 8 - head.size());
        if (got < 0)
            return readFailure("");
        if (got == 0)
            break;
        head.append(buffer, static_cast<std::size_t>(got));
    }
#ifdef TOVANEL_WORKBOOKS
    if (workbook::ContainerOf(head) != workbook::TContainer::Other) {
        if (!options.Encoding.empty())
            return TError{TErrorKind::Usage, "--encoding " + options.Encoding + ": " + Quoted(source.Name) +
                                                 " is a workbook, whose text says its own encoding; leave "
                                                 "--encoding out"};
        std::string bytes = std::move(head);
        for (std::ptrdiff_t got = 1; got > 0;) {
            bytes.resize(bytes.size() + (1 << 16));
            got = read(bytes.data() + bytes.size() - (1 << 16), 1 << 16);
            bytes.resize(bytes.size() - (1 << 16) + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
            if (got < 0)
                return readFailure("");
            if (bytes.size() > kMaxWorkbookBytes)
                return TError{TErrorKind::Data, Quoted(source.Name) +
                                                    " is a workbook of more than 256 MiB, nothing written; save the "
                                                    "herd's sheet as CSV (UTF-8)"};
        }
        workbook::TFault fault;
        std::unique_ptr<workbook::TSheetReader> sheet =
            workbook::TSheetReader::Open(std::move(bytes), options.Sheet, fault);
        if (!sheet)
            return TError{TErrorKind::Data, Quoted(source.Name) + " " + fault.What + ", nothing written; " + fault.Fix};
        TWorkbookRecords records(std::move(sheet));
        const auto sheetFailure = [&](const std::string &written) {
            if (writerFailed)
                return *writerFailed;
            const workbook::TFault &f = records.Fault();
            return TError{TErrorKind::Data, Quoted(source.Name) + " " + f.What + written + "; " + f.Fix};
        };
        return ReadRecords(records, std::string(), sheetFailure, options, breedings, forCalendar, skipBad, streaming,
                           writers, errors, source);
    }
#else
    if (head.starts_with(std::string_view("PK\x03\x04", 4)) ||
        head.starts_with(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return TError{TErrorKind::Data, Quoted(source.Name) +
                                            " is a spreadsheet workbook, which is not read here, nothing written; save "
                                            "it as CSV (UTF-8)"};
#endif
    if (options.Sheet)
        return TError{TErrorKind::Usage, "--sheet " + *options.Sheet + ": " + Quoted(source.Name) +
                                             " is not a workbook, it has no sheets"};
    // The bytes read already, then the rest.
    const auto replay = [&, head = std::string_view(head)](char *buffer, std::size_t size) mutable -> std::ptrdiff_t {
        if (head.empty())
            return read(buffer, size);
        const std::size_t n = std::min(size, head.size());
        std::memcpy(buffer, head.data(), n);
        head.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    };
    std::string fitting; // the delimiters that split the header line into the columns needed
    TCsvReader reader(replay, {std::nullopt,
                               [&](const std::vector<std::string> &fields, char delimiter) {
                                   const bool fits = MatchHeader(fields, options.Columns).Fits();
                                   if (fits)
                                       fitting.push_back(delimiter);
                                   return fits;
                               },
                               options.Encoding});
    return ReadRecords(reader, fitting, readFailure, options, breedings, forCalendar, skipBad, streaming, writers,
                       errors, source);
}

} // namespace tovanel::herd
