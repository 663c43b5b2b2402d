// The browser's calls into the core and the herd library. The page and its
// worker pass texts and the herd's bytes in and read JSON (and the outputs'
// bytes) back; no date, CSV or species rule is written in JavaScript.
//
//   tovanel_due(species, bred, until, today, ...)                 one breeding, as `tovanel-cli due` reads it
//   tovanel_herd(bytes, size, name, today, skipBad, remind, ...)  the herd run with a CSV, a chart and events
//   tovanel_book(bytes, size, name, within, moveBefore, ...)      a kept herd's rows and checks, for its lists
//   tovanel_edit(bytes, size, name, line, remove, values, ...)    a kept herd written back with one change
//   tovanel_table(text)                                           the farm's species table, for the calls after it
// Each takes the date settings last: sDate, sShortDate and the language they
// come from (as the companion's come from LC_TIME), which messages name.
// The herd run hands its CSV (0) and SVG (1) to Module.onOutput(k, bytes) a
// block at a time, so that the module never holds a whole file.
//
// Every answer stays valid until the next call.
#include "core/gestation_table.h"
#include "core/text.h"
#include "herd/agenda.h"
#include "herd/date_input.h"
#include "herd/due_text.h"
#include "herd/fix_words.h"
#include "herd/herd_run.h"
#include "herd/language_words.h"
#include "lang/message.h"
#include "outputs/calendar_writer.h"
#include "outputs/chart/chart_layout.h"
#include "outputs/chart/chart_svg_writer.h"
#include "outputs/herd_csv_writer.h"
#include "outputs/herd_edit_writer.h"
#include "outputs/sink.h"

#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <utility>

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

// The farm's species table (tovanel_table), read after the built-in rows as the
// companion reads its own; none: the built-in rows alone.
std::optional<herd::TSpeciesTable> farmTable;

const herd::TSpeciesTable &Table() {
    static const herd::TSpeciesTable builtIn;
    return farmTable ? *farmTable : builtIn;
}

// The page's controls, as its messages name them in place of the companion's options, in the
// page's language: each name is the label's own message (index.html), so a message names the
// control as the page shows it.
std::string Quoted(std::string_view text) { return lang::Format(lang::Tr("\u201C%s\u201D"), text); }
std::string In(std::string_view what, const char *control) {
    return lang::Format(lang::Tr("\u201C%s\u201D in \u201C%s\u201D"), what, lang::Tr(control));
}

const herd::TFixWords kPageWords{
    [](std::string_view order) {
        return In(order == "dmy"   ? lang::Tr("day, month, year")
                  : order == "mdy" ? lang::Tr("month, day, year")
                                   : lang::Tr("year, month, day"),
                  "Dates in the file");
    },
    [](std::string_view encoding) {
        if (encoding.empty())
            return Quoted(lang::Tr("Text without a byte order mark"));
        const std::string_view shown = encoding == "cp1252"   ? "Windows-1252"
                                       : encoding == "latin1" ? "Latin-1"
                                                              : encoding;
        return In(shown, "Text without a byte order mark");
    },
    [](std::string_view role, std::string_view name) {
        return lang::Format(lang::Tr("the line %s in \u201C%s\u201D"), std::string(role) + "=" + std::string(name),
                            lang::Tr("Columns by other names"));
    },
    [](std::string_view line) {
        return lang::Format(lang::Tr("the line %s of \u201C%s\u201D"), line, lang::Tr("Columns by other names"));
    },
    [] { return Quoted(lang::Tr("Skip bad rows")); },
    [](int count) {
        return lang::Format(lang::Tr("\u201C%s\u201D suggests all %d"), lang::Tr("Species or breed"), count);
    },
    [](const std::string &fix) { return lang::Format(lang::Tr("read it with %s"), fix); },
    [](const std::string &fix) { return lang::Format(lang::Tr("read it again with %s"), fix); },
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
    AppendField(out, "speciesShown", herd::ShownName(*b.Species)); // the file and its changes keep the name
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
    TPageWriter(const core::TDateSettings &settings, std::int64_t lines, std::unique_ptr<herd::THerdWriter> chart,
                const core::TCheckRequest &checks, bool includeBorn)
        : settings_(settings), lines_(lines), chart_(std::move(chart)), checks_(checks), includeBorn_(includeBorn),
          events_(includeBorn) {}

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
    // A row that --within or --status leaves out still counts for the calendar's UIDs.
    void Left(const herd::THerdRow &row) override {
        if (chart_)
            events_.Row(row, id_, false);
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
            // The reminder is the window's, as the companion's calendar has it.
            for (const outputs::TCalendarEvent &check : outputs::CheckEvents(row.Breeding, *event, checks_))
                AppendEvent(check, false);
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
        events_ = outputs::TCalendarEvents(includeBorn_);
        std::string().swap(eventsJson_);
    }

    const core::TDateSettings &settings_;
    std::int64_t lines_;
    std::int64_t count_ = 0;
    int id_ = -1; // the id column
    TFirstRows<std::less<>> first_;
    TFirstRows<std::greater<>> last_;
    std::unique_ptr<herd::THerdWriter> chart_; // none once the herd is past kFileRows
    core::TCheckRequest checks_;
    bool includeBorn_;
    outputs::TCalendarEvents events_;
    std::string eventsJson_; // JSON objects, each followed by a comma
};

// The messages of a run, as the companion writes them to standard error.
class TMessages {
public:
    TMessages() : file_(::open_memstream(&text_, &size_)) {}
    ~TMessages() {
        if (file_)
            std::fclose(file_);
        std::free(text_);
    }
    std::FILE *File() const { return file_; }
    void Report(const std::vector<herd::TError> &errors) const {
        for (const herd::TError &e : errors)
            herd::Report(file_, e);
    }
    std::string_view Text() {
        std::fflush(file_);
        return {text_, size_};
    }

private:
    char *text_ = nullptr;
    std::size_t size_ = 0;
    std::FILE *file_;
};

std::string InputName(const char *name) {
    std::string input = name;
    input.erase(0, input.rfind('/') + 1);
    return input.empty() ? "herd.csv" : input;
}

// Calls each with every line of text, blanks around it trimmed, that is not empty.
template <class TEach>
void EachLine(std::string_view text, TEach each) {
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        if (const std::string_view line = core::TrimBlanks(rest.substr(0, end)); !line.empty())
            each(line);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

// The run's options of a herd file's choices: dateOrder: --date-order's dmy, mdy or ymd, or
// empty for the settings' order (the page offers only the names it knows); encoding:
// --encoding's, or empty; columns: --column's ROLE=NAME, one a line.
herd::THerdOptions FileOptions(const char *dateOrder, const char *encoding, const char *columns) {
    herd::THerdOptions options;
    options.DateOrder = herd::DateOrderNamed(dateOrder);
    options.Encoding = encoding;
    EachLine(columns, [&](std::string_view line) { options.Columns.emplace_back(line); });
    return options;
}

// answer: {"ok", the fields of page, each followed by a comma, "messages"}.
void Answer(bool ok, std::string_view page, std::string_view messages) {
    answer = "{\"ok\":";
    answer += ok ? "true," : "false,";
    answer += page;
    AppendField(answer, "messages", messages);
    CloseObject(answer);
}

// The herd run of tovanel_herd, its answer in answer.
// What the herd section asks besides the file's choices, as the companion's options take it;
// -1 for a number not given, lists comma-separated.
struct TRunChoices {
    int Within = -1, CheckAfter = -1, DryDays = -1, MoveBefore = -1;
    bool IncludeBorn = false;
    std::string_view Statuses, Events;
};

void Herd(std::string_view text, const char *name, const char *today, bool skipBad, int remind, const char *dateOrder,
          const char *encoding, const char *columns, const TRunChoices &run, const TBrowserEnvironment &environment) {
    // The file's own name, which the messages and the chart's title show, as the companion's would.
    const std::string input = InputName(name);
    const std::int64_t lines = 1 + std::count(text.begin(), text.end(), '\n');

    herd::THerdOptions options = FileOptions(dateOrder, encoding, columns);
    options.Today = TodayText(today);
    options.SkipBad = skipBad;
    options.ForCalendar = true; // as --ics: which rows are good does not hang on the herd's size
    const auto given = [](int days) { return days >= 0 ? std::optional<int>(days) : std::nullopt; };
    options.Within = given(run.Within);
    options.CheckAfter = given(run.CheckAfter);
    options.DryDays = given(run.DryDays);
    options.MoveBefore = given(run.MoveBefore);
    const auto names = [](std::string_view list, std::vector<std::string> &out) {
        for (std::string_view rest = list; !rest.empty();) {
            const std::size_t end = std::min(rest.find(','), rest.size());
            out.emplace_back(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    };
    names(run.Statuses, options.Statuses);
    names(run.Events, options.Events);
    TMessages messages;
    std::FILE *errors = messages.File();
    TWorkerSink csv(0), svg(1);
    bool ok = false;
    std::string page;
    if (const herd::TResult<herd::THerdPlan> plan = herd::PlanHerd(options, environment.Dates, environment.Clock);
        !plan) {
        messages.Report(plan.Errors());
    } else {
        const std::unique_ptr<herd::THerdWriter> csvWriter = outputs::HerdCsvWriter(csv, plan->Checks);
        TPageWriter rows(environment.Settings, lines,
                         outputs::HerdChartWriter(svg, "Due windows of " + input, plan->Today, environment.Settings),
                         plan->Checks, run.IncludeBorn);
        const herd::TSpeciesTable &table = Table();
        const herd::TResult<herd::THerdCounts> counts =
            herd::RunHerd(herd::THerdInput::Bytes(input, text), *plan, table, {csvWriter.get(), &rows}, false, errors);
        ok = counts.Ok();
        if (!counts)
            messages.Report(counts.Errors());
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
    AppendField(page, "fileRows", kFileRows);
    AppendField(page, "stamp", Stamp(environment.Now));
    if (remind >= 0)
        AppendField(page, "remind", remind);
    Answer(ok, page, messages.Text());
}

// The rows past which a herd is not kept on the device: its lists would no longer
// answer at once, and the herd section reads it as any file.
constexpr std::int64_t kBookRows = 20000;
// The printed chart's days, across: in units of about a CSS pixel at the chart's type, so
// that the layout spaces the month names for the width they are printed at.
constexpr int kPrintWidth = 300;
// The screen's chart, in CSS pixels a day: a month's name at 12 px fits every month, and a
// window of a few days is a bar to tap; a span of decades is squeezed to kMaxScreenWidth.
constexpr double kScreenDay = 4;
constexpr double kMaxScreenWidth = 16000;

// The run's options of a kept herd: its file's choices, and the checks the page lists.
herd::THerdOptions BookOptions(const char *dateOrder, const char *encoding, const char *columns, int moveBefore) {
    herd::THerdOptions options = FileOptions(dateOrder, encoding, columns);
    options.Events = {"heat", "check", "dryoff"};
    if (moveBefore >= 0) {
        options.Events.emplace_back("move");
        options.MoveBefore = moveBefore;
    }
    return options;
}

// Each row of a kept herd for the page's lists, its dates as the settings write them and,
// for the date fields, as YYYY-MM-DD, and its tasks on the days asked, as the agenda has them.
class TBookWriter : public herd::THerdWriter {
public:
    TBookWriter(const core::TDateSettings &settings, core::TDateTime today, std::int64_t within)
        : settings_(settings), today_(today), within_(within) {}
    void Header(const herd::THerdHeader &header) override {
        born_ = header.Born >= 0;
        id_ = header.Id;
    }
    void Row(const herd::THerdRow &row) override {
        if (++count_ > kBookRows)
            return;
        const herd::TBreeding &b = row.Breeding;
        const core::TDueWindow &w = b.Window;
        const auto day = [](core::TDateTime d) { return static_cast<std::int32_t>(d); };
        chart_.push_back({day(w.Earliest), day(w.Latest), day(b.Bred), day(b.Until.value_or(b.Bred)), 0, 0, 0,
                          static_cast<std::uint8_t>(w.Status), 0});
        rows_ += '{';
        AppendField(rows_, "line", row.Record.Line);
        AppendField(rows_, "animal", b.Animal);
        AppendField(rows_, "tag",
                    id_ >= 0 && static_cast<std::size_t>(id_) < row.Record.Count ? row.Record.Field(id_)
                                                                                 : std::string_view());
        AppendWindow(rows_, b, settings_);
        AppendField(rows_, "bredIso", herd::IsoDate(b.Bred));
        AppendField(rows_, "untilIso", b.Until ? herd::IsoDate(*b.Until) : "");
        AppendField(rows_, "born", w.Born ? core::DateToText(*w.Born, settings_) : "");
        AppendField(rows_, "bornIso", w.Born ? herd::IsoDate(*w.Born) : "");
        AppendField(rows_, "text", herd::DueText(b, settings_));
        // The agenda's tasks (herd/agenda.h) on today .. today + within; of the days of a window
        // open now, its first.
        rows_ += "\"tasks\":[";
        bool due = false;
        for (const herd::TTask &task : herd::BreedingTasks(b, today_)) {
            const auto days = static_cast<std::int64_t>(task.Date - today_);
            if (days > within_)
                break;
            if (task.Kind == herd::TTaskKind::DueNow || task.Kind == herd::TTaskKind::DueFrom) {
                if (std::exchange(due, true))
                    continue;
            }
            rows_ += '{';
            AppendField(rows_, "kind", herd::TaskId(task.Kind));
            AppendField(rows_, "words", herd::TaskWords(task.Kind));
            AppendField(rows_, "date", core::DateToText(task.Date, settings_));
            AppendField(rows_, "days", days);
            AppendField(rows_, "details", herd::TaskDetails(task, b, settings_));
            CloseObject(rows_);
            rows_ += ',';
        }
        if (rows_.back() == ',')
            rows_.pop_back();
        rows_ += "]},";
    }
    void Finish() override {}

    std::int64_t Count() const { return count_; }
    bool Born() const { return born_; }
    // A chart's axis, as the herd chart lays it out (chart_layout.h) across width units:
    // {"width", "axis": [{"x", "text", "year"}], "today": its x or -1, "bars": each row's
    // window, [from, to], in the rows' order}. Of width 0, as wide as the screen's days take,
    // without the bars: the days span the same months at any width, so that the page scales the
    // printed chart's rather than take a second list of them with every reading.
    std::string Layout(double width) const {
        const bool bars = width != 0;
        namespace chart = outputs::chart;
        if (width == 0) {
            const chart::TSpan days = chart::Span(chart_, static_cast<std::int64_t>(today_), 0, 1 + chart::kMargin);
            width = std::clamp(static_cast<double>(days.End - days.Start) * kScreenDay, double{kPrintWidth},
                               kMaxScreenWidth);
        }
        const chart::TSpan span = chart::Span(chart_, static_cast<std::int64_t>(today_), 0, width + chart::kMargin);
        std::string out = "{\"width\":" + std::to_string(static_cast<int>(width)) + ",\"axis\":[";
        for (const chart::TAxisText &t : chart::AxisTexts(span, 0)) {
            out += "{\"x\":" + std::to_string(t.X) + ",\"year\":" + (t.Y < 0 ? "true" : "false") + ",";
            AppendField(out, "text", t.Text);
            CloseObject(out);
            out += ',';
        }
        if (out.back() == ',')
            out.pop_back();
        out += "],\"today\":" + std::to_string(span.TodayShown ? span.X(static_cast<std::int64_t>(today_)) : -1);
        if (!bars)
            return out + "}";
        out += ",\"bars\":[";
        for (const chart::TChartRow &row : chart_)
            out += "[" + std::to_string(span.X(row.Earliest)) + "," + std::to_string(span.X(row.Latest + 1)) + "],";
        if (out.back() == ',')
            out.pop_back();
        return out + "]}";
    }
    std::string Rows() const { return "[" + rows_.substr(0, rows_.empty() ? 0 : rows_.size() - 1) + "]"; }

private:
    const core::TDateSettings &settings_;
    core::TDateTime today_;
    std::int64_t within_;
    bool born_ = false;
    int id_ = -1;
    std::int64_t count_ = 0;
    std::string rows_; // JSON objects, each followed by a comma
    std::vector<outputs::chart::TChartRow> chart_;
};

void Book(std::string_view text, const char *name, int within, int moveBefore, const char *dateOrder,
          const char *encoding, const char *columns, const TBrowserEnvironment &environment) {
    TMessages messages;
    bool ok = false;
    std::string page;
    const herd::TResult<herd::THerdPlan> plan =
        herd::PlanHerd(BookOptions(dateOrder, encoding, columns, moveBefore), environment.Dates, environment.Clock);
    if (!plan) {
        messages.Report(plan.Errors());
    } else {
        TBookWriter rows(environment.Settings, plan->Today, within);
        const herd::TSpeciesTable &table = Table();
        const herd::TResult<herd::THerdCounts> counts = herd::RunHerd(herd::THerdInput::Bytes(InputName(name), text),
                                                                      *plan, table, {&rows}, false, messages.File());
        if (!counts) {
            messages.Report(counts.Errors());
        } else if (rows.Count() > kBookRows) {
            std::fprintf(
                messages.File(),
                "%lld rows are more than this page keeps (%lld); read the herd below, or with tovanel-cli herd\n",
                static_cast<long long>(rows.Count()), static_cast<long long>(kBookRows));
        } else {
            ok = true;
            page = "\"born\":" + std::string(rows.Born() ? "true" : "false") + ",\"rows\":" + rows.Rows() +
                   ",\"print\":" + rows.Layout(kPrintWidth) + ",\"chart\":" + rows.Layout(0) + ",";
            AppendField(page, "today", herd::IsoDate(plan->Today));
            AppendField(page, "todayText", core::DateToText(plan->Today, environment.Settings));
        }
    }
    Answer(ok, page, messages.Text());
}

// values: ROLE=TEXT a line, roles as --column names them.
void Edit(std::string_view text, const char *name, int line, bool remove, const char *values, const char *dateOrder,
          const char *encoding, const char *columns, const TBrowserEnvironment &environment) {
    TMessages messages;
    outputs::THerdChange change{line, remove, {}};
    EachLine(values, [&](std::string_view value) {
        const std::size_t equals = value.find('=');
        if (const std::optional<herd::TRole> role = herd::RoleNamed(value.substr(0, equals));
            role && equals != std::string_view::npos)
            change.Values.emplace_back(*role, core::TrimBlanks(value.substr(equals + 1)));
    });
    const herd::THerdOptions options = FileOptions(dateOrder, encoding, columns);
    // A file in another encoding, or UTF-16 with its mark, comes back as UTF-8 with a mark.
    const bool bom = *encoding || text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
    bool ok = false;
    if (const herd::TResult<herd::THerdPlan> plan = herd::PlanHerd(options, environment.Dates, environment.Clock);
        !plan) {
        messages.Report(plan.Errors());
    } else {
        TWorkerSink csv(0);
        outputs::THerdEditWriter writer(csv, std::move(change), bom);
        const herd::TSpeciesTable &table = Table();
        const herd::TResult<herd::THerdCounts> counts = herd::RunHerd(herd::THerdInput::Bytes(InputName(name), text),
                                                                      *plan, table, {&writer}, false, messages.File());
        if (!counts)
            messages.Report(counts.Errors());
        else if (!writer.Applied())
            std::fprintf(messages.File(), "line %d of the herd is no longer there; open the herd again\n", line);
        else
            ok = true;
        csv.Flush();
    }
    Answer(ok, "", messages.Text());
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tovanel_init() {
    core::InitAnimals();
    herd::UseFixWords(kPageWords);
}

// The species box's suggestions: {"names": the table's, "words": [{"word": a farm word,
// "rows": the names it stands for}]}, as the companion's matcher knows them, in the page's language.
EMSCRIPTEN_KEEPALIVE const char *tovanel_species() {
    answer = "{\"names\":[";
    const herd::TSpeciesTable &table = Table();
    for (int k = 0; k < table.Count(); ++k) {
        AppendJson(answer, herd::ShownName(table[k]));
        answer += ',';
    }
    answer.back() = ']';
    answer += ",\"words\":[";
    const auto appendWords = [](std::span<const core::TFarmWord> words) {
        for (const core::TFarmWord &w : words) {
            answer += "{\"word\":";
            AppendJson(answer, w.Word);
            answer += ",\"rows\":[";
            for (const core::TAnimal &a : core::Animals)
                if (core::FarmRowMatches(a.Name, w.Rows[0]) || core::FarmRowMatches(a.Name, w.Rows[1])) {
                    AppendJson(answer, herd::ShownName(a.Name));
                    answer += ',';
                }
            answer.back() = ']';
            answer += "},";
        }
    };
    appendWords(herd::LanguageFarmWords());
    appendWords(core::kFarmWords);
    answer.back() = ']';
    answer += '}';
    return answer.c_str();
}

// The farm's species table, a CSV's text as `tovanel-cli --table` reads it (empty: none),
// for every call after it: {"ok", "messages"}; a table that is not good is not taken,
// and the one before stays.
EMSCRIPTEN_KEEPALIVE const char *tovanel_table(const char *text) {
    TMessages messages;
    bool ok = true;
    if (!*text) {
        farmTable.reset();
    } else if (herd::TResult<herd::TSpeciesTable> table =
                   herd::ReadSpeciesTableText("species.csv", text, messages.File());
               !table) {
        ok = false;
        messages.Report(table.Errors());
    } else {
        farmTable.emplace(std::move(*table));
    }
    Answer(ok, "", messages.Text());
    return answer.c_str();
}

// {"text": the companion's line, "species", "earliest", ...} or {"errors": [{"column", "message"}]}.
// today: empty for the system's date; else a date, as --today reads it.
EMSCRIPTEN_KEEPALIVE const char *tovanel_due(const char *species, const char *bred, const char *until,
                                             const char *today, const char *sDate, const char *sShortDate,
                                             const char *language) {
    const TBrowserEnvironment environment = Environment(sDate, sShortDate, language);
    const herd::TDateInput dates = herd::Dates(environment.Dates, std::nullopt, lang::Tr("the date"));
    answer = "{";
    const herd::TResult<core::TDateTime> day = herd::Today(TodayText(today), dates, environment.Clock);
    if (!day) {
        AppendErrors(answer, day.Errors());
        CloseObject(answer);
        return answer.c_str();
    }
    const herd::TSpeciesTable &table = Table();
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
// remind: days, or -1 for no alarm. within, checkAfter, dryDays, moveBefore: --within's,
// --check-after's, --dry-days' and --move-before's days, or -1; statuses, events: --status's
// and --events' lists; includeBorn: --include-born.
EMSCRIPTEN_KEEPALIVE const char *tovanel_herd(const char *bytes, int size, const char *name, const char *today,
                                              int skipBad, int remind, const char *dateOrder, const char *encoding,
                                              const char *columns, int within, const char *statuses, const char *events,
                                              int checkAfter, int dryDays, int moveBefore, int includeBorn,
                                              const char *sDate, const char *sShortDate, const char *language) {
    // A run stopped here leaves its stream of messages open: the worker is ended after
    // each run, and its memory with it.
    try {
        Herd(std::string_view(bytes, static_cast<std::size_t>(size)), name, today, skipBad != 0, remind, dateOrder,
             encoding, columns, {within, checkAfter, dryDays, moveBefore, includeBorn != 0, statuses, events},
             Environment(sDate, sShortDate, language));
    } catch (const std::bad_alloc &) {
        answer = "{\"failed\":\"memory\"}";
    }
    return answer.c_str();
}

// A kept herd's rows for the page's lists: {"ok", "born": the herd has a column of
// births, "rows": [{"line", "animal", "tag", the window as tovanel_due gives it,
// "bredIso", "untilIso", "born", "bornIso", "text", "tasks": [{"kind": herd::TaskId's,
// "words": TaskWords', "date", "days": from today, "details": TaskDetails'}]}], "print": the
// printed chart's axis and bars (TBookWriter::Print), "today" (YYYY-MM-DD), "todayText",
// "messages"}. within: the days of the tasks after today; moveBefore: --move-before's days, or -1
// for no move to the pen. The file's choices as tovanel_herd takes them.
EMSCRIPTEN_KEEPALIVE const char *tovanel_book(const char *bytes, int size, const char *name, int within, int moveBefore,
                                              const char *dateOrder, const char *encoding, const char *columns,
                                              const char *sDate, const char *sShortDate, const char *language) {
    try {
        Book(std::string_view(bytes, static_cast<std::size_t>(size)), name, within, moveBefore, dateOrder, encoding,
             columns, Environment(sDate, sShortDate, language));
    } catch (const std::bad_alloc &) {
        answer = "{\"failed\":\"memory\"}";
    }
    return answer.c_str();
}

// A kept herd written back with one change (outputs/herd_edit_writer.h), its bytes to
// Module.onOutput(0, ...): the row at line (0: a row added) removed, or given values,
// ROLE=TEXT a line. {"ok", "messages"}: not ok when the herd has a bad row or the row is gone.
EMSCRIPTEN_KEEPALIVE const char *tovanel_edit(const char *bytes, int size, const char *name, int line, int remove,
                                              const char *values, const char *dateOrder, const char *encoding,
                                              const char *columns, const char *sDate, const char *sShortDate,
                                              const char *language) {
    try {
        Edit(std::string_view(bytes, static_cast<std::size_t>(size)), name, line, remove != 0, values, dateOrder,
             encoding, columns, Environment(sDate, sShortDate, language));
    } catch (const std::bad_alloc &) {
        answer = "{\"failed\":\"memory\"}";
    }
    return answer.c_str();
}
}
