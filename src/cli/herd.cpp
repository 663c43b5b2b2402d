#include "herd.h"

#include "core/text.h"

namespace tovanel::cli {

namespace {

// A header's name as its column is known by: without blanks around it, in lower case.
std::string ColumnName(std::string_view text) {
    std::string out(core::TrimBlanks(text));
    for (char &c : out)
        c = core::AsciiLower(c);
    return out;
}

TError DataError(std::int64_t line, std::string column, std::string message) {
    TError error(TErrorKind::Data, std::move(message), std::move(column));
    error.Line = line;
    return error;
}

} // namespace

void TErrorReport::Add(TError error) {
    if (++count_ > kShown)
        return;
    error.File = file_;
    Report(stream_, error);
}

void TErrorReport::Finish() const {
    if (count_ > kShown)
        std::fprintf(stream_, "%s: %zu more errors not shown\n", core::EscapeControls(file_).c_str(), count_ - kShown);
}

TResult<THerdCounts> ReadHerd(const THerdSource &source, TBreedingReader &breedings, bool forCalendar, bool skipBad,
                              bool streaming, const std::vector<THerdWriter *> &writers, TErrorReport &errors) {
    const auto readFailure = [&source] {
        return TError{TErrorKind::NoInput, "cannot read '" + source.Name + "': " + source.Failure()};
    };
    const TError nothingWritten{TErrorKind::Data, "nothing written"};
    TCsvReader reader(source.Read);
    TCsvRecord header;
    while (reader.Next(header) && header.Blank) {
    }
    if (reader.Failed())
        return readFailure();
    if (header.Count == 0 || header.Blank) {
        errors.Add(DataError(1, "header", "no header line: the file is empty"));
        return nothingWritten;
    }
    if (!header.Error.empty()) {
        errors.Add(DataError(header.Line, "header", header.Error));
        return nothingWritten;
    }

    THerdHeader columns;
    columns.Names.assign(header.Fields.begin(), header.Fields.begin() + static_cast<long>(header.Count));
    columns.Delimiter = reader.Delimiter();
    columns.Bom = reader.Bom();
    columns.Crlf = reader.Crlf();
    const struct {
        const char *name;
        int *index;
    } known[] = {{"animal", &columns.Animal},
                 {"species", &columns.Species},
                 {"bred", &columns.Bred},
                 {"bred_until", &columns.Until},
                 {"id", &columns.Id},
                 {kWindowColumns[0], &columns.Window[0]},
                 {kWindowColumns[1], &columns.Window[1]},
                 {kWindowColumns[2], &columns.Window[2]},
                 {kWindowColumns[3], &columns.Window[3]},
                 {kWindowColumns[4], &columns.Window[4]}};
    const std::vector<std::string> &names = columns.Names;
    std::vector<std::string> columnNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string &name = columnNames.emplace_back(ColumnName(names[i]));
        for (const auto &k : known)
            if (name == k.name) {
                if (*k.index >= 0)
                    errors.Add(DataError(header.Line, "header", "column '" + name + "' appears twice"));
                *k.index = static_cast<int>(i);
            }
    }
    if (columns.Species < 0)
        errors.Add(DataError(header.Line, "header", "no 'species' column"));
    if (columns.Bred < 0)
        errors.Add(DataError(header.Line, "header", "no 'bred' column"));
    if (errors.Count() > 0)
        return nothingWritten;
    for (THerdWriter *writer : writers)
        writer->Header(columns);

    // field: from 1, as the CSV reader counts them.
    const auto columnName = [&](std::size_t field) {
        return field >= 1 && field <= names.size() ? columnNames[field - 1] : "field " + std::to_string(field);
    };
    const auto fieldOf = [&](int index, const TCsvRecord &record) {
        return index >= 0 ? record.Field(static_cast<std::size_t>(index)) : std::string_view();
    };
    const auto nameOf = [&](int index) {
        return index >= 0 ? std::string_view(columnNames[static_cast<std::size_t>(index)]) : "";
    };
    const TBreedingColumns breedingColumns{nameOf(columns.Species), nameOf(columns.Bred), nameOf(columns.Until)};
    THerdCounts counts;
    TCsvRecord record;
    bool writing = true;
    std::int64_t firstBadLine = 0;
    // Rows whose dates another order reads as other days wait until a date shows the
    // order or the input ends, so that a file found to be in another order has no
    // row written in the wrong one.
    std::vector<TCsvRecord> waiting;
    bool orderShown = false;
    const auto textOf = [&](const TCsvRecord &r) {
        return TBreedingText{fieldOf(columns.Animal, r), fieldOf(columns.Species, r), fieldOf(columns.Bred, r),
                             fieldOf(columns.Until, r)};
    };
    const auto write = [&](const TCsvRecord &r, const TBreeding &breeding) {
        for (THerdWriter *writer : writers)
            writer->Row({r, breeding});
        ++counts.Rows;
    };
    const auto writeWaiting = [&] {
        for (const TCsvRecord &r : waiting)
            write(r, *breedings.Read(textOf(r), breedingColumns, forCalendar)); // read well before
        waiting.clear();
    };
    // The first line no row was written from, once writing stops.
    const auto stopsBefore = [&](std::int64_t line) { return waiting.empty() ? line : waiting.front().Line; };
    while (reader.Next(record)) {
        if (record.Blank)
            continue;
        bool bad = false;
        if (!record.Error.empty()) {
            errors.Add(DataError(record.Line, columnName(record.ErrorField), record.Error));
            bad = true;
        } else if (record.Count != names.size()) {
            errors.Add(DataError(record.Line, "row",
                                 std::to_string(record.Count) + (record.Count == 1 ? " field" : " fields") +
                                     ", the header has " + std::to_string(names.size())));
            bad = true;
        } else {
            TResult<TBreeding> breeding = breedings.Read(textOf(record), breedingColumns, forCalendar);
            if (!breeding) {
                bool wholeFile = false;
                for (TError &e : breeding.Errors()) {
                    wholeFile = wholeFile || e.WholeFile;
                    e.Line = record.Line;
                    errors.Add(std::move(e));
                }
                // The rows already read are no more trustworthy than this one: no file is
                // written, and standard output, which has them already, says where it stops.
                if (wholeFile)
                    return streaming && counts.Rows > 0
                               ? TError{TErrorKind::Data, "output stops before line " +
                                                              std::to_string(stopsBefore(record.Line)) +
                                                              ", no file replaced"}
                               : nothingWritten;
                bad = true;
            } else if (writing) {
                if (breeding->Order.Shown && !orderShown) {
                    orderShown = true;
                    writeWaiting();
                }
                if (breeding->Order.Open && !orderShown)
                    waiting.push_back(record);
                else
                    write(record, *breeding);
            }
        }
        if (bad) {
            if (counts.BadRows == 0)
                firstBadLine = record.Line;
            ++counts.BadRows;
            writing = writing && skipBad;
        }
    }
    if (reader.Failed())
        return readFailure();
    const std::string badRows = std::to_string(counts.BadRows) + (counts.BadRows == 1 ? " bad row" : " bad rows");
    if (counts.BadRows > 0 && !skipBad) {
        const std::string written =
            streaming && counts.Rows > 0
                ? ": output stops before line " + std::to_string(stopsBefore(firstBadLine)) + ", no file replaced"
                : ", nothing written";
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

} // namespace tovanel::cli
