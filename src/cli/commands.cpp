#include "commands.h"

#include "breeding.h"
#include "calendar_writer.h"
#include "chart_writer.h"
#include "core/gestation_table.h"
#include "csv.h"
#include "date_input.h"
#include "exit_codes.h"
#include "herd.h"
#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace tovanel::cli {

namespace {

void Error(const std::string &message) { std::fprintf(stderr, "tovanel-cli: %s\n", message.c_str()); }

int WriteStdout(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        Error(std::string("cannot write standard output: ") + std::strerror(errno));
        return kExitCantCreate;
    }
    return kExitOk;
}

// "Today": --today read like any date (two-number texts in the system's year), or the system's date.
std::optional<core::TDateTime> Today(const std::optional<std::string> &text, const TEnvironment &environment,
                                     int &exitCode) {
    if (!text) {
        try {
            return core::CurrentDate(environment.Clock);
        } catch (const core::EConvertError &error) {
            Error("today's date: " + error.Message());
            exitCode = kExitFailure;
            return std::nullopt;
        }
    }
    const TDateInput today = ReadDate(*text, environment.Settings, environment.Clock);
    if (!today.Date) {
        Error("--today: " + today.Error);
        exitCode = kExitDataErr;
    }
    return today.Date;
}

// The calendar written into a new output file, which the caller commits; or the exit code of the failure.
int WriteCalendar(const std::string &target, std::optional<int> remindDays, std::time_t now,
                  const std::function<void(TCalendarWriter &)> &events, std::unique_ptr<TOutputFile> &file) {
    std::string error;
    file = TOutputFile::Create(target, error);
    if (!file) {
        Error(error);
        return kExitCantCreate;
    }
    auto calendar = TCalendarWriter::Create(*file, remindDays, now, error);
    if (!calendar) {
        Error(error);
        return kExitFailure;
    }
    events(*calendar);
    calendar->Finish();
    return kExitOk;
}

bool SameFile(const std::string &a, const std::string &b) {
    struct stat sa = {};
    struct stat sb = {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return a == b;
}

} // namespace

int SpeciesCommand(bool csv) {
    std::string out =
        csv ? "position,name,shortest_days,longest_days\n" : "position  name                    shortest  longest\n";
    char line[96];
    for (int p = 0; p < core::AnimalCount; ++p) {
        const core::TAnimal &a = core::Animals[static_cast<std::size_t>(p)];
        if (csv) {
            out += std::to_string(p) + ",";
            AppendCsvField(out, a.Name, ',');
            out += "," + std::to_string(a.MinDays) + "," + std::to_string(a.MaxDays) + "\n";
        } else {
            std::snprintf(line, sizeof line, "%8d  %-22.*s  %8d  %7d\n", p, static_cast<int>(a.Name.size()),
                          a.Name.data(), a.MinDays, a.MaxDays);
            out += line;
        }
    }
    return WriteStdout(out);
}

int DueCommand(const TDueOptions &options, const TEnvironment &environment) {
    const bool calendarToStdout = options.Ics && *options.Ics == "-";
    if (calendarToStdout && options.Csv) {
        Error("--csv and --ics - both name standard output");
        return kExitUsage;
    }
    int exitCode = kExitOk;
    const auto today = Today(options.Today, environment, exitCode);
    if (!today)
        return exitCode;
    TBreedingReader reader(environment.Settings, *today);
    TBreeding breeding;
    std::vector<TFieldError> errors;
    const std::string until = options.Until.value_or("");
    const TBreedingText text{{}, options.Species, options.Bred, until};
    if (!reader.Read(text, options.Ics.has_value(), breeding, errors)) {
        for (const TFieldError &e : errors)
            Error(std::string(e.Field == TBreedingField::Species ? "SPECIES"
                              : e.Field == TBreedingField::Bred  ? "BRED"
                                                                 : "--until") +
                  ": " + e.Message);
        return kExitDataErr;
    }

    std::string out;
    if (options.Csv) {
        const core::TDueWindow &w = breeding.Window;
        out = "species,bred,bred_until,earliest,latest,days_to_earliest,days_to_latest,status\n";
        AppendCsvField(out, core::Animals[static_cast<std::size_t>(breeding.Species)].Name, ',');
        out += "," + IsoDate(breeding.Bred) + "," + (breeding.Until ? IsoDate(*breeding.Until) : "") + "," +
               IsoDate(w.Earliest) + "," + IsoDate(w.Latest) + "," + std::to_string(w.DaysToEarliest) + "," +
               std::to_string(w.DaysToLatest) + "," + core::DueStatusName(w.Status) + "\n";
    } else {
        out = DueText(breeding, environment.Settings) + "\n";
    }

    if (options.Ics) {
        std::unique_ptr<TOutputFile> file;
        if (const int code = WriteCalendar(
                *options.Ics, options.RemindDays, environment.Now,
                [&](TCalendarWriter &calendar) { calendar.Event(breeding); }, file))
            return code;
        std::string error;
        if (!file->Commit(error)) {
            Error(error);
            return kExitCantCreate;
        }
    }
    // The calendar alone on standard output, so that it can be piped.
    return calendarToStdout ? kExitOk : WriteStdout(out);
}

int HerdCommand(const THerdOptions &options, const TEnvironment &environment) {
    const struct {
        const char *option;
        const std::string *target;
    } outputs[] = {{"-o", &options.Output},
                   {"--ics", options.Ics ? &*options.Ics : nullptr},
                   {"--chart", options.Chart ? &*options.Chart : nullptr}};
    for (std::size_t i = 0; i < std::size(outputs); ++i)
        for (std::size_t k = i + 1; k < std::size(outputs); ++k)
            if (outputs[i].target && outputs[k].target && SameFile(*outputs[i].target, *outputs[k].target)) {
                Error(std::string(outputs[i].option) + " and " + outputs[k].option + " name the same file");
                return kExitUsage;
            }
    int exitCode = kExitOk;
    const auto today = Today(options.Today, environment, exitCode);
    if (!today)
        return exitCode;

    const bool fromStdin = options.Input == "-";
    const std::string name = fromStdin ? "<stdin>" : options.Input;
    int fd = STDIN_FILENO;
    if (!fromStdin) {
        fd = ::open(options.Input.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            Error("cannot open '" + options.Input + "': " + std::strerror(errno));
            return kExitNoInput;
        }
    }
    struct TCloser {
        int fd;
        ~TCloser() {
            if (fd != STDIN_FILENO)
                ::close(fd);
        }
    } closer{fd};
    int readErrno = 0;
    const auto source = [fd, &readErrno](char *buffer, std::size_t size) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                readErrno = errno;
            return got;
        }
    };

    std::string error;
    auto csvFile = TOutputFile::Create(options.Output, error);
    if (!csvFile) {
        Error(error);
        return kExitCantCreate;
    }
    std::unique_ptr<TOutputFile> icsFile;
    std::vector<std::unique_ptr<THerdWriter>> writers;
    writers.push_back(HerdCsvWriter(*csvFile));
    if (options.Ics) {
        icsFile = TOutputFile::Create(*options.Ics, error);
        if (!icsFile) {
            Error(error);
            return kExitCantCreate;
        }
        auto calendar = TCalendarWriter::Create(*icsFile, options.RemindDays, environment.Now, error);
        if (!calendar) {
            Error(error);
            return kExitFailure;
        }
        writers.push_back(HerdCalendarWriter(std::move(calendar)));
    }
    std::unique_ptr<TOutputFile> chartFile;
    if (options.Chart) {
        chartFile = TOutputFile::Create(*options.Chart, error);
        if (!chartFile) {
            Error(error);
            return kExitCantCreate;
        }
        writers.push_back(HerdChartWriter(*chartFile, name.substr(name.rfind('/') + 1), *today, environment.Settings));
    }
    std::vector<THerdWriter *> writing;
    for (const auto &w : writers)
        writing.push_back(w.get());

    TBreedingReader breedings(environment.Settings, *today);
    TErrorReport errors(stderr, name);
    const THerdResult result = ReadHerd(source, breedings, options.Ics.has_value(), options.SkipBad, writing, errors);
    errors.Finish();
    if (result.ExitCode == kExitNoInput) {
        Error("cannot read '" + name + "': " + std::strerror(readErrno));
        return kExitNoInput;
    }
    if (result.ExitCode == kExitDataErr) {
        Error(result.BadRows > 0 ? std::to_string(result.BadRows) + (result.BadRows == 1 ? " bad row" : " bad rows") +
                                       ", nothing written (--skip-bad writes the good ones)"
                                 : "nothing written");
        return kExitDataErr;
    }
    for (TOutputFile *file : {icsFile.get(), chartFile.get(), csvFile.get()})
        if (file && !file->Commit(error)) {
            Error(error);
            return kExitCantCreate;
        }
    if (result.BadRows > 0)
        Error(std::to_string(result.BadRows) + (result.BadRows == 1 ? " bad row" : " bad rows") + " skipped, " +
              std::to_string(result.Rows) + " written");
    return kExitOk;
}

} // namespace tovanel::cli
