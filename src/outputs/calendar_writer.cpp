/*
 * Writes breedings as an iCalendar file, with libical loaded at run time. TCalendarWriter::Create
 * loads the library and writes the calendar's opening lines; each breeding then becomes an all-day
 * event over its due window, followed by an overdue reminder and events for the checks where they
 * apply, and Finish writes the closing line. Events go to the sink one by one, so the calls must
 * keep that order. The UIDs of the derived events are made from the window event's, which in turn
 * depends on how many like it came before, so rows left out of the file must still be passed in.
 */
#include "outputs/calendar_writer.h"

#include "core/text.h"
#include "herd/date_input.h"
#include "herd/due_text.h"
#include "herd/language_words.h"
#include "lang/message.h"
#include "outputs/run_time_library.h"

#include <cstdint>
#include <libical/ical.h>

#ifndef TOVANEL_LIBICAL_SONAME
#error "TOVANEL_LIBICAL_SONAME: the file name libical is loaded by, from the build"
#endif

namespace tovanel::outputs {

// The libical functions used, loaded by name, with the types their header declares.
#define TOVANEL_ICAL_FUNCTIONS(X)                                                                                      \
    X(icalcomponent_new)                                                                                               \
    X(icalcomponent_free)                                                                                              \
    X(icalcomponent_add_property)                                                                                      \
    X(icalcomponent_add_component)                                                                                     \
    X(icalcomponent_as_ical_string_r)                                                                                  \
    X(icalproperty_as_ical_string_r)                                                                                   \
    X(icalproperty_free)                                                                                               \
    X(icalproperty_new_version)                                                                                        \
    X(icalproperty_new_prodid)                                                                                         \
    X(icalproperty_new_calscale)                                                                                       \
    X(icalproperty_new_uid)                                                                                            \
    X(icalproperty_new_dtstamp)                                                                                        \
    X(icalproperty_new_dtstart)                                                                                        \
    X(icalproperty_new_dtend)                                                                                          \
    X(icalproperty_new_summary)                                                                                        \
    X(icalproperty_new_description)                                                                                    \
    X(icalproperty_new_transp)                                                                                         \
    X(icalproperty_new_action)                                                                                         \
    X(icalproperty_new_trigger)                                                                                        \
    X(icaltime_from_timet_with_zone)                                                                                   \
    X(icaltimezone_get_utc_timezone)                                                                                   \
    X(icalmemory_free_buffer)

// The list above expands here into the members and again in LoadIcal into the code that binds
// them, so a libical function newly needed is added in that one place.
struct TIcal {
    TOVANEL_ICAL_FUNCTIONS(TOVANEL_RUN_TIME_POINTER)
};

namespace {

herd::TResult<const TIcal *> LoadIcal() {
    return LoadRunTimeLibrary<TIcal>(TOVANEL_LIBICAL_SONAME, lang::Tr("libical for the calendar file"),
                                     [](const TRunTimeLibrary &library, TIcal &f) -> herd::TStatus {
                                         TOVANEL_ICAL_FUNCTIONS(TOVANEL_RUN_TIME_BIND)
                                         return herd::Done();
                                     });
}

// A TDateTime counts days, and the cast drops any part of a day. With is_date set libical writes a
// date without a time, which makes the event all-day and keeps time zones from shifting it; the
// other fields stay zero.
icaltimetype Date(core::TDateTime day) {
    const core::TCivilDate civil = core::CivilDate(static_cast<std::int64_t>(day));
    icaltimetype t{};
    t.year = static_cast<int>(civil.Year);
    t.month = civil.Month;
    t.day = civil.Day;
    t.is_date = 1;
    return t;
}

// What the summary of an event about the animal starts with: "Bessie (UK123456) Holstein Cattle",
// "E509 (Sheep)", "Sheep"; the species by its name in the run's language.
std::string Head(const herd::TBreeding &breeding) {
    const std::string species(herd::ShownName(*breeding.Species));
    if (breeding.Animal.empty())
        return species;
    // A tag equal to the animal's name is left out, so an animal known by its tag gives "E509
    // (Sheep)" and not the number twice.
    if (!breeding.Tag.empty() && breeding.Tag != breeding.Animal)
        return lang::Format(lang::Tr("%s (%s) %s"), breeding.Animal, breeding.Tag, species);
    return lang::Format(lang::Tr("%s (%s)"), breeding.Animal, species);
}

std::string Summary(const herd::TBreeding &breeding) { return lang::Format(lang::Tr("%s due"), Head(breeding)); }

std::string Description(const herd::TBreeding &breeding) {
    const core::TDueWindow &w = breeding.Window;
    // A range is written only when Until is set and differs from the first day; a breeding on a
    // single day gives one date, as does a due window of one day below.
    const std::string bred =
        breeding.Until && *breeding.Until != breeding.Bred
            ? lang::Format(lang::Tr("%s to %s"), herd::IsoDate(breeding.Bred), herd::IsoDate(*breeding.Until))
            : herd::IsoDate(breeding.Bred);
    const std::string due = w.Latest != w.Earliest
                                ? lang::Format(lang::Tr("%s to %s"), herd::IsoDate(w.Earliest), herd::IsoDate(w.Latest))
                                : herd::IsoDate(w.Earliest);
    return lang::Format(lang::Tr("Bred %s; due %s."), bred, due);
}

// The animal as a sentence names it.
std::string Subject(const herd::TBreeding &breeding) {
    return breeding.Animal.empty() ? std::string(lang::Tr("the animal")) : std::string(breeding.Animal);
}

} // namespace

// Builds up to four events, each only where breeding.Checks has a date for it. The dates are taken
// as they stand; request supplies just the numbers of days named in the texts, so Checks must have
// been worked out with the same request or text and date would disagree.
std::vector<TCalendarEvent> CheckEvents(const herd::TBreeding &breeding, const TCalendarEvent &window,
                                        const core::TCheckRequest &request) {
    using lang::Format;
    using lang::Tr;
    using lang::TrN;
    // TrN takes an unsigned count to choose the plural form, while the day counts are ints.
    const auto Count = [](int days) { return static_cast<std::uint64_t>(days); };
    const core::TBirthChecks &c = breeding.Checks;
    const std::string_view name = herd::ShownName(*breeding.Species);
    const core::TReproduction figures = herd::SpeciesFigures(*breeding.Species);
    const std::string who = Subject(breeding);
    const std::string head = Head(breeding);
    // True for a stretch of days with the male, false for a single day, also when Until merely
    // repeats Bred. It implies that Until has a value, which the text of the pregnancy check
    // relies on.
    const bool pasture = breeding.Until && *breeding.Until != breeding.Bred;
    const std::string bred = pasture
                                 ? Format(Tr("%s to %s"), herd::IsoDate(breeding.Bred), herd::IsoDate(*breeding.Until))
                                 : herd::IsoDate(breeding.Bred);
    const std::string earliest = herd::IsoDate(breeding.Window.Earliest);
    // The kind is put in before the last '@', so the window's UID must contain one: without it the
    // second substr below would throw.
    const std::size_t at = window.Uid.rfind('@');
    std::vector<TCalendarEvent> events;
    // last is the final day itself, and the end stored is the day after: heat from 18 to 24 March
    // is stored as ending on the 25th. An event of one day passes the same date twice.
    const auto add = [&](std::string_view kind, const char *summary, std::string description, core::TDateTime day,
                         core::TDateTime last) {
        // The kind is part of the UID and so is not translated. With another word there, a
        // calendar would take the event of a later export for a new one and keep the old beside
        // it.
        events.push_back({window.Uid.substr(0, at) + "-" + std::string(kind) + window.Uid.substr(at),
                          Format(Tr("%s: %s"), head, summary), std::move(description), day, last + 1});
    };
    // HeatTo is read without a test of its own, so the two dates must be set together.
    if (c.HeatFrom)
        add("heat", Tr("watch for heat"),
            // The days' form follows the longest cycle, as "18 to 24 days" does.
            Format(pasture
                       ? TrN("If the breeding of %s did not take, watch %s for a return to heat from %s to %s, once "
                             "the male is gone, and breed again. The oestrous cycle of %s: %d to %d days, from %s.",
                             "If the breeding of %s did not take, watch %s for a return to heat from %s to %s, once "
                             "the male is gone, and breed again. The oestrous cycle of %s: %d to %d days, from %s.",
                             Count(figures.CycleLongest))
                       : TrN("If the breeding of %s did not take, watch %s for a return to heat from %s to %s and "
                             "breed again. The oestrous cycle of %s: %d to %d days, from %s.",
                             "If the breeding of %s did not take, watch %s for a return to heat from %s to %s and "
                             "breed again. The oestrous cycle of %s: %d to %d days, from %s.",
                             Count(figures.CycleLongest)),
                   bred, who, herd::IsoDate(*c.HeatFrom), herd::IsoDate(*c.HeatTo), name, figures.CycleShortest,
                   figures.CycleLongest, figures.CycleSource),
            *c.HeatFrom, *c.HeatTo);
    if (c.Check) {
        // The days given in the request go before the species' own figure, and the source named in
        // the text changes with them, so the reader can tell where the number comes from.
        const int days = request.CheckAfter.value_or(figures.CheckDays);
        const std::string source =
            request.CheckAfter ? std::string(Tr("the days --check-after gives")) : std::string(figures.CheckSource);
        add("check", Tr("pregnancy check"),
            pasture ? Format(TrN("Have %s checked for pregnancy %d day after the last day with the male, %s: %s.",
                                 "Have %s checked for pregnancy %d days after the last day with the male, %s: %s.",
                                 Count(days)),
                             who, days, herd::IsoDate(*breeding.Until), source)
                    : Format(TrN("Have %s checked for pregnancy %d day after the breeding, %s: %s.",
                                 "Have %s checked for pregnancy %d days after the breeding, %s: %s.", Count(days)),
                             who, days, herd::IsoDate(breeding.Bred), source),
            *c.Check, *c.Check);
    }
    // The days are counted back from the earliest due date, not the latest, so that an early birth
    // within the window still finds the animal dry for the whole period.
    if (c.DryOff)
        add("dryoff", Tr("dry off"),
            Format(TrN("Dry off %s: stop milking %d day before the earliest due date, %s: the dry period --dry-days "
                       "sets, by default the traditional 60 days (Eastridge, Ohio State University's Buckeye Dairy "
                       "News).",
                       "Dry off %s: stop milking %d days before the earliest due date, %s: the dry period --dry-days "
                       "sets, by default the traditional 60 days (Eastridge, Ohio State University's Buckeye Dairy "
                       "News).",
                       Count(request.DryDays)),
                   who, request.DryDays, earliest),
            *c.DryOff, *c.DryOff);
    // Like the dry-off, counted back from the first day of the window, which the text names.
    if (c.Move)
        add("move", Tr("move to the birthing pen"),
            Format(TrN("Move %s to the birthing pen or paddock, %d day before the earliest due date, %s, as "
                       "--move-before gives.",
                       "Move %s to the birthing pen or paddock, %d days before the earliest due date, %s, as "
                       "--move-before gives.",
                       Count(request.MoveBefore)),
                   who, request.MoveBefore, earliest),
            *c.Move, *c.Move);
    return events;
}

// Gives a reminder on the day of the export, or nothing unless the window's status is Overdue.
// That day is worked back from the window: if Latest is 10 March and DaysToLatest is -3, today is
// 13 March. The UID does not contain the day, which is what lets a later export move the reminder
// instead of adding a second.
std::optional<TCalendarEvent> OverdueEvent(const herd::TBreeding &breeding, const TCalendarEvent &window) {
    const core::TDueWindow &w = breeding.Window;
    if (w.Status != core::TDueStatus::Overdue)
        return std::nullopt;
    // The day the window's days count from: the export's today.
    const core::TDateTime today = w.Latest - static_cast<double>(w.DaysToLatest);
    const std::string due = w.Latest != w.Earliest
                                ? lang::Format(lang::Tr("%s to %s"), herd::IsoDate(w.Earliest), herd::IsoDate(w.Latest))
                                : herd::IsoDate(w.Earliest);
    const std::size_t at = window.Uid.rfind('@');
    return TCalendarEvent{
        window.Uid.substr(0, at) + "-overdue" + window.Uid.substr(at),
        lang::Format(lang::Tr("%s: %s, due %s"), Head(breeding), herd::StatusText(w, {}), due),
        lang::Format(lang::Tr("%s was due %s and no birth is recorded. This reminder is on the day of the export, %s; "
                              "a later export moves it to its own day, and drops it once the birth is recorded."),
                     Subject(breeding), due, herd::IsoDate(today)),
        today, today + 1};
}

// The trimmed id is used where the herd has such a column and the row fills it in; a negative
// column or a blank field falls back to the animal's name. The result is a view, not to be kept
// longer than the row.
std::string_view HerdRowWho(const herd::THerdRow &row, int idColumn) {
    const std::string_view id =
        idColumn >= 0 ? core::TrimBlanks(row.Record.Field(static_cast<std::size_t>(idColumn))) : std::string_view();
    return id.empty() ? row.Breeding.Animal : id;
}

// Each call counts as one more occurrence in Uid, so asking twice for the same breeding gives two
// different UIDs. Call it once for each event written.
TCalendarEvent TCalendarEvents::Event(const herd::TBreeding &breeding, std::string_view who) {
    // All-day ends are exclusive: the day after the latest.
    return {Uid(who, breeding), Summary(breeding), Description(breeding), breeding.Window.Earliest,
            breeding.Window.Latest + 1};
}

std::optional<TCalendarEvent> TCalendarEvents::Row(const herd::THerdRow &row, int idColumn, bool kept) {
    const std::string_view who = HerdRowWho(row, idColumn);
    if (!kept || (row.Breeding.Window.Status == core::TDueStatus::Born && !includeBorn_)) {
        // Called for its count alone. If two rows agree in who, species and date and the first is
        // left out, the second still gets the suffix "-2", the same UID as in an export that holds
        // both.
        Uid(who, row.Breeding);
        return std::nullopt;
    }
    return Event(row.Breeding, who);
}

// Names a breeding by what stays the same between exports: who, the species and the day bred. The
// due window is not part of it, so a changed forecast updates the event already in a calendar
// instead of adding another.
std::string TCalendarEvents::Uid(std::string_view who, const herd::TBreeding &breeding) {
    // FNV-1a, 64 bits, over the three parts with a NUL between.
    std::uint64_t hash = 14695981039346656037ull;
    // The last multiplication is the step for a NUL byte, since XOR with 0 changes nothing; it
    // keeps "ab" and "c" apart from "a" and "bc". The cast matters where char is signed: a byte
    // above 127 would otherwise be extended with ones and give another hash on another platform.
    const auto add = [&hash](std::string_view part) {
        for (const char c : part)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        hash = hash * 1099511628211ull;
    };
    const std::string bred = herd::IsoDate(breeding.Bred);
    add(who);
    // The species' Name and not ShownName, so that the UID does not change with the language of
    // the run.
    add(breeding.Species->Name);
    add(bred);
    // Counted by the hash, not by the three parts: two breedings whose hashes meet still get two UIDs.
    const std::uint64_t occurrence = ++written_[hash];
    // Sixteen digits, filled from the right with the lowest four bits each time, so leading zeros
    // are kept. The loop shifts hash down to zero, so the occurrence has to be counted before it.
    char hex[17];
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[i] = "0123456789abcdef"[hash & 15];
    hex[16] = '\0';
    // The first occurrence has no number and the second gets "-2". The number stands before the
    // '@', where the derived events add their own suffix after it.
    return bred + "-" + hex + (occurrence > 1 ? "-" + std::to_string(occurrence) : "") + "@tovanel";
}

TCalendarWriter::TCalendarWriter(const TIcal &ical, TSink &out, std::optional<int> remindDays, std::time_t stamp,
                                 const core::TCheckRequest &checks, bool includeBorn)
    : ical_(ical), out_(out), remindDays_(remindDays), stamp_(stamp), checks_(checks), events_(includeBorn) {}

TCalendarWriter::~TCalendarWriter() = default;

// The library is loaded before the first write, so a failure returns its errors and leaves the
// sink untouched.
herd::TResult<std::unique_ptr<TCalendarWriter>> TCalendarWriter::Create(TSink &out, std::optional<int> remindDays,
                                                                        std::time_t stamp,
                                                                        const core::TCheckRequest &checks,
                                                                        bool includeBorn) {
    const herd::TResult<const TIcal *> loaded = LoadIcal();
    if (!loaded)
        return loaded.Errors();
    const TIcal *ical = *loaded;
    std::unique_ptr<TCalendarWriter> writer(new TCalendarWriter(*ical, out, remindDays, stamp, checks, includeBorn));
    // Written by hand, as Finish does with the closing line, because no libical component holds
    // the whole calendar: each event is turned into text and freed on its own. The lines end in CR
    // LF, as iCalendar demands.
    out.Write("BEGIN:VCALENDAR\r\n");
    for (icalproperty *property :
         {ical->icalproperty_new_version("2.0"), ical->icalproperty_new_prodid("-//Tovanel//tovanel-cli//EN"),
          ical->icalproperty_new_calscale("GREGORIAN")}) {
        // The _r functions of libical return a buffer that belongs to the caller and goes back
        // through icalmemory_free_buffer. These properties are never added to a component, so each
        // is freed here as well.
        char *text = ical->icalproperty_as_ical_string_r(property);
        out.Write(text);
        ical->icalmemory_free_buffer(text);
        ical->icalproperty_free(property);
    }
    return writer;
}

// For a breeding that does not come from a herd's row: nothing is filtered, so one with the status
// Born is written too.
void TCalendarWriter::Event(const herd::TBreeding &breeding, std::string_view who) {
    WriteWithChecks(breeding, events_.Event(breeding, who));
}

// To be called for rows not kept as well; events_ then counts them and returns nothing to write.
void TCalendarWriter::Row(const herd::THerdRow &row, int idColumn, bool kept) {
    if (const std::optional<TCalendarEvent> window = events_.Row(row, idColumn, kept))
        WriteWithChecks(row.Breeding, *window);
}

// Only the window's own event may carry an alarm. The reminder and the checks take their UIDs from
// it, so it has to be made first.
void TCalendarWriter::WriteWithChecks(const herd::TBreeding &breeding, const TCalendarEvent &window) {
    Write(window, true);
    if (const std::optional<TCalendarEvent> overdue = OverdueEvent(breeding, window))
        Write(*overdue, false);
    for (const TCalendarEvent &check : CheckEvents(breeding, window, checks_))
        Write(check, false);
}

void TCalendarWriter::Write(const TCalendarEvent &fields, bool withAlarm) {
    const TIcal &ical = ical_;
    icalcomponent *event = ical.icalcomponent_new(ICAL_VEVENT_COMPONENT);
    const std::string &summary = fields.Summary;
    ical.icalcomponent_add_property(event, ical.icalproperty_new_uid(fields.Uid.c_str()));
    // The same moment for every event of an export, given in UTC; the 0 says that it is a time and
    // not just a date.
    ical.icalcomponent_add_property(event, ical.icalproperty_new_dtstamp(ical.icaltime_from_timet_with_zone(
                                               stamp_, 0, ical.icaltimezone_get_utc_timezone())));
    ical.icalcomponent_add_property(event, ical.icalproperty_new_dtstart(Date(fields.Start)));
    ical.icalcomponent_add_property(event, ical.icalproperty_new_dtend(Date(fields.End)));
    ical.icalcomponent_add_property(event, ical.icalproperty_new_summary(summary.c_str()));
    ical.icalcomponent_add_property(event, ical.icalproperty_new_description(fields.Description.c_str()));
    // Transparent events do not mark the days as busy, which matters for a due window that may
    // cover many of them.
    ical.icalcomponent_add_property(event, ical.icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    if (withAlarm && remindDays_) {
        icalcomponent *alarm = ical.icalcomponent_new(ICAL_VALARM_COMPONENT);
        ical.icalcomponent_add_property(alarm, ical.icalproperty_new_action(ICAL_ACTION_DISPLAY));
        // Zeroed, so its time is null and libical takes the duration instead. Negative means
        // before the event's start: with remindDays 3 the alarm is due three days before the first
        // day of the window.
        icaltriggertype trigger{};
        trigger.duration.is_neg = 1;
        trigger.duration.days = static_cast<unsigned>(*remindDays_);
        ical.icalcomponent_add_property(alarm, ical.icalproperty_new_trigger(trigger));
        // iCalendar requires a description in an alarm that displays a message; the summary serves
        // for it.
        ical.icalcomponent_add_property(alarm, ical.icalproperty_new_description(summary.c_str()));
        ical.icalcomponent_add_component(event, alarm);
    }
    // libical escapes commas and line breaks and folds long lines here, so the texts are passed to
    // it as they are.
    char *text = ical.icalcomponent_as_ical_string_r(event);
    out_.Write(text);
    ical.icalmemory_free_buffer(text);
    // Frees the alarm and the properties too: adding them handed them over to the event, so they
    // must not be freed one by one.
    ical.icalcomponent_free(event);
}

// To be called once, after the last event; without this line the calendar is incomplete.
void TCalendarWriter::Finish() { out_.Write("END:VCALENDAR\r\n"); }

namespace {

// Fits TCalendarWriter to the interface of the herd writers. Header must come before the rows, as
// it tells which column holds the id that goes into their UIDs.
class THerdCalendarWriter : public herd::THerdWriter {
public:
    explicit THerdCalendarWriter(std::unique_ptr<TCalendarWriter> calendar) : calendar_(std::move(calendar)) {}
    void Header(const herd::THerdHeader &header) override { id_ = header.Id; }
    void Row(const herd::THerdRow &row) override { calendar_->Row(row, id_, true); }
    // Rows left out are passed on too, marked as not kept, so that the numbering of equal
    // breedings does not depend on the selection.
    void Left(const herd::THerdRow &row) override { calendar_->Row(row, id_, false); }
    herd::TStatus Flush() override { return calendar_->Flush(); }
    void Finish() override { calendar_->Finish(); }

private:
    std::unique_ptr<TCalendarWriter> calendar_;
    // Negative stands for a herd without an id column; HerdRowWho then uses the animal's name.
    int id_ = -1;
};

} // namespace

// On success the opening lines of the calendar are already in the sink, so the writer returned has
// to be finished even if no row follows.
herd::TResult<std::unique_ptr<herd::THerdWriter>> HerdCalendarWriter(TSink &out, std::optional<int> remindDays,
                                                                     std::time_t stamp, bool includeBorn,
                                                                     const core::TCheckRequest &checks) {
    herd::TResult<std::unique_ptr<TCalendarWriter>> calendar =
        TCalendarWriter::Create(out, remindDays, stamp, checks, includeBorn);
    if (!calendar)
        return calendar.Errors();
    return std::unique_ptr<herd::THerdWriter>(std::make_unique<THerdCalendarWriter>(std::move(*calendar)));
}

} // namespace tovanel::outputs
