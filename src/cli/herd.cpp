#include "herd.h"

#include "calendar_writer.h"
#include "date_input.h"
#include "exit_codes.h"
#include "output_file.h"

#include <charconv>

namespace tovanel::cli {

namespace {

std::string Lower(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void AppendNumber(std::string &out, std::int64_t value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

class THerdCsvWriter : public THerdWriter {
public:
    explicit THerdCsvWriter(TOutputFile &out) : out_(out) {}

    void Header(const THerdHeader &header) override {
        header_ = header;
        lineEnd_ = header.Crlf ? "\r\n" : "\n";
        windowAt_.assign(header.Names.size(), -1);
        for (std::size_t k = 0; k < kWindowColumns.size(); ++k)
            if (header.Window[k] >= 0)
                windowAt_[static_cast<std::size_t>(header.Window[k])] = static_cast<int>(k);
        std::string line = header.Bom ? "\xEF\xBB\xBF" : "";
        for (std::size_t i = 0; i < header.Names.size(); ++i) {
            if (i > 0)
                line.push_back(header.Delimiter);
            AppendCsvField(line, header.Names[i], header.Delimiter);
        }
        for (std::size_t k = 0; k < kWindowColumns.size(); ++k)
            if (header.Window[k] < 0) {
                line.push_back(header.Delimiter);
                line.append(kWindowColumns[k]);
            }
        line.append(lineEnd_);
        out_.Write(line);
    }

    void Row(const THerdRow &row) override {
        const core::TDueWindow &w = row.Breeding.Window;
        std::string &line = out_.Buffer();
        const auto window = [&](std::size_t k) {
            switch (k) {
            case 0: return AppendIsoDate(line, w.Earliest);
            case 1: return AppendIsoDate(line, w.Latest);
            case 2: return AppendNumber(line, w.DaysToEarliest);
            case 3: return AppendNumber(line, w.DaysToLatest);
            default: line.append(core::DueStatusName(w.Status));
            }
        };
        for (std::size_t i = 0; i < row.Record.Count; ++i) {
            if (i > 0)
                line.push_back(header_.Delimiter);
            if (windowAt_[i] >= 0)
                window(static_cast<std::size_t>(windowAt_[i]));
            else
                AppendCsvField(line, row.Record.Field(i), header_.Delimiter);
        }
        for (std::size_t k = 0; k < kWindowColumns.size(); ++k)
            if (header_.Window[k] < 0) {
                line.push_back(header_.Delimiter);
                window(k);
            }
        line.append(lineEnd_);
        out_.Wrote();
    }

    void Finish() override {}

private:
    TOutputFile &out_;
    THerdHeader header_;
    const char *lineEnd_ = "\n";
    std::vector<int> windowAt_; // per input column: the window column written there, or -1
};

class THerdCalendarWriter : public THerdWriter {
public:
    explicit THerdCalendarWriter(std::unique_ptr<TCalendarWriter> calendar) : calendar_(std::move(calendar)) {}
    void Header(const THerdHeader &) override {}
    void Row(const THerdRow &row) override { calendar_->Event(row.Breeding); }
    void Finish() override { calendar_->Finish(); }

private:
    std::unique_ptr<TCalendarWriter> calendar_;
};

} // namespace

std::unique_ptr<THerdWriter> HerdCsvWriter(TOutputFile &out) { return std::make_unique<THerdCsvWriter>(out); }

std::unique_ptr<THerdWriter> HerdCalendarWriter(std::unique_ptr<TCalendarWriter> calendar) {
    return std::make_unique<THerdCalendarWriter>(std::move(calendar));
}

void TErrorReport::Add(std::int64_t line, std::string_view column, std::string_view message) {
    if (++count_ > kShown)
        return;
    std::fprintf(stream_, "%s:%lld: %.*s: %.*s\n", file_.c_str(), static_cast<long long>(line),
                 static_cast<int>(column.size()), column.data(), static_cast<int>(message.size()), message.data());
}

void TErrorReport::Finish() const {
    if (count_ > kShown)
        std::fprintf(stream_, "%s: %zu more errors not shown\n", file_.c_str(), count_ - kShown);
}

THerdResult ReadHerd(TCsvReader::TSource source, TBreedingReader &breedings, bool forCalendar, bool skipBad,
                     const std::vector<THerdWriter *> &writers, TErrorReport &errors) {
    THerdResult result;
    TCsvReader reader(std::move(source));
    TCsvRecord header;
    while (reader.Next(header) && header.Blank) {
    }
    if (reader.Failed()) {
        result.ExitCode = kExitNoInput;
        return result;
    }
    if (header.Count == 0 || header.Blank) {
        errors.Add(1, "header", "no header line: the file is empty");
        result.ExitCode = kExitDataErr;
        return result;
    }
    if (!header.Error.empty()) {
        errors.Add(header.Line, "header", header.Error);
        result.ExitCode = kExitDataErr;
        return result;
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
                 {kWindowColumns[0], &columns.Window[0]},
                 {kWindowColumns[1], &columns.Window[1]},
                 {kWindowColumns[2], &columns.Window[2]},
                 {kWindowColumns[3], &columns.Window[3]},
                 {kWindowColumns[4], &columns.Window[4]}};
    const std::vector<std::string> &names = columns.Names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = Lower(names[i]);
        for (const auto &k : known)
            if (name == k.name) {
                if (*k.index >= 0)
                    errors.Add(header.Line, "header", "column '" + name + "' appears twice");
                *k.index = static_cast<int>(i);
            }
    }
    if (columns.Species < 0)
        errors.Add(header.Line, "header", "no 'species' column");
    if (columns.Bred < 0)
        errors.Add(header.Line, "header", "no 'bred' column");
    if (errors.Count() > 0) {
        result.ExitCode = kExitDataErr;
        return result;
    }
    for (THerdWriter *writer : writers)
        writer->Header(columns);

    const auto columnName = [&](std::size_t field) {
        return field >= 1 && field <= names.size() ? Lower(names[field - 1]) : "field " + std::to_string(field);
    };
    const auto fieldOf = [&](int index, const TCsvRecord &record) {
        return index >= 0 ? record.Field(static_cast<std::size_t>(index)) : std::string_view();
    };
    TCsvRecord record;
    TBreeding breeding;
    std::vector<TFieldError> fieldErrors;
    bool writing = true;
    while (reader.Next(record)) {
        if (record.Blank)
            continue;
        bool bad = false;
        if (!record.Error.empty()) {
            errors.Add(record.Line, columnName(record.ErrorField), record.Error);
            bad = true;
        } else if (record.Count != names.size()) {
            errors.Add(record.Line, "row",
                       std::to_string(record.Count) + (record.Count == 1 ? " field" : " fields") + ", the header has " +
                           std::to_string(names.size()));
            bad = true;
        } else {
            fieldErrors.clear();
            const TBreedingText text{fieldOf(columns.Animal, record), fieldOf(columns.Species, record),
                                     fieldOf(columns.Bred, record), fieldOf(columns.Until, record)};
            if (!breedings.Read(text, forCalendar, breeding, fieldErrors)) {
                for (const TFieldError &e : fieldErrors) {
                    const int index = e.Field == TBreedingField::Species ? columns.Species
                                      : e.Field == TBreedingField::Bred  ? columns.Bred
                                                                         : columns.Until;
                    errors.Add(record.Line, columnName(static_cast<std::size_t>(index) + 1), e.Message);
                }
                bad = true;
            }
        }
        if (bad) {
            ++result.BadRows;
            writing = writing && skipBad;
            continue;
        }
        if (!writing)
            continue;
        for (THerdWriter *writer : writers)
            writer->Row({record, breeding});
        ++result.Rows;
    }
    if (reader.Failed()) {
        result.ExitCode = kExitNoInput;
        return result;
    }
    if (result.BadRows > 0 && !skipBad) {
        result.ExitCode = kExitDataErr;
        return result;
    }
    for (THerdWriter *writer : writers)
        writer->Finish();
    return result;
}

} // namespace tovanel::cli
