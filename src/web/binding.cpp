// The browser's calls into the core and the herd library. The page and its
// worker pass texts and the herd's bytes in and read JSON (and the outputs'
// bytes) back; no date, CSV or species rule is written in JavaScript.
//
//   tovanel_due(species, bred, until, today, ...)                 one breeding, as `tovanel-cli due` reads it
//   tovanel_herd(bytes, size, name, today, skipBad, remind, ...)  the herd run with a CSV, a chart and events
// Each takes the date settings last: sDate, sShortDate and the language they
// come from (as the companion's come from LC_TIME), which messages name.
// The herd run hands its CSV (0) and SVG (1) to Module.onOutput(k, bytes) a
// block at a time, so that the module never holds a whole file.
//
// Every answer stays valid until the next call.
#include "core/gestation_table.h"
#include "core/text.h"
#include "herd/date_input.h"
#include "herd/due_text.h"
#include "herd/fix_words.h"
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
#include <new>

using namespace tovanel;

namespace {

// Rows between two progress reports: often enough for a smooth bar, seldom
// enough that reporting costs nothing against the reading.
constexpr std::int64_t kProgressRows = 2000;
// The rows the page's table shows, either way round: more is no table to read on a phone.
constexpr std::size_t kShownRows = 500;
// The rows past which the run makes no chart and no calendar: of a larger herd,
// ical.js alone would take gigabytes, and the chart would be kilometres tall.
constexpr std::int64_t kFileRows = 10000;

std::string answer; // the JSON of the last call

// The page's controls, as its messages name them in place of the companion's options (index.html).
std::string Quoted(std::string_view text) { return "\u201C" + std::string(text) + "\u201D"; }

const herd::TFixWords kPageWords{
    [](std::string_view order) {
        const std::string_view shown = order == "dmy"   ? "day, month, year"
                                       : order == "mdy" ? "month, day, year"
                                                        : "year, month, day";
        return Quoted(shown) + " in " + Quoted("Dates in the file");
    },
    [](std::string_view encoding) {
        const std::string where = Quoted("Text without a byte order mark");
        if (encoding.empty())
            return where;
        const std::string_view shown = encoding == "cp1252"   ? "Windows-1252"
                                       : encoding == "latin1" ? "Latin-1"
                                                              : encoding;
        return Quoted(shown) + " in " + where;
    },
    [](std::string_view role, std::string_view name) {
        return "the line " + std::string(role) + "=" + std::string(name) + " in " + Quoted("Columns by other names");
    },
    [](std::string_view line) { return "the line " + std::string(line) + " of " + Quoted("Columns by other names"); },
    "\u201CSkip bad rows\u201D",
    [](int count) { return Quoted("Species or breed") + " suggests all " + std::to_string(count); },
    "read it with",
    "read it again with",
    ", ",
};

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

// An output's bytes, handed to the worker as its buffer fills.
class TWorkerSink : public outputs::TSink {
public:
    explicit TWorkerSink(int output) : output_(output) {}
    bool Streams() const override { return false; }
    void Flush() override {
        if (size_ > 0)
            EM_ASM({ Module["onOutput"]($0, HEAPU8.slice($1, $1 + $2)); }, output_, buffer_.get(), size_);
        size_ = 0;
    }
    herd::TStatus Written() const override { return herd::Done(); }

private:
    int output_;
};

// A row of the table, by the earliest date, then by line.
struct TShownRow {
    std::int64_t Earliest = 0, Line = 0;
    std::string Json;
    bool operator<(const TShownRow &other) const {
        return Earliest != other.Earliest ? Earliest < other.Earliest : Line < other.Line;
    }
    bool operator>(const TShownRow &other) const { return other < *this; }
};

// Of a stream of rows, the kShownRows first in an order, as a heap whose top is
// the first to go; Sorted gives them in that order.
template <class TBefore>
class TFirstRows {
public:
    bool Takes(const TShownRow &row) const { return rows_.size() < kShownRows || TBefore()(row, rows_.front()); }
    void Take(TShownRow row) {
        if (rows_.size() == kShownRows) {
            std::pop_heap(rows_.begin(), rows_.end(), TBefore());
            rows_.pop_back();
        }
        rows_.push_back(std::move(row));
        std::push_heap(rows_.begin(), rows_.end(), TBefore());
    }
    std::string Sorted() {
        std::sort_heap(rows_.begin(), rows_.end(), TBefore());
        std::string out = "[";
        for (const TShownRow &row : rows_)
            out += row.Json + ',';
        if (out.back() == ',')
            out.pop_back();
        return out + ']';
    }

private:
    std::vector<TShownRow> rows_;
};

// What the page gets of the rows: the first and the last of them by the
// earliest date for its table, and, of a herd no larger than kFileRows, the
// chart and each row's calendar event for ical.js.
class TPageWriter : public herd::THerdWriter {
public:
    TPageWriter(const core::TDateSettings &settings, std::int64_t lines, std::unique_ptr<herd::THerdWriter> chart)
        : settings_(settings), lines_(lines), chart_(std::move(chart)) {}

    void Header(const herd::THerdHeader &header) override {
        id_ = header.Id;
        chart_->Header(header);
    }
    void Row(const herd::THerdRow &row) override {
        const TShownRow key{static_cast<std::int64_t>(row.Breeding.Window.Earliest), row.Record.Line, {}};
        if (const bool first = first_.Takes(key), last = last_.Takes(key); first || last) {
            TShownRow shown = key;
            shown.Json += '{';
            AppendField(shown.Json, "line", row.Record.Line);
            AppendField(shown.Json, "animal", row.Breeding.Animal);
            AppendWindow(shown.Json, row.Breeding, settings_);
            CloseObject(shown.Json);
            if (first)
                first_.Take(shown);
            if (last)
                last_.Take(std::move(shown));
        }
        if (++count_ <= kFileRows)
            Files(row);
        else if (chart_)
            DropFiles();
        if (count_ % kProgressRows == 0)
            EM_ASM({ Module["onProgress"] && Module["onProgress"]($0); },
                   static_cast<double>(row.Record.Line) / static_cast<double>(lines_));
    }
    void Finish() override {
        if (chart_)
            chart_->Finish();
    }

    std::int64_t Count() const { return count_; }
    bool MadeFiles() const { return chart_ != nullptr; }
    std::string First() { return first_.Sorted(); }
    std::string Last() { return last_.Sorted(); }
    std::string Events() const {
        return "[" + eventsJson_.substr(0, eventsJson_.empty() ? 0 : eventsJson_.size() - 1) + "]";
    }

private:
    void Files(const herd::THerdRow &row) {
        chart_->Row(row);
        if (const std::optional<outputs::TCalendarEvent> event = events_.Row(row, id_, true)) {
            AppendEvent(*event, true);
            // Dated the day of the export, as the companion writes it: a reminder before it would be in the past.
            if (const std::optional<outputs::TCalendarEvent> overdue = outputs::OverdueEvent(row.Breeding, *event))
                AppendEvent(*overdue, false);
        }
    }
    void AppendEvent(const outputs::TCalendarEvent &event, bool alarm) {
        eventsJson_ += '{';
        AppendField(eventsJson_, "uid", event.Uid);
        AppendField(eventsJson_, "start", herd::IsoDate(event.Start));
        AppendField(eventsJson_, "end", herd::IsoDate(event.End));
        AppendField(eventsJson_, "summary", event.Summary);
        AppendField(eventsJson_, "description", event.Description);
        eventsJson_ += alarm ? "\"alarm\":true}," : "\"alarm\":false},";
    }
    // Past kFileRows: what the chart and the events held is let go at once, not at the end.
    void DropFiles() {
        chart_.reset();
        events_ = outputs::TCalendarEvents();
        std::string().swap(eventsJson_);
    }

    const core::TDateSettings &settings_;
    std::int64_t lines_;
    std::int64_t count_ = 0;
    int id_ = -1; // the id column
    TFirstRows<std::less<>> first_;
    TFirstRows<std::greater<>> last_;
    std::unique_ptr<herd::THerdWriter> chart_; // none once the herd is past kFileRows
    outputs::TCalendarEvents events_;
    std::string eventsJson_; // JSON objects, each followed by a comma
};

// The herd run of tovanel_herd, its answer in answer.
void Herd(std::string_view text, const char *name, const char *today, bool skipBad, int remind, const char *dateOrder,
          const char *encoding, const char *columns, const TBrowserEnvironment &environment) {
    // The file's own name, which the messages and the chart's title show, as the companion's would.
    std::string input = name;
    input.erase(0, input.rfind('/') + 1);
    if (input.empty())
        input = "herd.csv";
    const std::int64_t lines = 1 + std::count(text.begin(), text.end(), '\n');

    herd::THerdOptions options;
    options.Today = TodayText(today);
    options.SkipBad = skipBad;
    options.DateOrder = herd::DateOrderNamed(dateOrder); // the page offers only the names it knows
    options.Encoding = encoding;
    options.ForCalendar = true; // as --ics: which rows are good does not hang on the herd's size
    for (std::string_view rest = columns; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        if (const std::string_view line = core::TrimBlanks(rest.substr(0, end)); !line.empty())
            options.Columns.emplace_back(line);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    char *messages = nullptr;
    std::size_t messagesSize = 0;
    std::FILE *errors = ::open_memstream(&messages, &messagesSize);
    TWorkerSink csv(0), svg(1);
    bool ok = false;
    std::string page;
    if (const herd::TResult<herd::THerdPlan> plan = herd::PlanHerd(options, environment.Dates, environment.Clock);
        !plan) {
        for (const herd::TError &e : plan.Errors())
            herd::Report(errors, e);
    } else {
        const std::unique_ptr<herd::THerdWriter> csvWriter = outputs::HerdCsvWriter(csv, plan->Checks);
        TPageWriter rows(environment.Settings, lines,
                         outputs::HerdChartWriter(svg, "Due windows of " + input, plan->Today, environment.Settings));
        const herd::TSpeciesTable table; // the built-in rows: the page reads no table file
        const herd::TResult<herd::THerdCounts> counts =
            herd::RunHerd(herd::THerdInput::Bytes(input, text), *plan, table, {csvWriter.get(), &rows}, false, errors);
        ok = counts.Ok();
        if (!counts)
            for (const herd::TError &e : counts.Errors())
                herd::Report(errors, e);
        else
            for (const std::string &note : counts->Notes)
                std::fprintf(errors, "tovanel-cli: %s\n", core::EscapeControls(note).c_str());
        if (ok) {
            csv.Flush();
            svg.Flush();
            page = "\"count\":" + std::to_string(rows.Count()) + ",\"first\":" + rows.First() +
                   ",\"last\":" + rows.Last() + (rows.MadeFiles() ? ",\"events\":" + rows.Events() : "") + ",";
        }
    }
    std::fclose(errors);

    answer = "{\"ok\":";
    answer += ok ? "true," : "false,";
    answer += page;
    AppendField(answer, "fileRows", kFileRows);
    AppendField(answer, "stamp", Stamp(environment.Now));
    if (remind >= 0)
        AppendField(answer, "remind", remind);
    AppendField(answer, "messages", std::string_view(messages, messagesSize));
    std::free(messages);
    CloseObject(answer);
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tovanel_init() {
    core::InitAnimals();
    herd::UseFixWords(kPageWords);
}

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
// {"ok", "count": the rows written, "first" and "last": the table's rows by the
// earliest date and the other way round, "fileRows": kFileRows, "events" (of a
// herd no larger), "stamp", "messages": what the companion writes to standard
// error}, or {"failed": "memory"} when the module's memory could not grow.
// The CSV and, no larger than kFileRows, the SVG go to Module.onOutput.
// remind: days, or -1 for no alarm.
EMSCRIPTEN_KEEPALIVE const char *tovanel_herd(const char *bytes, int size, const char *name, const char *today,
                                              int skipBad, int remind, const char *dateOrder, const char *encoding,
                                              const char *columns, const char *sDate, const char *sShortDate,
                                              const char *language) {
    // A run stopped here leaves its stream of messages open: the worker is ended after
    // each run, and its memory with it.
    try {
        Herd(std::string_view(bytes, static_cast<std::size_t>(size)), name, today, skipBad != 0, remind, dateOrder,
             encoding, columns, Environment(sDate, sShortDate, language));
    } catch (const std::bad_alloc &) {
        answer = "{\"failed\":\"memory\"}";
    }
    return answer.c_str();
}
}
