#include "cli/commands.h"

#include "cli/exit_codes.h"
#include "core/file_descriptor.h"
#include "core/text.h"
#include "herd/breeding.h"
#include "herd/csv.h"
#include "herd/date_input.h"
#include "herd/due_text.h"
#include "herd/herd_run.h"
#include "herd/species_table.h"
#include "lang/message.h"
#include "outputs/agenda_writer.h"
#include "outputs/calendar_writer.h"
#include "outputs/chart/chart_pdf_writer.h"
#include "outputs/chart/chart_svg_writer.h"
#include "outputs/herd_csv_writer.h"
#include "outputs/herd_list_writer.h"
#include "outputs/output_file.h"
#include "outputs/terminal_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace tovanel::cli {

using namespace herd;
using outputs::CommitAll;
using outputs::TOutputFile;
using outputs::TOutputTarget;
using outputs::TPaper;

namespace {

TError UsageError(std::string message) { return {TErrorKind::Usage, std::move(message)}; }

// Reports the errors of a failed command; the exit code of the first of them, or 0.
int ReportAndExitCode(const TStatus &status) {
    if (status)
        return kExitOk;
    for (const TError &error : status.Errors())
        if (error.Kind != herd::TErrorKind::Closed) // a reader that went is told nothing, as by SIGPIPE
            Report(stderr, error);
    return ExitCode(status.Errors().front().Kind);
}

TStatus WriteStdout(std::string_view text) {
    TResult<std::unique_ptr<TOutputFile>> out = TOutputFile::Create(TOutputTarget::Of("-"));
    if (!out)
        return out.Errors();
    (*out)->Write(text);
    return CommitAll({out->get()});
}

// The herd file, or standard input for "-", as the reader's source.
class TInput {
public:
    static TResult<std::unique_ptr<TInput>> Open(const std::string &path) {
        std::unique_ptr<TInput> input(new TInput);
        if (path == "-")
            return input;
        input->name_ = path;
        input->file_.emplace(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        input->fd_ = input->file_->Get();
        if (input->fd_ < 0)
            return TError{TErrorKind::NoInput,
                          lang::Format(lang::Tr("cannot open '%s': %s"), path, std::strerror(errno))};
        return input;
    }
    TInput(const TInput &) = delete;
    TInput &operator=(const TInput &) = delete;

    const std::string &Name() const { return name_; }
    // Whether it is the file target names, under any name.
    bool IsFile(const TOutputTarget &target) const {
        struct stat status {};
        return ::fstat(fd_, &status) == 0 && target.Is(status.st_dev, status.st_ino);
    }
    int Descriptor() const { return fd_; }

private:
    TInput() = default;
    std::string name_ = "<stdin>";
    std::optional<core::TFileDescriptor> file_; // none: standard input, which stays open
    int fd_ = STDIN_FILENO;
};

// The files a herd run writes and the writers on them, in the order they were opened.
class THerdOutputs {
public:
    using TMakeWriter = std::function<TResult<std::unique_ptr<THerdWriter>>(TOutputFile &)>;

    // A new output file for target, and the writer make puts on it. holdsRows: the
    // writer writes nothing before the end, so that its stream has no rows to stop.
    TStatus Open(const TOutputTarget &target, const TMakeWriter &make, bool holdsRows = false) {
        TResult<std::unique_ptr<TOutputFile>> file = TOutputFile::Create(target);
        if (!file)
            return file.Errors();
        streamsRows_ = streamsRows_ || ((*file)->Streams() && !holdsRows);
        files_.push_back(std::move(*file));
        TResult<std::unique_ptr<THerdWriter>> writer = make(*files_.back());
        if (!writer)
            return writer.Errors();
        writers_.push_back(std::move(*writer));
        writing_.push_back(writers_.back().get());
        return Done();
    }

    const std::vector<THerdWriter *> &Writers() const { return writing_; }

    // Whether rows reach a reader as they are read.
    bool StreamsRows() const { return streamsRows_; }
    // After a failed run: the rows before the failure sent, and the errors of streams that took none.
    void FlushStreams(std::vector<TError> &errors) {
        for (const auto &file : files_)
            if (file->Streams()) {
                file->Flush();
                if (TStatus written = file->Written(); !written)
                    errors.push_back(written.Errors().front());
            }
    }

    TStatus Commit() {
        std::vector<TOutputFile *> files;
        for (const auto &file : files_)
            files.push_back(file.get());
        return CommitAll(files);
    }

private:
    std::vector<std::unique_ptr<TOutputFile>> files_; // before the writers, which write to them
    std::vector<std::unique_ptr<THerdWriter>> writers_;
    std::vector<THerdWriter *> writing_;
    bool streamsRows_ = false;
};

// --paper SIZE[,ORIENTATION]: a4, letter or a3, landscape unless portrait.
TResult<TPaper> PaperNamed(std::string_view text) {
    const std::size_t comma = text.find(',');
    std::string size(text.substr(0, comma)), orientation(comma == std::string_view::npos ? "" : text.substr(comma + 1));
    for (std::string *part : {&size, &orientation})
        std::transform(part->begin(), part->end(), part->begin(), core::AsciiLower);
    // ISO 216 and ANSI sizes, in points.
    const struct {
        const char *name;
        double shorter, longer;
    } sizes[] = {{"a4", 595.28, 841.89}, {"letter", 612, 792}, {"a3", 841.89, 1190.55}};
    for (const auto &s : sizes)
        if (size == s.name && (orientation.empty() || orientation == "landscape" || orientation == "portrait")) {
            const bool portrait = orientation == "portrait";
            return TPaper{portrait ? s.shorter : s.longer, portrait ? s.longer : s.shorter};
        }
    return UsageError(lang::Format(
        lang::Tr(
            "--paper %s: expected a4, letter or a3, optionally with ,landscape or ,portrait, e.g. --paper a3,portrait"),
        text));
}

// The chart's kind by its name: ".pdf" a PDF; ".svg", standard output, a
// descriptor or a device an SVG, as before there were two; any other name is
// refused rather than guessed.
TResult<bool> ChartIsPdf(const TOutputTarget &target) {
    std::string name = target.Name;
    std::transform(name.begin(), name.end(), name.begin(), core::AsciiLower);
    if (name.ends_with(".pdf"))
        return true;
    if (name.ends_with(".svg") || target.Descriptor >= 0 || (target.Exists && !target.Regular))
        return false;
    return UsageError(lang::Format(lang::Tr("--chart %s: name the chart OUT.svg or OUT.pdf"), target.Name));
}

TStatus Due(const TDueOptions &options, const TEnvironment &environment) {
    const std::optional<TOutputTarget> ics =
        options.Ics ? std::optional(TOutputTarget::Of(*options.Ics)) : std::nullopt;
    const TOutputTarget standardOutput = TOutputTarget::Of("-");
    const bool calendarToStdout = ics && ics->Descriptor == STDOUT_FILENO;
    if (calendarToStdout && options.Csv)
        return UsageError(lang::Tr("--csv and --ics - both name standard output"));
    if (ics && !calendarToStdout && ics->SameAs(standardOutput))
        return UsageError(lang::Tr("--ics names the file standard output goes to"));
    const TDateInput dates = Dates(environment.Dates, options.DateOrder, lang::Tr("the date"));
    const TResult<core::TDateTime> today = Today(options.Today, dates, environment.Clock);
    if (!today)
        return today.Errors();
    const TResult<TSpeciesTable> table = ReadSpeciesTable(environment.SpeciesFile, options.Table, stderr);
    if (!table)
        return table.Errors();
    TBreedingReader reader(*table, dates, *today);
    const std::string until = options.Until.value_or("");
    const TResult<TBreeding> breeding = reader.Read({{}, options.Species, options.Bred, until, options.Born},
                                                    {"SPECIES", "BRED", "--until", "--born"}, options.Ics.has_value());
    if (!breeding)
        return breeding.Errors();

    std::string out;
    if (options.Csv) {
        const core::TDueWindow &w = breeding->Window;
        // The birth, when given, beside the breeding's dates, where a herd file has it.
        out = std::string("species,bred,bred_until,") + (options.Born ? "born," : "") +
              "earliest,latest,days_to_earliest,days_to_latest,status\n";
        AppendCsvField(out, breeding->Species->Name, ',');
        out += "," + IsoDate(breeding->Bred) + "," + (breeding->Until ? IsoDate(*breeding->Until) : "") + ",";
        if (options.Born)
            out += (w.Born ? IsoDate(*w.Born) : "") + ",";
        out += IsoDate(w.Earliest) + "," + IsoDate(w.Latest) + "," + std::to_string(w.DaysToEarliest) + "," +
               std::to_string(w.DaysToLatest) + "," + core::DueStatusName(w.Status) + "\n";
    } else {
        out = DueText(*breeding, environment.Settings) + "\n";
    }

    // The calendar alone on standard output, so that it can be piped.
    std::vector<std::unique_ptr<TOutputFile>> files;
    if (!calendarToStdout) {
        TResult<std::unique_ptr<TOutputFile>> file = TOutputFile::Create(standardOutput);
        if (!file)
            return file.Errors();
        (*file)->Write(out);
        files.push_back(std::move(*file));
    }
    if (ics) {
        TResult<std::unique_ptr<TOutputFile>> file = TOutputFile::Create(*ics);
        if (!file)
            return file.Errors();
        files.push_back(std::move(*file));
        TResult<std::unique_ptr<outputs::TCalendarWriter>> calendar =
            outputs::TCalendarWriter::Create(*files.back(), options.RemindDays, environment.Now);
        if (!calendar)
            return calendar.Errors();
        (*calendar)->Event(*breeding, breeding->Animal);
        (*calendar)->Finish();
    }
    std::vector<TOutputFile *> all;
    for (const auto &file : files)
        all.push_back(file.get());
    return CommitAll(all);
}

// On a terminal, a run that writes other files says what it wrote instead of filling
// the screen with the CSV; piped, redirected or with -o -, the CSV goes as ever.
bool CsvLeftOut(const THerdOptions &options, const TEnvironment &environment) {
    if (options.OutputNamed || options.List || options.Agenda || !environment.StdoutTerminal)
        return false;
    const TOutputTarget standardOutput = TOutputTarget::Of("-");
    bool named = false;
    for (const std::optional<std::string> &other : {options.Ics, options.Chart})
        if (other) {
            // One to standard output keeps the CSV, to be refused as the same file.
            if (TOutputTarget::Of(*other).SameAs(standardOutput))
                return false;
            named = true;
        }
    return named;
}

TStatus Herd(const THerdOptions &options, const TEnvironment &environment) {
    const bool csvLeftOut = CsvLeftOut(options, environment);
    const struct {
        const char *option;
        std::optional<TOutputTarget> target;
    } outputs[] = {{"-o", csvLeftOut ? std::nullopt : std::optional(TOutputTarget::Of(options.Output))},
                   {"--ics", options.Ics ? std::optional(TOutputTarget::Of(*options.Ics)) : std::nullopt},
                   {"--chart", options.Chart ? std::optional(TOutputTarget::Of(*options.Chart)) : std::nullopt}};
    for (std::size_t i = 0; i < std::size(outputs); ++i)
        for (std::size_t k = i + 1; k < std::size(outputs); ++k)
            if (outputs[i].target && outputs[k].target && outputs[i].target->SameAs(*outputs[k].target))
                return UsageError(
                    // TRANSLATORS: two of the options -o, --ics and --chart
                    lang::Format(lang::Tr("%s and %s name the same file"), outputs[i].option, outputs[k].option));
    herd::THerdOptions runOptions = options.Run;
    runOptions.ForCalendar = options.Ics.has_value();
    const TResult<herd::THerdPlan> plan = herd::PlanHerd(runOptions, environment.Dates, environment.Clock);
    if (!plan)
        return plan.Errors();
    if (!options.Run.Events.empty() && options.List && !options.Ics)
        return UsageError(
            lang::Tr("--events adds to the CSV, the calendar and the agenda, which --list leaves out; use "
                     "--agenda, or add --ics FILE"));
    const TResult<TSpeciesTable> table = ReadSpeciesTable(environment.SpeciesFile, options.Table, stderr);
    if (!table)
        return table.Errors();
    TResult<std::unique_ptr<TInput>> input = TInput::Open(options.Input);
    if (!input)
        return input.Errors();
    for (const auto &output : outputs)
        if (output.target && (*input)->IsFile(*output.target))
            return UsageError(output.target->Name == "-"
                                  ? std::string(lang::Tr("standard output is the input file"))
                                  : lang::Format(lang::Tr("%s names the input file"), output.option));
    const std::string &name = (*input)->Name();
    bool pdf = false;
    TPaper paper;
    if (outputs[2].target) {
        const TResult<bool> isPdf = ChartIsPdf(*outputs[2].target);
        if (!isPdf)
            return isPdf.Errors();
        pdf = *isPdf;
        if (!pdf && (options.Paper || options.Wall))
            return UsageError(
                // TRANSLATORS: --paper or --wall
                lang::Format(lang::Tr("%s is for a PDF chart, --chart OUT.pdf"), options.Paper ? "--paper" : "--wall"));
        if (options.Paper) {
            const TResult<TPaper> named = PaperNamed(*options.Paper);
            if (!named)
                return named.Errors();
            paper = *named;
        }
        paper.Wall = options.Wall;
    }
    const std::string title =
        options.Title.value_or(lang::Format(lang::Tr("Due windows of %s"), name.substr(name.rfind('/') + 1)));

    THerdOutputs out;
    TStatus opened = Done();
    if (outputs[0].target) {
        const TOutputTarget &target = *outputs[0].target;
        const std::optional<std::int64_t> within =
            plan->Within ? std::optional<std::int64_t>(*plan->Within) : std::nullopt;
        if (options.Agenda)
            opened = out.Open(
                target,
                [&](TOutputFile &file) -> TResult<std::unique_ptr<THerdWriter>> {
                    if (options.AgendaCsv)
                        return outputs::HerdAgendaCsvWriter(file, plan->Today, within, environment.Settings);
                    return outputs::HerdAgendaWriter(file, plan->Today, within, environment.Settings,
                                                     outputs::ListStyleFor(target.Descriptor, environment.NoColour));
                },
                true);
        else if (options.List)
            opened = out.Open(
                target,
                [&](TOutputFile &file) -> TResult<std::unique_ptr<THerdWriter>> {
                    return outputs::HerdListWriter(file, environment.Settings,
                                                   outputs::ListStyleFor(target.Descriptor, environment.NoColour));
                },
                true);
        else
            opened = out.Open(target, [&](TOutputFile &file) -> TResult<std::unique_ptr<THerdWriter>> {
                return outputs::HerdCsvWriter(file, plan->Checks);
            });
    }
    if (opened && outputs[1].target)
        opened = out.Open(*outputs[1].target, [&](TOutputFile &file) {
            return outputs::HerdCalendarWriter(file, options.RemindDays, environment.Now, options.IncludeBorn,
                                               plan->Checks);
        });
    if (opened && outputs[2].target)
        opened = out.Open(*outputs[2].target, [&](TOutputFile &file) -> TResult<std::unique_ptr<THerdWriter>> {
            if (pdf)
                return outputs::HerdPdfChartWriter(file, title, plan->Today, environment.Settings, paper);
            return outputs::HerdChartWriter(file, title, plan->Today, environment.Settings);
        });
    if (!opened)
        return opened;

    const TResult<herd::THerdCounts> counts = herd::RunHerd(herd::THerdInput::Descriptor(name, (*input)->Descriptor()),
                                                            *plan, *table, out.Writers(), out.StreamsRows(), stderr);
    if (!counts) {
        std::vector<TError> failed = counts.Errors();
        out.FlushStreams(failed);
        return failed;
    }
    if (TStatus done = out.Commit(); !done)
        return done;
    for (const std::string &note : counts->Notes)
        std::fprintf(stderr, "tovanel-cli: %s\n", core::EscapeControls(note).c_str());
    if (csvLeftOut) {
        const std::size_t rows = counts->Written;
        const std::string wrote =
            !options.Chart ? lang::Format(lang::TrN("Wrote the calendar to %s (%d row); -o - writes the CSV here too, "
                                                    "as it does when piped.",
                                                    "Wrote the calendar to %s (%d rows); -o - writes the CSV here too, "
                                                    "as it does when piped.",
                                                    rows),
                                          *options.Ics, rows)
            : !options.Ics
                ? lang::Format(lang::TrN("Wrote the chart to %s (%d row); -o - writes the CSV here too, as it does "
                                         "when piped.",
                                         "Wrote the chart to %s (%d rows); -o - writes the CSV here too, as it does "
                                         "when piped.",
                                         rows),
                               *options.Chart, rows)
                : lang::Format(lang::TrN("Wrote the calendar to %s and the chart to %s (%d row); -o - writes the CSV "
                                         "here too, as it does when piped.",
                                         "Wrote the calendar to %s and the chart to %s (%d rows); -o - writes the CSV "
                                         "here too, as it does when piped.",
                                         rows),
                               *options.Ics, *options.Chart, rows);
        return WriteStdout(core::EscapeControls(wrote) + "\n");
    }
    return Done();
}

} // namespace

int SpeciesCommand(const TSpeciesOptions &options, const TEnvironment &environment) {
    const TResult<TSpeciesTable> table = ReadSpeciesTable(environment.SpeciesFile, options.Table, stderr);
    if (!table)
        return ReportAndExitCode(table.Errors());
    // The text's columns as wide as their headings in the run's language and their cells, in terminal
    // cells; the name column no narrower than the built-in table's.
    const std::array<std::string, 5> headings = {
        lang::TrC("species list heading", "position"), lang::TrC("species list heading", "name"),
        lang::TrC("species list heading", "shortest"), lang::TrC("species list heading", "longest"),
        lang::TrC("species list heading", "source")};
    std::array<std::size_t, 4> widths{};
    for (std::size_t c = 0; c < widths.size(); ++c)
        widths[c] = outputs::Cells(headings[c]);
    widths[1] = std::max<std::size_t>(widths[1], 22);
    for (int p = 0; p < table->Count(); ++p) {
        const TSpecies &s = (*table)[p];
        widths[0] = std::max(widths[0], std::to_string(p).size());
        widths[1] = std::max(widths[1], outputs::Cells(s.Name));
        widths[2] = std::max(widths[2], std::to_string(s.Shortest).size());
        widths[3] = std::max(widths[3], std::to_string(s.Longest).size());
    }
    // Figures and their headings stand at the right of their columns, names at the left.
    const auto cells = [&](const std::array<std::string, 4> &texts) {
        std::string line;
        for (std::size_t c = 0; c < texts.size(); ++c) {
            const std::string pad(widths[c] - outputs::Cells(texts[c]), ' ');
            line += c == 1 ? texts[c] + pad : pad + texts[c];
            line += "  ";
        }
        return line;
    };
    std::string out = options.Csv ? "position,name,shortest_days,longest_days,source\n"
                                  : cells({headings[0], headings[1], headings[2], headings[3]}) + headings[4] + "\n";
    for (int p = 0; p < table->Count(); ++p) {
        const TSpecies &s = (*table)[p];
        // The CSV is for programs, so its source stays in English as its column names do.
        const std::string builtIn = options.Csv ? "built-in" : lang::TrC("species source", "built-in");
        const std::string from = s.Source.empty() ? builtIn : s.Source;
        const std::string source = s.Like.empty() ? from
                                   : options.Csv
                                       ? from + ", like " + s.Like
                                       : lang::Format(lang::TrC("species source", "%s, like %s"), from, s.Like);
        if (options.Csv) {
            out += std::to_string(p) + ",";
            AppendCsvField(out, s.Name, ',');
            out += "," + std::to_string(s.Shortest) + "," + std::to_string(s.Longest) + ",";
            AppendCsvField(out, source, ',');
            out += "\n";
        } else {
            out += cells({std::to_string(p), s.Name, std::to_string(s.Shortest), std::to_string(s.Longest)}) +
                   core::EscapeControls(source) + "\n";
        }
    }
    return ReportAndExitCode(WriteStdout(out));
}

int DueCommand(const TDueOptions &options, const TEnvironment &environment) {
    return ReportAndExitCode(Due(options, environment));
}

int HerdCommand(const THerdOptions &options, const TEnvironment &environment) {
    return ReportAndExitCode(Herd(options, environment));
}

} // namespace tovanel::cli
