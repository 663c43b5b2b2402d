// tovanel-cli: due windows for one breeding or a whole herd, as text, CSV, an
// iCalendar file and a chart, on the same core and date settings as the window program.
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/help_format.h"
#include "cli/process.h"
#include "core/gestation_table.h"
#include "core/text.h"
#include "herd/date_input.h"
#include "lang/language.h"
#include "lang/message.h"
#include "settings/system_date_settings.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace tovanel;
using lang::Format;
using lang::Tr;
using lang::TrN;

namespace {

// The catalogs: TOVANEL_LOCALEDIR in the environment (the build tree's tests
// set it), else where the package installs them.
std::string LocaleDirectory() {
    const char *directory = std::getenv("TOVANEL_LOCALEDIR");
    return directory && *directory ? directory : TOVANEL_LOCALEDIR;
}

const char *ExitCodes() {
    return Tr(R"(Exit codes:
  0   success
  2   usage error: the command line is wrong
  65  bad data: a species, a date, a row of the herd file or of a species table
  66  the input file cannot be opened or read
  73  an output cannot be created or written
  1   anything else)");
}

const char *Dates() {
    return Tr(R"(Dates: YYYY-MM-DD (also 2025-9-1 or 2025/09/01), or in the order of the
settings: LC_TIME's date format, or the keys sDate (the separator, e.g. .) and
sShortDate (the order, e.g. dd.MM.yyyy) in the [intl] section of
~/.config/tovanel/tovanel.ini, e.g. 01/15/2005 under LC_TIME=C. --date-order
dmy|mdy|ymd reads them day-, month- or year-first instead. Every date of a run
is read in the same order. A time of day after a date is ignored. A two-digit
year is the nearest with those digits: 25 is 2025, 98 is 1998 (in 2026).)");
}

const char *TableHelp() { return Tr("Add these species to the table, or replace those of the same name"); }

const char *Tables() {
    return Tr(R"(Species tables: ~/.config/tovanel/species.csv (under $XDG_CONFIG_HOME when
set) when it exists, then --table FILE, add rows to the built-in table or
replace a row of the same name (any case). CSV with the header
name,shortest,longest and optionally cycle_shortest,cycle_longest and check,
in whole days, e.g. "Boer Goat,148,152", and dairy: yes or no (TRUE or
FALSE), whether --events dryoff dries the row off; empty keeps the built-in
row's. 'man tovanel-cli' has the details.)");
}

const char *Spreadsheets() {
    return Tr(R"(Saving the file from LibreOffice or Excel, the header names, synonyms and
encodings read, and the date forms read: the section "Spreadsheet files" in
'man tovanel-cli'.)");
}

// CLI11 reads a number as C's strtol does, 014 as octal and 0x10 as hexadecimal;
// a count of days is written in decimal, so leading zeros go before it reads one.
const CLI::Validator kDecimal(
    [](std::string &text) {
        const std::size_t sign = text.starts_with('-') ? 1 : 0;
        if (text.size() == sign || text.find_first_not_of("0123456789", sign) != std::string::npos)
            return Format(Tr("'%s' is not a number in decimal digits"), text);
        text.erase(sign, std::min(text.find_first_not_of('0', sign), text.size() - 1) - sign);
        return std::string();
    },
    "", "DECIMAL");

// CLI11's range check of a count of days, told in the run's language; it still describes
// itself as CLI11's does ("INT in [0 - 3650]"), which the help shows as a range.
CLI::Validator DaysRange(int low, int high) {
    CLI::Validator range = CLI::Range(low, high);
    range.operation([low, high](std::string &text) {
        long long days = 0;
        const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), days);
        if (failed != std::errc() || end != text.data() + text.size() || days < low || days > high)
            return Format(Tr("Value %s not in range %d to %d"), text, low, high);
        return std::string();
    });
    return range;
}

// The option of that name in the commands parsed, or none.
const CLI::Option *OptionNamed(const std::vector<const CLI::App *> &commands, std::string_view name) {
    for (const CLI::App *command : commands)
        for (const CLI::Option *option : command->get_options())
            if (option->get_name() == name)
                return option;
    return nullptr;
}

// CLI11's message in the run's language. CLI11 writes its messages in English with the
// names inside, and has no way to give them other words; the usual ones are told again
// here from the command line as parsed, and the others keep CLI11's text.
std::string ParseErrorText(const CLI::App &app, const CLI::ParseError &error) {
    std::vector<const CLI::App *> commands = {&app};
    for (const CLI::App *sub : app.get_subcommands())
        commands.push_back(sub);
    if (dynamic_cast<const CLI::ExtrasError *>(&error)) {
        const std::vector<std::string> extras = app.remaining(true);
        std::string list;
        for (const std::string &extra : extras)
            list += (list.empty() ? "" : " ") + extra;
        if (!extras.empty())
            return Format(TrN("The following argument was not expected: %s",
                              "The following arguments were not expected: %s", extras.size()),
                          list);
    } else if (dynamic_cast<const CLI::RequiredError *>(&error)) {
        if (commands.size() == 1)
            return Tr("A command is required: due, herd or species");
        for (const CLI::Option *option : commands.back()->get_options())
            if (option->get_required() && option->count() == 0)
                return Format(Tr("%s is required"), option->get_name());
    } else if (dynamic_cast<const CLI::ArgumentMismatch *>(&error)) {
        // An option without its value, or given two: CLI11 names it before ": ".
        const std::string text = error.what();
        const std::string name = text.substr(0, text.find(": "));
        const std::string twice = name + ": At Most 1 required but received ";
        if (const CLI::Option *option = OptionNamed(commands, name); option && text.ends_with(" missing"))
            // TRANSLATORS: the option, then its value as the help names it: "--remind: 1 required DAYS missing"
            return Format(Tr("%s: 1 required %s missing"), name, cli::ValueName(option));
        else if (option && text.starts_with(twice))
            // TRANSLATORS: the option, then how many values it was given: "--remind: At Most 1 required but received 2"
            return Format(Tr("%s: At Most 1 required but received %s"), name, text.substr(twice.size()));
    } else if (dynamic_cast<const CLI::ConversionError *>(&error)) {
        // A flag given a value that is no yes or no: "Could not convert: --list = maybe".
        const std::string text = error.what();
        const std::string_view head = "Could not convert: ";
        const std::size_t equals = text.find(" = ");
        if (text.starts_with(head) && equals != std::string::npos)
            if (const CLI::Option *option = OptionNamed(commands, text.substr(head.size(), equals - head.size())))
                // TRANSLATORS: a flag, then the value it was given, which it does not take: "--list = maybe"
                return Format(Tr("Could not convert: %s = %s"), option->get_name(), text.substr(equals + 3));
    } else if (const bool needs = dynamic_cast<const CLI::RequiresError *>(&error) != nullptr;
               needs || dynamic_cast<const CLI::ExcludesError *>(&error)) {
        for (const CLI::App *command : commands)
            for (const CLI::Option *option : command->get_options())
                if (option->count() > 0)
                    for (const CLI::Option *other : needs ? option->get_needs() : option->get_excludes())
                        if ((other->count() == 0) == needs)
                            return Format(needs ? Tr("%s requires %s") : Tr("%s excludes %s"), option->get_name(),
                                          other->get_name());
    }
    return error.what();
}

// Whether the date pattern is the C locale's: LC_TIME unset, C, POSIX, or a locale not installed.
bool CLocaleSource(std::string_view source) {
    for (const std::string_view c : {"LC_TIME=C", "LC_TIME=POSIX"})
        if (source == c || (source.starts_with(c) && source[c.size()] == '.'))
            return true;
    return false;
}

int Run(int argc, char **argv) {
    lang::UseLanguages(lang::MessageLanguages(lang::ProcessLocaleEnvironment()), LocaleDirectory());
    CLI::App app{Tr("Due windows for one breeding or a whole herd, as text, CSV, a calendar file and a chart."),
                 "tovanel-cli"};
    app.option_defaults()->group(Tr("Options"));
    app.set_version_flag("--version", std::string("tovanel-cli ") + TOVANEL_VERSION, Tr("Show the version and exit"));
    app.set_help_flag("-h,--help", Tr("Show this help and exit"));
    app.require_subcommand(1);
    app.footer(std::string(Dates()) + "\n\n" + Spreadsheets() + "\n\n" + ExitCodes());

    cli::TSpeciesOptions speciesOptions;
    CLI::App *species = app.add_subcommand(
        "species",
        Format(Tr("The %d built-in species and the farm's own, with their gestation and source"), core::AnimalCount));
    species->add_flag("--csv", speciesOptions.Csv, Tr("Write CSV instead of a table"));
    species->add_option("--table", speciesOptions.Table, TableHelp())->type_name("FILE");
    species->footer(std::string(Tables()) + "\n\n" + ExitCodes());

    // --date-order's name becomes the order's number, as CLI11 reads an enumeration.
    const CLI::Validator dateOrders(
        [](std::string &name) {
            const std::optional<core::TPatternOrder> order = herd::DateOrderNamed(name);
            if (!order)
                return Format(Tr("'%s' is not dmy, mdy or ymd"), name);
            name = std::to_string(static_cast<int>(*order));
            return std::string();
        },
        "");

    cli::TDueOptions due;
    CLI::App *dueCommand = app.add_subcommand("due", Tr("One breeding: its due window and the days to it"));
    dueCommand
        ->add_option("SPECIES", due.Species,
                     Tr("A species name, any case, a unique start of one, or a farm word (ewe, sow)"))
        ->type_name("NAME")
        ->required();
    dueCommand->add_option("BRED", due.Bred, Tr("The breeding date"))->type_name("DATE")->required();
    dueCommand->add_option("--until", due.Until, Tr("Pasture breeding: the last day with the male"))->type_name("LAST");
    dueCommand->add_option("--born", due.Born, Tr("The day of the birth, once it happened"))->type_name("DATE");
    dueCommand->add_option("--today", due.Today, Tr("Count days from this date instead of today"))->type_name("DATE");
    dueCommand->add_flag("--csv", due.Csv, Tr("Write CSV with ISO dates instead of text"));
    CLI::Option *dueIcs =
        dueCommand
            ->add_option("--ics", due.Ics,
                         Tr("Also write the window as a calendar event; - writes it alone to standard output"))
            ->type_name("FILE");
    dueCommand->add_option("--remind", due.RemindDays, Tr("With --ics: an alarm DAYS days before the earliest date"))
        ->type_name("DAYS")
        ->transform(kDecimal)
        ->check(DaysRange(0, 3650))
        ->needs(dueIcs);
    dueCommand
        ->add_option("--date-order", due.DateOrder,
                     Tr("Read BRED, --until and --today in this order, not the settings'"))
        ->type_name("dmy|mdy|ymd")
        ->transform(dateOrders);
    dueCommand->add_option("--table", due.Table, TableHelp())->type_name("FILE");
    dueCommand->footer(std::string(Dates()) + "\n\n" + Tables() + "\n\n" + ExitCodes());

    cli::THerdOptions herd;
    CLI::App *herdCommand =
        app.add_subcommand("herd", Tr("A CSV of breedings in, the rows with their due windows out"));
    herdCommand->add_option("FILE", herd.Input, Tr("The herd CSV, or - for standard input"))
        ->type_name("PATH")
        ->required();
    CLI::Option *herdOutput =
        herdCommand
            ->add_option("-o,--output", herd.Output,
                         Tr("Write the CSV here, - for standard output; without -o it goes there too, unless that is a "
                            "terminal and --ics or --chart names a file"))
            ->type_name("OUT.csv");
    CLI::Option *herdIcs =
        herdCommand->add_option("--ics", herd.Ics, Tr("Also write one calendar event per row"))->type_name("OUT.ics");
    herdCommand->add_option("--remind", herd.RemindDays, Tr("With --ics: an alarm DAYS days before each earliest date"))
        ->type_name("DAYS")
        ->transform(kDecimal)
        ->check(DaysRange(0, 3650))
        ->needs(herdIcs);
    herdCommand->add_flag("--include-born", herd.IncludeBorn, Tr("With --ics: events for the rows born too"))
        ->needs(herdIcs);
    CLI::Option *herdChart =
        herdCommand
            ->add_option("--chart", herd.Chart,
                         Tr("Also draw the due windows as a chart: an SVG, or PDF pages for a name ending .pdf"))
            ->type_name("OUT.svg|OUT.pdf");
    herdCommand->add_option("--title", herd.Title, Tr("The chart's title, in place of \"Due windows of FILE\""))
        ->type_name("TEXT")
        ->needs(herdChart);
    herdCommand
        ->add_option("--group-by", herd.Run.GroupBy, Tr("The chart's rows in groups by this column, a heading each"))
        ->type_name("COLUMN")
        ->needs(herdChart);
    herdCommand
        ->add_option("--paper", herd.Paper,
                     Tr("A PDF chart's paper: a4 (the default), letter or a3, landscape or portrait"))
        ->type_name("SIZE[,portrait]")
        ->needs(herdChart);
    herdCommand->add_flag("--wall", herd.Wall, Tr("A PDF chart in poster type, to read from a distance"))
        ->needs(herdChart);
    herdCommand->add_option("--today", herd.Run.Today, Tr("Count days from this date instead of today"))
        ->type_name("DATE");
    herdCommand
        ->add_option("--date-order", herd.Run.DateOrder,
                     Tr("Read the file's dates and --today in this order, not the settings'"))
        ->type_name("dmy|mdy|ymd")
        ->transform(dateOrders);
    CLI::Option *herdList = herdCommand->add_flag(
        "--list", herd.List, Tr("Write a table to read, sorted by the earliest date, in place of the CSV"));
    CLI::Option *herdAgenda =
        herdCommand
            ->add_flag("--agenda", herd.Agenda,
                       Tr("Write what to do on each day from today, overdue animals first, in place of the CSV: due "
                          "dates and, with --events, the checks"))
            ->excludes(herdList);
    herdCommand->add_flag("--csv", herd.AgendaCsv, Tr("With --agenda: the agenda as CSV, one row per task"))
        ->needs(herdAgenda);
    herdCommand
        ->add_option("--within", herd.Run.Within,
                     Tr("Keep the rows with something to do in the next DAYS days: a window open or opening, an "
                        "overdue animal, a check of --events; the agenda keeps the tasks of those days"))
        ->type_name("DAYS")
        ->transform(kDecimal)
        ->check(DaysRange(0, 36500));
    herdCommand
        ->add_option("--status", herd.Run.Statuses,
                     Tr("Keep the rows of these statuses: upcoming, due, past, born, overdue"))
        ->type_name("LIST")
        ->delimiter(',')
        ->allow_extra_args(false);
    herdCommand
        ->add_option("--events", herd.Run.Events,
                     Tr("Also the checks around each birth, as CSV columns, calendar events and agenda tasks (not in "
                        "--list): "
                        "heat, check, dryoff, move"))
        ->type_name("LIST")
        ->delimiter(',')
        ->allow_extra_args(false);
    herdCommand
        ->add_option("--check-after", herd.Run.CheckAfter,
                     Tr("With --events check: the check DAYS days after the breeding, for every species"))
        ->type_name("DAYS")
        ->transform(kDecimal)
        ->check(DaysRange(1, 3650));
    herdCommand
        ->add_option("--dry-days", herd.Run.DryDays,
                     Tr("With --events dryoff: dry off DAYS days before the earliest due date (default 60)"))
        ->type_name("DAYS")
        ->transform(kDecimal)
        ->check(DaysRange(0, 3650));
    herdCommand
        ->add_option(
            "--move-before", herd.Run.MoveBefore,
            Tr("With --events move, required: move to the birthing pen DAYS days before the earliest due date"))
        ->type_name("DAYS")
        ->transform(kDecimal)
        ->check(DaysRange(0, 3650));
    herdCommand->add_flag("--skip-bad", herd.Run.SkipBad,
                          Tr("Write the good rows, report the bad ones, exit 0 (65 when no row is good)"));
    herdCommand
        ->add_option(
            "--column", herd.Run.Columns,
            Tr("The column NAME has the ROLE: animal, id, species, breed, bred, bred_until or born; repeatable"))
        ->type_name("ROLE=NAME")
        ->allow_extra_args(false);
    herdCommand
        ->add_option("--encoding", herd.Run.Encoding,
                     Tr("The encoding of a file that is not UTF-8 and has no byte order mark, e.g. cp1252, latin1"))
        ->type_name("NAME");
    herdCommand
        ->add_option("--sheet", herd.Run.Sheet, Tr("The sheet of a workbook (.xlsx, .ods) to read; default: the first"))
        ->type_name("NAME");
    herdCommand->add_option("--table", herd.Table, TableHelp())->type_name("FILE");
    herdCommand->footer(std::string(Tr(R"(The header names the columns, any case, any order: species and bred are
required, animal, bred_until, born (the birth, empty until it happens) and id
(who the animal is in the calendar) optional, others pass through. Output:
every input column, then earliest, latest, days_to_earliest, days_to_latest,
status (upcoming, due, past; with a born column born, and overdue for past),
and with --events the dates of the checks asked: heat_from, heat_to,
pregnancy_check, dry_off, move_to_pen ('man tovanel-cli' has the figures and
their sources). Comma, semicolon or tab, as the header line has it; UTF-8, or
UTF-16 with a byte order mark.)")) +
                        "\n\n" + Dates() + "\n\n" + Tables() + "\n\n" + Spreadsheets() + "\n\n" + ExitCodes());

    cli::UseHelpFormatter(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        if (error.get_exit_code() == 0)
            return app.exit(error); // --help, --version
        std::string command = "tovanel-cli";
        for (const CLI::App *sub : app.get_subcommands())
            command += " " + sub->get_name();
        // CLI11's messages echo the arguments.
        std::fprintf(stderr, "tovanel-cli: %s\n%s\n", core::EscapeControls(ParseErrorText(app, error)).c_str(),
                     Format(Tr("Run '%s --help' for more information."), command).c_str());
        return cli::kExitUsage;
    }

    core::InitAnimals();
    cli::TEnvironment environment;
    environment.Now = std::time(nullptr);
    const char *noColour = std::getenv("NO_COLOR"); // https://no-color.org: set and not empty
    environment.NoColour = noColour && *noColour;
    environment.StdoutTerminal = ::isatty(STDOUT_FILENO) == 1;
    herd.OutputNamed = herdOutput->count() > 0;
    if (const std::optional<std::filesystem::path> file = settings::SettingsFilePath("species.csv"))
        environment.SpeciesFile = file->string();
    if (*species)
        return cli::SpeciesCommand(speciesOptions, environment);
    const settings::TSystemIntl intl = settings::ReadSystemIntl();
    environment.Settings = core::SettingsFromIntl(intl.Intl);
    environment.Dates = {.Order = core::PatternOrder(intl.Intl.sShortDate.value_or("")),
                         .Separator = environment.Settings.Separator,
                         .Source = intl.PatternSource};
    // The C locale's 03/04/2026 is month-first, which a reader of another language takes
    // for 3 April; without a locale of their own such a reader gets ISO dates, and reads them.
    if (CLocaleSource(intl.PatternSource) && !lang::CatalogLanguage().empty()) {
        environment.Settings = {'-', core::TDateOrder::YearMonthDay};
        environment.Dates.Order = core::TPatternOrder::YearMonthDay;
        environment.Dates.Separator = '-';
        environment.Dates.Source = Format(Tr("%s in a language other than English"), intl.PatternSource);
    }
    if (*dueCommand)
        return cli::DueCommand(due, environment);
    return cli::HerdCommand(herd, environment);
}

} // namespace

int main(int argc, char **argv) {
    tovanel::cli::PrepareProcess();
    try {
        return Run(argc, argv);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "tovanel-cli: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "tovanel-cli: %s\n", lang::Tr("unexpected failure"));
    }
    return tovanel::cli::kExitFailure;
}
