#include "outputs/calendar_writer.h"

#include "core/text.h"
#include "herd/date_input.h"
#include "herd/due_text.h"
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

struct TIcal {
    TOVANEL_ICAL_FUNCTIONS(TOVANEL_RUN_TIME_POINTER)
};

namespace {

herd::TResult<const TIcal *> LoadIcal() {
    return LoadRunTimeLibrary<TIcal>(TOVANEL_LIBICAL_SONAME, "libical for the calendar file",
                                     [](const TRunTimeLibrary &library, TIcal &f) -> herd::TStatus {
                                         TOVANEL_ICAL_FUNCTIONS(TOVANEL_RUN_TIME_BIND)
                                         return herd::Done();
                                     });
}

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
// "E509 (Sheep)", "Sheep".
std::string Head(const herd::TBreeding &breeding) {
    const std::string &species = breeding.Species->Name;
    if (breeding.Animal.empty())
        return species;
    if (!breeding.Tag.empty() && breeding.Tag != breeding.Animal)
        return std::string(breeding.Animal) + " (" + std::string(breeding.Tag) + ") " + species;
    return std::string(breeding.Animal) + " (" + species + ")";
}

std::string Summary(const herd::TBreeding &breeding) { return Head(breeding) + " due"; }

std::string Description(const herd::TBreeding &breeding) {
    const core::TDueWindow &w = breeding.Window;
    std::string text = "Bred " + herd::IsoDate(breeding.Bred);
    if (breeding.Until && *breeding.Until != breeding.Bred)
        text += " to " + herd::IsoDate(*breeding.Until);
    text += "; due " + herd::IsoDate(w.Earliest);
    if (w.Latest != w.Earliest)
        text += " to " + herd::IsoDate(w.Latest);
    return text + ".";
}

// The animal as a sentence names it.
std::string Subject(const herd::TBreeding &breeding) {
    return breeding.Animal.empty() ? "the animal" : std::string(breeding.Animal);
}

} // namespace

std::vector<TCalendarEvent> CheckEvents(const herd::TBreeding &breeding, const TCalendarEvent &window,
                                        const core::TCheckRequest &request) {
    const core::TBirthChecks &c = breeding.Checks;
    const std::string_view name = breeding.Species->Name;
    const core::TReproduction figures = herd::SpeciesFigures(*breeding.Species);
    const std::string who = Subject(breeding);
    const std::string head = Head(breeding) + ": ";
    const bool pasture = breeding.Until && *breeding.Until != breeding.Bred;
    const std::string bred =
        herd::IsoDate(breeding.Bred) + (pasture ? " to " + herd::IsoDate(*breeding.Until) : std::string());
    const std::string earliest = herd::IsoDate(breeding.Window.Earliest);
    const std::size_t at = window.Uid.rfind('@');
    std::vector<TCalendarEvent> events;
    const auto add = [&](std::string_view kind, std::string summary, std::string description, core::TDateTime day,
                         core::TDateTime last) {
        events.push_back({window.Uid.substr(0, at) + "-" + std::string(kind) + window.Uid.substr(at),
                          head + std::move(summary), std::move(description), day, last + 1});
    };
    if (c.HeatFrom)
        add("heat", "watch for heat",
            "If the breeding of " + bred + " did not take, watch " + who + " for a return to heat from " +
                herd::IsoDate(*c.HeatFrom) + " to " + herd::IsoDate(*c.HeatTo) +
                (pasture ? ", once the male is gone," : "") + " and breed again. The oestrous cycle of " +
                std::string(name) + ": " + std::to_string(figures.CycleShortest) + " to " +
                std::to_string(figures.CycleLongest) + " days, from " + std::string(figures.CycleSource) + ".",
            *c.HeatFrom, *c.HeatTo);
    if (c.Check) {
        const std::string days = std::to_string(request.CheckAfter.value_or(figures.CheckDays)) +
                                 (pasture ? " days after the last day with the male, " + herd::IsoDate(*breeding.Until)
                                          : " days after the breeding, " + herd::IsoDate(breeding.Bred));
        add("check", "pregnancy check",
            "Have " + who + " checked for pregnancy " + days + ": " +
                (request.CheckAfter ? std::string("the days --check-after gives.")
                                    : std::string(figures.CheckSource) + "."),
            *c.Check, *c.Check);
    }
    if (c.DryOff)
        add("dryoff", "dry off",
            "Dry off " + who + ": stop milking " + std::to_string(request.DryDays) +
                " days before the earliest due date, " + earliest +
                ": the dry period --dry-days sets, by default the traditional 60 days (Eastridge, Ohio State "
                "University's Buckeye Dairy News).",
            *c.DryOff, *c.DryOff);
    if (c.Move)
        add("move", "move to the birthing pen",
            "Move " + who + " to the birthing pen or paddock, " + std::to_string(request.MoveBefore) +
                " days before the earliest due date, " + earliest + ", as --move-before gives.",
            *c.Move, *c.Move);
    return events;
}

std::optional<TCalendarEvent> OverdueEvent(const herd::TBreeding &breeding, const TCalendarEvent &window) {
    const core::TDueWindow &w = breeding.Window;
    if (w.Status != core::TDueStatus::Overdue)
        return std::nullopt;
    // The day the window's days count from: the export's today.
    const core::TDateTime today = w.Latest - static_cast<double>(w.DaysToLatest);
    std::string due = herd::IsoDate(w.Earliest);
    if (w.Latest != w.Earliest)
        due += " to " + herd::IsoDate(w.Latest);
    const std::size_t at = window.Uid.rfind('@');
    return TCalendarEvent{window.Uid.substr(0, at) + "-overdue" + window.Uid.substr(at),
                          Head(breeding) + ": " + herd::StatusText(w, {}) + ", due " + due,
                          Subject(breeding) + " was due " + due + " and no birth is recorded. This reminder is on " +
                              "the day of the export, " + herd::IsoDate(today) +
                              "; a later export moves it to its own day, and drops it once the birth is recorded.",
                          today, today + 1};
}

std::string_view HerdRowWho(const herd::THerdRow &row, int idColumn) {
    const std::string_view id =
        idColumn >= 0 ? core::TrimBlanks(row.Record.Field(static_cast<std::size_t>(idColumn))) : std::string_view();
    return id.empty() ? row.Breeding.Animal : id;
}

TCalendarEvent TCalendarEvents::Event(const herd::TBreeding &breeding, std::string_view who) {
    // All-day ends are exclusive: the day after the latest.
    return {Uid(who, breeding), Summary(breeding), Description(breeding), breeding.Window.Earliest,
            breeding.Window.Latest + 1};
}

std::optional<TCalendarEvent> TCalendarEvents::Row(const herd::THerdRow &row, int idColumn, bool kept) {
    const std::string_view who = HerdRowWho(row, idColumn);
    if (!kept || (row.Breeding.Window.Status == core::TDueStatus::Born && !includeBorn_)) {
        Uid(who, row.Breeding);
        return std::nullopt;
    }
    return Event(row.Breeding, who);
}

std::string TCalendarEvents::Uid(std::string_view who, const herd::TBreeding &breeding) {
    // FNV-1a, 64 bits, over the three parts with a NUL between.
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](std::string_view part) {
        for (const char c : part)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        hash = hash * 1099511628211ull;
    };
    const std::string bred = herd::IsoDate(breeding.Bred);
    add(who);
    add(breeding.Species->Name);
    add(bred);
    // Counted by the hash, not by the three parts: two breedings whose hashes meet still get two UIDs.
    const std::uint64_t occurrence = ++written_[hash];
    char hex[17];
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[i] = "0123456789abcdef"[hash & 15];
    hex[16] = '\0';
    return bred + "-" + hex + (occurrence > 1 ? "-" + std::to_string(occurrence) : "") + "@tovanel";
}

TCalendarWriter::TCalendarWriter(const TIcal &ical, TSink &out, std::optional<int> remindDays, std::time_t stamp,
                                 const core::TCheckRequest &checks, bool includeBorn)
    : ical_(ical), out_(out), remindDays_(remindDays), stamp_(stamp), checks_(checks), events_(includeBorn) {}

TCalendarWriter::~TCalendarWriter() = default;

herd::TResult<std::unique_ptr<TCalendarWriter>> TCalendarWriter::Create(TSink &out, std::optional<int> remindDays,
                                                                        std::time_t stamp,
                                                                        const core::TCheckRequest &checks,
                                                                        bool includeBorn) {
    const herd::TResult<const TIcal *> loaded = LoadIcal();
    if (!loaded)
        return loaded.Errors();
    const TIcal *ical = *loaded;
    std::unique_ptr<TCalendarWriter> writer(new TCalendarWriter(*ical, out, remindDays, stamp, checks, includeBorn));
    out.Write("BEGIN:VCALENDAR\r\n");
    for (icalproperty *property :
         {ical->icalproperty_new_version("2.0"), ical->icalproperty_new_prodid("-//Tovanel//tovanel-cli//EN"),
          ical->icalproperty_new_calscale("GREGORIAN")}) {
        char *text = ical->icalproperty_as_ical_string_r(property);
        out.Write(text);
        ical->icalmemory_free_buffer(text);
        ical->icalproperty_free(property);
    }
    return writer;
}

void TCalendarWriter::Event(const herd::TBreeding &breeding, std::string_view who) {
    WriteWithChecks(breeding, events_.Event(breeding, who));
}

void TCalendarWriter::Row(const herd::THerdRow &row, int idColumn, bool kept) {
    if (const std::optional<TCalendarEvent> window = events_.Row(row, idColumn, kept))
        WriteWithChecks(row.Breeding, *window);
}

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
    ical.icalcomponent_add_property(event, ical.icalproperty_new_dtstamp(ical.icaltime_from_timet_with_zone(
                                               stamp_, 0, ical.icaltimezone_get_utc_timezone())));
    ical.icalcomponent_add_property(event, ical.icalproperty_new_dtstart(Date(fields.Start)));
    ical.icalcomponent_add_property(event, ical.icalproperty_new_dtend(Date(fields.End)));
    ical.icalcomponent_add_property(event, ical.icalproperty_new_summary(summary.c_str()));
    ical.icalcomponent_add_property(event, ical.icalproperty_new_description(fields.Description.c_str()));
    ical.icalcomponent_add_property(event, ical.icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    if (withAlarm && remindDays_) {
        icalcomponent *alarm = ical.icalcomponent_new(ICAL_VALARM_COMPONENT);
        ical.icalcomponent_add_property(alarm, ical.icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger{};
        trigger.duration.is_neg = 1;
        trigger.duration.days = static_cast<unsigned>(*remindDays_);
        ical.icalcomponent_add_property(alarm, ical.icalproperty_new_trigger(trigger));
        ical.icalcomponent_add_property(alarm, ical.icalproperty_new_description(summary.c_str()));
        ical.icalcomponent_add_component(event, alarm);
    }
    char *text = ical.icalcomponent_as_ical_string_r(event);
    out_.Write(text);
    ical.icalmemory_free_buffer(text);
    ical.icalcomponent_free(event);
}

void TCalendarWriter::Finish() { out_.Write("END:VCALENDAR\r\n"); }

namespace {

class THerdCalendarWriter : public herd::THerdWriter {
public:
    explicit THerdCalendarWriter(std::unique_ptr<TCalendarWriter> calendar) : calendar_(std::move(calendar)) {}
    void Header(const herd::THerdHeader &header) override { id_ = header.Id; }
    void Row(const herd::THerdRow &row) override { calendar_->Row(row, id_, true); }
    void Left(const herd::THerdRow &row) override { calendar_->Row(row, id_, false); }
    herd::TStatus Flush() override { return calendar_->Flush(); }
    void Finish() override { calendar_->Finish(); }

private:
    std::unique_ptr<TCalendarWriter> calendar_;
    int id_ = -1;
};

} // namespace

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
