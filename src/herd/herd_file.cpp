#include "herd/herd_file.h"

#include "herd/columns.h"
#include "herd/container.h"
#include "herd/fix_words.h"

#include "core/text.h"
#include "lang/message.h"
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

// What became of the output, written after what went wrong: ", nothing written"; stops: ": output stops ...".
std::string AfterFault(const std::string &written, bool stops = false) {
    // TRANSLATORS: what became of the output after what went wrong, "'herd.csv' is not UTF-8 text, nothing written"
    return lang::Format(stops ? lang::TrC("after what went wrong", ": %s") : lang::TrC("after what went wrong", ", %s"),
                        written);
}

// The whole file's fault: it is not of the encoding it is read in.
// written: what became of the output.
template <class TReader>
std::string NotTextMessage(const std::string &file, const TReader &reader, const std::string &written) {
    if (reader.Encoding().empty())
        return lang::Format(lang::Tr("%s is not UTF-8 text%s; save it from the spreadsheet as \"CSV UTF-8\", or name "
                                     "its encoding, e.g. %s (Excel's \"CSV\" on Windows) or %s"),
                            Quoted(file), written, FixWords().Encoding("cp1252"), FixWords().Encoding("latin1"));
    if (reader.Bom())
        return lang::Format(lang::Tr("%s is not %s text%s; save it from the spreadsheet as \"CSV UTF-8\""),
                            Quoted(file), reader.Encoding(), written);
    return lang::Format(lang::Tr("%s is not %s text%s; save it from the spreadsheet as \"CSV UTF-8\", or name its "
                                 "encoding with %s"),
                        Quoted(file), reader.Encoding(), written, FixWords().Encoding(""));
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
            record.Error = lang::Format(lang::TrN("more than %d cell", "more than %d cells", TCsvReader::kMaxFields),
                                        TCsvReader::kMaxFields);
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
    const TError nothingWritten{TErrorKind::Data, lang::Tr("nothing written")};
    TCsvRecord header;
    while (reader.Next(header) && header.Blank) {
    }
    if (reader.Failed())
        return readFailure(AfterFault(lang::Tr("nothing written")));
    if (header.Count == 0 || header.Blank) {
        errors.Add(RowError(1, HeaderPlace(), lang::TrC("file", "no header line: the file is empty")));
        return nothingWritten;
    }
    if (!header.Error.empty()) {
        errors.Add(RowError(header.Line, HeaderPlace(), header.Error));
        if (header.NotText)
            return TError{TErrorKind::Data,
                          NotTextMessage(source.Name, reader, AfterFault(lang::Tr("nothing written")))};
        // UTF-16 of a header's letters has a NUL in every other byte, where the byte order puts it.
        if (!reader.Utf16Look().empty())
            return TError{TErrorKind::Data,
                          lang::Format(lang::Tr("%s looks like %s text without a byte order mark, nothing written; "
                                                "read it with %s, or save it from the spreadsheet as \"CSV UTF-8\""),
                                       Quoted(source.Name), reader.Utf16Look(),
                                       FixWords().Encoding(reader.Utf16Look()))};
        return nothingWritten;
    }
    if (fitting.size() > 1) {
        const auto shown = [](char c) {
            return c == '\t' ? std::string(lang::Tr("a tab")) : Quoted(std::string(1, c));
        };
        const auto sep = [](char c) { return "sep=" + (c == '\t' ? std::string("<tab>") : std::string(1, c)); };
        errors.Add(RowError(header.Line, HeaderPlace(),
                            // TRANSLATORS: %1$s, %2$s: two characters, as ',' or as "a tab"; %3$s, %4$s: the
                            // first lines that name them, sep=, and sep=<tab>.
                            lang::Format(lang::Tr("the header line splits into the columns needed both at %1$s and "
                                                  "at %2$s; a first line %3$s or %4$s names the one meant"),
                                         shown(fitting[0]), shown(fitting[1]), sep(fitting[0]), sep(fitting[1]))));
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
    for (const std::string &warning : match.Warnings)
        errors.Warn(RowError(header.Line, HeaderPlace(), warning));
    for (const std::string &error : match.Errors)
        errors.Add(RowError(header.Line, HeaderPlace(), error));
    // A header that does not fit the run still has its rows read for the file's other faults
    // (their encoding, the order of their dates), so that one message says every fix.
    const bool headerFits = errors.Count() == 0;
    columns.Animal = match.Role[kAnimal];
    columns.Species = match.Role[kSpecies];
    columns.Breed = match.Role[kBreed];
    columns.Bred = match.Role[kBred];
    columns.Until = match.Role[kUntil];
    columns.Born = match.Role[kBorn];
    columns.Id = match.Role[kId];
    columns.Group = match.Group;
    columns.Window = match.Window;
    columns.Checks = match.Checks;
    if (headerFits)
        for (THerdWriter *writer : writers)
            writer->Header(columns);

    // As the header writes them, for the messages.
    std::vector<std::string> names;
    for (const std::string &name : columns.Names)
        names.emplace_back(core::TrimBlanks(name));
    // field: from 1, as the CSV reader counts them.
    const auto columnName = [&](std::size_t field) {
        if (field >= 1 && field <= names.size())
            return names[field - 1];
        // TRANSLATORS: a row's field beyond the header's columns, by its number from 1.
        return lang::Format(lang::Tr("field %d"), field);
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
        if (!match.Used[i] && static_cast<int>(i) != match.Group)
            passing.push_back({i});
    // A workbook's date columns' text cells, read by the run's date order where a date cell
    // needs none: how many, and the first one's row.
    const std::array<int, 3> dateColumns{columns.Bred, columns.Until, columns.Born};
    std::array<std::pair<std::size_t, std::int64_t>, 3> textDates{};
    const auto warnTextDates = [&] {
        for (std::size_t k = 0; k < textDates.size(); ++k)
            if (textDates[k].first > 0)
                errors.Warn(RowError(textDates[k].second, names[static_cast<std::size_t>(dateColumns[k])],
                                     lang::Format(lang::TrN("%d cell is text, not a date (on this row), read in the "
                                                            "run's date order as a CSV's are; cells formatted as "
                                                            "dates need no order",
                                                            "%d cells are text, not dates (the first on this row), "
                                                            "read in the run's date order as a CSV's are; cells "
                                                            "formatted as dates need no order",
                                                            textDates[k].first),
                                                  textDates[k].first)));
    };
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
    // What became of the output when the run stops at line: "output stops before ..." on a
    // stream that has rows already (the first line no row was written from), else "nothing written";
    // alone, or after what went wrong.
    const auto stoppedAlone = [&](std::int64_t line) {
        return streaming && counts.Written > 0 ? lang::Format(lang::Tr("output stops before line %d, no file replaced"),
                                                              waiting.empty() ? line : waiting.front().Line)
                                               : std::string(lang::Tr("nothing written"));
    };
    const auto stopped = [&](std::int64_t line) {
        return AfterFault(stoppedAlone(line), streaming && counts.Written > 0);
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
            errors.Add(RowError(
                record.Line, RowPlace(),
                lang::Format(lang::TrN("%d field, the header has %d", "%d fields, the header has %d", record.Count),
                             record.Count, names.size())));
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
                                      lang::Format(lang::Tr("lines %d to %d have dates that read in either order and "
                                                            "none that shows which, more rows than wait for one%s; "
                                                            "name the order with %s or %s"),
                                                   waiting.front().Line, record.Line, stopped(record.Line),
                                                   FixWords().DateOrder("dmy"), FixWords().DateOrder("mdy"))};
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

    // A birth or an end of pasture breeding under a name of the farm's own is never left unseen.
    std::string dated, firstDated;
    std::size_t datedCount = 0;
    for (const TPassing &p : passing)
        if (p.Line != 0) {
            const std::string column = lang::Format(lang::Tr("%s (line %d)"), Quoted(names[p.At]), p.Line);
            dated = dated.empty() ? column : lang::Format(lang::Tr("%s, %s"), dated, column);
            if (datedCount++ == 0)
                firstDated = names[p.At];
        }
    if (datedCount > 0) {
        const bool one = datedCount == 1;
        const std::string name = one ? firstDated : "NAME";
        std::string warning =
            lang::Format(one ? lang::Tr("column %s holds dates after the breeding date and passes through unread")
                             : lang::Tr("columns %s hold dates after the breeding date and pass through unread"),
                         dated);
        if (columns.Born < 0)
            warning = lang::Format(lang::Tr("%s; %s"), warning,
                                   lang::Format(one ? lang::Tr("if they are births of these breedings, %s reads them")
                                                    : lang::Tr("if one holds births of these breedings, %s reads them"),
                                                FixWords().Column("born", name)));
        if (columns.Until < 0)
            warning = lang::Format(lang::Tr("%s; %s"), warning,
                                   lang::Format(one ? lang::Tr("if they are the last days with the male, %s")
                                                    : lang::Tr("if one holds the last days with the male, %s"),
                                                FixWords().Column("bred_until", name)));
        errors.Warn(RowError(header.Line, HeaderPlace(), warning));
    }

    // Every fault of the whole file, in one message with every fix.
    const TFixWords &words = FixWords();
    std::vector<std::pair<std::string, std::vector<std::string>>> faults; // what, and what fixes it
    std::string otherOrder;
    if (wholeFile) {
        faults.push_back({wholeFile->Kind == TErrorKind::Usage ? lang::Tr("an option does not fit it")
                                                               : lang::Tr("its dates are in another order"),
                          {}});
        if (!wholeFile->Fix.empty())
            faults.back().second.push_back(words.DateOrder(wholeFile->Fix));
        if (!wholeFile->OtherFix.empty())
            otherOrder = lang::Format(
                wholeFile->OtherFix == "ymd"   ? lang::Tr(" (%s in place of %s if the dates are year-first)")
                : wholeFile->OtherFix == "dmy" ? lang::Tr(" (%s in place of %s if the dates are day-first)")
                                               : lang::Tr(" (%s in place of %s if the dates are month-first)"),
                words.DateOrder(wholeFile->OtherFix), words.DateOrder(wholeFile->Fix));
    }
    if (notText) {
        faults.push_back({lang::Format(lang::Tr("it is not %s text"),
                                       reader.Encoding().empty() ? std::string("UTF-8") : reader.Encoding()),
                          {}});
        if (reader.Encoding().empty() && !reader.Bom())
            faults.back().second.push_back(words.Encoding("cp1252"));
    }
    if (!headerFits)
        faults.push_back({lang::Tr("its header does not fit"), match.Fixes});
    const std::string written = stopped(stopLine);
    if (faults.size() > 1) {
        std::string what, fix;
        for (std::size_t i = 0; i < faults.size(); ++i) {
            what = i == 0                   ? faults[i].first
                   : i + 1 == faults.size() ? lang::Format(lang::Tr("%s and %s"), what, faults[i].first)
                                            : lang::Format(lang::Tr("%s, %s"), what, faults[i].first);
            for (const std::string &f : faults[i].second)
                fix += (fix.empty() ? "" : std::string(words.Joined)) + f;
        }
        const TErrorKind kind = wholeFile ? wholeFile->Kind : TErrorKind::Data;
        const std::string head =
            lang::Format(lang::TrN("%d fault of the file%s: %s", "%d faults of the file%s: %s", faults.size()),
                         faults.size(), written, what);
        return TError{kind,
                      fix.empty() ? head : lang::Format(lang::Tr("%s; %s"), head, words.RunAgain(fix) + otherOrder)};
    }
    if (wholeFile)
        return TError{wholeFile->Kind, stoppedAlone(stopLine)};
    if (notText)
        return TError{TErrorKind::Data, NotTextMessage(source.Name, reader, written)};
    if (!headerFits)
        return nothingWritten;
    if (counts.BadRows > 0 && !skipBad) {
        return TError{TErrorKind::Data,
                      lang::Format(lang::TrN("%d bad row%s (%s writes the good ones)",
                                             "%d bad rows%s (%s writes the good ones)", counts.BadRows),
                                   counts.BadRows, written, FixWords().SkipBad())};
    }
    writeWaiting();
    // An empty output in place of the one a job feeds on would look like success.
    if (counts.BadRows > 0 && counts.Rows == 0)
        return TError{TErrorKind::Data,
                      lang::Format(lang::TrN("%d bad row and no good one, nothing written",
                                             "%d bad rows and no good one, nothing written", counts.BadRows),
                                   counts.BadRows)};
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
        return writerFailed
                   ? *writerFailed
                   : TError{TErrorKind::NoInput,
                            // TRANSLATORS: %1$s: a file's name; %2$s: why, in the system's words.
                            lang::Format(lang::Tr("cannot read %1$s: %2$s"), Quoted(source.Name), source.Failure())};
    };
    // The first bytes, read before any reader to see what the file is, then handed to the reader.
    std::string head(kContainerHeadBytes, '\0');
    std::size_t headSize = 0, headGiven = 0;
    do {
        const std::ptrdiff_t n = source.Read(head.data() + headSize, head.size() - headSize);
        if (n < 0)
            return readFailure("");
        if (n == 0)
            break;
        headSize += static_cast<std::size_t>(n);
    } while (ContainerOpen(std::string_view(head).substr(0, headSize)));
    head.resize(headSize);
    const TContainer container = RecognizeContainer(head);
#ifndef TOVANEL_WORKBOOKS
    switch (container) {
    case TContainer::Workbook:
        return TError{TErrorKind::Data, lang::Format(lang::Tr("%s: this is a spreadsheet workbook, not CSV: save it "
                                                              "as CSV (UTF-8); nothing written"),
                                                     Quoted(source.Name))};
    case TContainer::Zip:
        return TError{TErrorKind::Data,
                      lang::Format(lang::Tr("%s: this is a zip archive, not CSV: unpack it; nothing written"),
                                   Quoted(source.Name))};
    case TContainer::Text: break;
    }
#endif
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
#ifdef TOVANEL_WORKBOOKS
    // The workbook reader tells a workbook it reads from one it refuses, and why.
    if (container != TContainer::Text) {
        if (!options.Encoding.empty())
            // TRANSLATORS: %1$s: the encoding given; %2$s: a file's name.
            return TError{TErrorKind::Usage, lang::Format(lang::Tr("--encoding %1$s: %2$s is a workbook, whose text "
                                                                   "says its own encoding; leave --encoding out"),
                                                          options.Encoding, Quoted(source.Name))};
        std::string bytes;
        for (std::ptrdiff_t got = 1; got > 0;) {
            bytes.resize(bytes.size() + (1 << 16));
            got = read(bytes.data() + bytes.size() - (1 << 16), 1 << 16);
            bytes.resize(bytes.size() - (1 << 16) + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
            if (got < 0)
                return readFailure("");
            if (bytes.size() > kMaxWorkbookBytes)
                return TError{TErrorKind::Data,
                              lang::Format(lang::Tr("%s is a workbook of more than 256 MiB, nothing written; save "
                                                    "the herd's sheet as CSV (UTF-8)"),
                                           Quoted(source.Name))};
        }
        workbook::TFault fault;
        std::unique_ptr<workbook::TSheetReader> sheet =
            workbook::TSheetReader::Open(std::move(bytes), options.Sheet, fault);
        if (!sheet)
            return TError{TErrorKind::Data, lang::Format(lang::Tr("%s %s, nothing written; %s"), Quoted(source.Name),
                                                         fault.What, fault.Fix)};
        TWorkbookRecords records(std::move(sheet));
        const auto sheetFailure = [&](const std::string &written) {
            if (writerFailed)
                return *writerFailed;
            const workbook::TFault &f = records.Fault();
            return TError{TErrorKind::Data,
                          lang::Format(lang::Tr("%s %s%s; %s"), Quoted(source.Name), f.What, written, f.Fix)};
        };
        return ReadRecords(records, std::string(), sheetFailure, options, breedings, forCalendar, skipBad, streaming,
                           writers, errors, source);
    }
#endif
    if (options.Sheet)
        return TError{TErrorKind::Usage, lang::Format(lang::Tr("--sheet %s: %s is not a workbook, it has no sheets"),
                                                      *options.Sheet, Quoted(source.Name))};
    std::string fitting; // the delimiters that split the header line into the columns needed
    TCsvReader reader(read, {std::nullopt,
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
