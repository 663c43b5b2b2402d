// The browser's calls into the core and the herd library. The page and its
// worker pass texts and the herd's bytes in and read JSON (and the outputs'
// bytes) back; no date, CSV or species rule is written in JavaScript.
//
//   tovanel_due(species, bred, until, today, ...)                 one breeding, as `tovanel-cli due` reads it
//   tovanel_herd(bytes, size, name, today, skipBad, remind, ...)  the herd run with a CSV, a chart and events
// Each takes the date settings last: sDate, sShortDate and the language they
// come from (as the companion's come from LC_TIME), which messages name.
//   tovanel_output(k), tovanel_output_size(k)                     the run's CSV (0) and SVG (1) bytes
//
// Every answer stays valid until the next call.
#include "core/gestation_table.h"
#include "core/text.h"
#include "herd/date_input.h"
#include "herd/due_text.h"
#include "herd/herd_run.h"
#include "outputs/calendar_writer.h"
#include "outputs/chart/chart_svg_writer.h"
#include "outputs/herd_csv_writer.h"
#include "outputs/sink.h"

#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace tovanel;

namespace {

// Rows between two progress reports: often enough for a smooth bar, seldom
// enough that reporting costs nothing against the reading.
constexpr std::int64_t kProgressRows = 2000;

std::string answer;     // the JSON of the last call
std::string results[2]; // the CSV and the SVG of the last herd run

void AppendJson(std::string &out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void AppendNumber(std::string &out, std::int64_t value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

void AppendField(std::string &out, const char *name, std::string_view text) {
    out += '"';
    out += name;
    out += "\":";
    AppendJson(out, text);
    out += ',';
}

void AppendField(std::string &out, const char *name, std::int64_t value) {
    out += '"';
    out += name;
    out += "\":";
    AppendNumber(out, value);
    out += ',';
}

void CloseObject(std::string &out) {
    if (out.back() == ',')
        out.pop_back();
    out += '}';
}

// The browser's clock, read in JavaScript: emscripten's time_t has 32 bits,
// which end in January 2038. Milliseconds since 1970, and the local time's
// offset from UTC at that moment, in minutes.
EM_JS(double, NowMilliseconds, (), { return Date.now(); });
EM_JS(double, UtcOffsetMinutes, (double ms), { return -new Date(ms).getTimezoneOffset(); });

constexpr double kDayMilliseconds = 86400000;

std::int64_t DayOf(double ms) {
    static const std::int64_t epoch = *core::DayNumber(1970, 1, 1);
    return static_cast<std::int64_t>(std::floor(ms / kDayMilliseconds)) + epoch;
}

// The page's date settings and clock, as the companion takes them from the machine.
struct TBrowserEnvironment {
    core::TDateSettings Settings; // for the dates written as text
    herd::TDateInput Dates;       // for the dates read
    core::TClock Clock;
    double Now = 0; // milliseconds since 1970, UTC
};

TBrowserEnvironment Environment(const char *sDate, const char *sShortDate, const char *language) {
    TBrowserEnvironment environment;
    environment.Now = NowMilliseconds();
    environment.Settings = core::SettingsFromIntl({sDate, sShortDate});
    environment.Dates = {.Order = core::PatternOrder(sShortDate),
                         .Separator = environment.Settings.Separator,
                         .Source = std::string("language ") + language};
    const double local = environment.Now + UtcOffsetMinutes(environment.Now) * 60000;
    environment.Clock = [local] { return core::CivilDate(DayOf(local)); };
    return environment;
}

// DTSTAMP, in UTC, as the companion's calendar writes it: 2026-12-24T09:30:00Z.
std::string Stamp(double ms) {
    const core::TCivilDate day = core::CivilDate(DayOf(ms));
    const auto second = static_cast<long>(std::floor(std::fmod(ms, kDayMilliseconds) / 1000));
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02ld:%02ld:%02ldZ", static_cast<long long>(day.Year), day.Month,
                  day.Day, second / 3600, second / 60 % 60, second % 60);
    return text;
}

std::optional<std::string> TodayText(const char *today) {
    return *today ? std::optional<std::string>(today) : std::nullopt;
}

void AppendErrors(std::string &out, const std::vector<herd::TError> &errors) {
    out += "\"errors\":[";
    for (const herd::TError &e : errors) {
        out += '{';
        AppendField(out, "column", e.Column);
        AppendField(out, "message", e.Message);
        CloseObject(out);
        out += ',';
    }
    if (out.back() == ',')
        out.pop_back();
    out += "],";
}

// The window of a breeding as the page shows it: dates as the settings write them.
void AppendWindow(std::string &out, const herd::TBreeding &b, const core::TDateSettings &settings) {
    const core::TDueWindow &w = b.Window;
    AppendField(out, "species", b.Species->Name);
    AppendField(out, "bred", core::DateToText(b.Bred, settings));
    AppendField(out, "until", b.Until ? core::DateToText(*b.Until, settings) : "");
    AppendField(out, "earliest", core::DateToText(w.Earliest, settings));
    AppendField(out, "latest", core::DateToText(w.Latest, settings));
    AppendField(out, "earliestDay", static_cast<std::int64_t>(w.Earliest));
    AppendField(out, "daysToEarliest", w.DaysToEarliest);
    AppendField(out, "daysToLatest", w.DaysToLatest);
    AppendField(out, "status", core::DueStatusName(w.Status));
}

// The rows for the page's table, and their calendar events for ical.js.
class TPageWriter : public herd::THerdWriter {
public:
    TPageWriter(const core::TDateSettings &settings, std::int64_t lines) : settings_(settings), lines_(lines) {}

    void Header(const herd::THerdHeader &header) override { id_ = header.Id; }
    void Row(const herd::THerdRow &row) override {
        rowsJson_ += '{';
        AppendField(rowsJson_, "line", row.Record.Line);
        AppendField(rowsJson_, "animal", row.Breeding.Animal);
        AppendWindow(rowsJson_, row.Breeding, settings_);
        CloseObject(rowsJson_);
        rowsJson_ += ',';
        if (const std::optional<outputs::TCalendarEvent> event = events_.Row(row, id_, true)) {
            eventsJson_ += '{';
            AppendField(eventsJson_, "uid", event->Uid);
            AppendField(eventsJson_, "start", herd::IsoDate(event->Start));
            AppendField(eventsJson_, "end", herd::IsoDate(event->End));
            AppendField(eventsJson_, "summary", event->Summary);
            AppendField(eventsJson_, "description", event->Description);
            CloseObject(eventsJson_);
            eventsJson_ += ',';
        }
        if (++count_ % kProgressRows == 0)
            EM_ASM({ Module["onProgress"] && Module["onProgress"]($0); },
                   static_cast<double>(row.Record.Line) / static_cast<double>(lines_));
    }
    void Finish() override {}

    std::string Rows() const { return "[" + rowsJson_.substr(0, rowsJson_.empty() ? 0 : rowsJson_.size() - 1) + "]"; }
    std::string Events() const {
        return "[" + eventsJson_.substr(0, eventsJson_.empty() ? 0 : eventsJson_.size() - 1) + "]";
    }

private:
    const core::TDateSettings &settings_;
    std::int64_t lines_;
    std::int64_t count_ = 0;
    int id_ = -1; // the id column
    outputs::TCalendarEvents events_;
    std::string rowsJson_, eventsJson_; // JSON objects, each followed by a comma
};

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tovanel_init() { core::InitAnimals(); }

// The species box's suggestions: {"names": the table's, "words": [{"word": a farm word,
// "rows": the names it stands for}]}, as the companion's matcher knows them.
EMSCRIPTEN_KEEPALIVE const char *tovanel_species() {
    answer = "{\"names\":[";
    for (const core::TAnimal &a : core::Animals) {
        AppendJson(answer, a.Name);
        answer += ',';
    }
    answer.back() = ']';
    answer += ",\"words\":[";
    for (const core::TFarmWord &w : core::kFarmWords) {
        answer += "{\"word\":";
        AppendJson(answer, w.Word);
        answer += ",\"rows\":[";
        for (const core::TAnimal &a : core::Animals)
            if (core::FarmRowMatches(a.Name, w.Rows[0]) || core::FarmRowMatches(a.Name, w.Rows[1])) {
                AppendJson(answer, a.Name);
                answer += ',';
            }
        answer.back() = ']';
        answer += "},";
    }
    answer.back() = ']';
    answer += '}';
    return answer.c_str();
}

// {"text": the companion's line, "species", "earliest", ...} or {"errors": [{"column", "message"}]}.
// today: empty for the system's date; else a date, as --today reads it.
EMSCRIPTEN_KEEPALIVE const char *tovanel_due(const char *species, const char *bred, const char *until,
                                             const char *today, const char *sDate, const char *sShortDate,
                                             const char *language) {
    const TBrowserEnvironment environment = Environment(sDate, sShortDate, language);
    const herd::TDateInput dates = herd::Dates(environment.Dates, std::nullopt, "the date");
    answer = "{";
    const herd::TResult<core::TDateTime> day = herd::Today(TodayText(today), dates, environment.Clock);
    if (!day) {
        AppendErrors(answer, day.Errors());
        CloseObject(answer);
        return answer.c_str();
    }
    const herd::TSpeciesTable table; // the built-in rows: the page reads no table file
    herd::TBreedingReader reader(table, dates, *day);
    const herd::TResult<herd::TBreeding> breeding =
        reader.Read({{}, species, bred, until, std::nullopt}, {"species", "bred", "until", "born"}, false);
    if (!breeding) {
        AppendErrors(answer, breeding.Errors());
    } else {
        AppendField(answer, "text", herd::DueText(*breeding, environment.Settings));
        AppendWindow(answer, *breeding, environment.Settings);
    }
    CloseObject(answer);
    return answer.c_str();
}

// The herd command on the bytes of a file called name, with every output.
// dateOrder: --date-order's dmy, mdy or ymd, or empty for the settings' order;
// encoding: --encoding's, or empty; columns: --column's ROLE=NAME, one a line.
// {"ok", "rows", "events", "stamp", "messages": what the companion writes to
// standard error}; the CSV and the SVG through tovanel_output. remind: days, or -1 for no alarm.
EMSCRIPTEN_KEEPALIVE const char *tovanel_herd(const char *bytes, int size, const char *name, const char *today,
                                              int skipBad, int remind, const char *dateOrder, const char *encoding,
                                              const char *columns, const char *sDate, const char *sShortDate,
                                              const char *language) {
    const TBrowserEnvironment environment = Environment(sDate, sShortDate, language);
    // The file's own name, which the messages and the chart's title show, as the companion's would.
    std::string input = name;
    input.erase(0, input.rfind('/') + 1);
    if (input.empty())
        input = "herd.csv";
    const std::string_view text(bytes, static_cast<std::size_t>(size));
    const std::int64_t lines = 1 + std::count(text.begin(), text.end(), '\n');

    herd::THerdOptions options;
    options.Today = TodayText(today);
    options.SkipBad = skipBad != 0;
    options.DateOrder = herd::DateOrderNamed(dateOrder); // the page offers only the names it knows
    options.Encoding = encoding;
    options.ForCalendar = true; // the page offers every row's calendar
    for (std::string_view rest = columns; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        if (const std::string_view line = core::TrimBlanks(rest.substr(0, end)); !line.empty())
            options.Columns.emplace_back(line);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    const std::optional<int> remindDays = remind >= 0 ? std::optional(remind) : std::nullopt;
    char *messages = nullptr;
    std::size_t messagesSize = 0;
    std::FILE *errors = ::open_memstream(&messages, &messagesSize);
    TPageWriter page(environment.Settings, lines);
    outputs::TStringSink csv, svg;
    bool ok = false;
    if (const herd::TResult<herd::THerdPlan> plan = herd::PlanHerd(options, environment.Dates, environment.Clock);
        !plan) {
        for (const herd::TError &e : plan.Errors())
            herd::Report(errors, e);
    } else {
        const std::unique_ptr<herd::THerdWriter> csvWriter = outputs::HerdCsvWriter(csv, plan->Checks);
        const std::unique_ptr<herd::THerdWriter> chart =
            outputs::HerdChartWriter(svg, "Due windows of " + input, plan->Today, environment.Settings);
        const herd::TSpeciesTable table; // the built-in rows: the page reads no table file
        const herd::TResult<herd::THerdCounts> counts = herd::RunHerd(
            herd::THerdInput::Bytes(input, text), *plan, table, {csvWriter.get(), chart.get(), &page}, false, errors);
        ok = counts.Ok();
        if (!counts)
            for (const herd::TError &e : counts.Errors())
                herd::Report(errors, e);
        else
            for (const std::string &note : counts->Notes)
                std::fprintf(errors, "tovanel-cli: %s\n", core::EscapeControls(note).c_str());
    }
    std::fclose(errors);

    results[0] = ok ? csv.Text() : "";
    results[1] = ok ? svg.Text() : "";
    answer = "{\"ok\":";
    answer += ok ? "true," : "false,";
    answer += "\"rows\":" + page.Rows() + ",\"events\":" + page.Events() + ",";
    AppendField(answer, "stamp", Stamp(environment.Now));
    if (remindDays)
        AppendField(answer, "remind", *remindDays);
    AppendField(answer, "messages", std::string_view(messages, messagesSize));
    std::free(messages);
    CloseObject(answer);
    return answer.c_str();
}

// k: 0 or 1; any other has no bytes.
EMSCRIPTEN_KEEPALIVE const char *tovanel_output(int k) { return k == 0 || k == 1 ? results[k].data() : ""; }
EMSCRIPTEN_KEEPALIVE int tovanel_output_size(int k) {
    return k == 0 || k == 1 ? static_cast<int>(results[k].size()) : 0;
}
}
