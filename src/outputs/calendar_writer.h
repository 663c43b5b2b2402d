// The iCalendar writer: one all-day event per breeding, and one for each check
// around its birth that the run asks for (--events), built by libical, which
// folds, escapes and ends the lines. The calendar is written as a stream of
// events; of each it keeps only what tells its UID from the others' (about 40
// bytes), so that a large herd needs little more memory than one animal.
#pragma once

#include "herd/breeding.h"
#include "herd/herd_writer.h"
#include "herd/result.h"
#include "outputs/sink.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovanel::outputs {

struct TIcal;

// One breeding's event, as TCalendarWriter::Event writes it: also for a front end
// that writes the calendar with a library of its own (the browser's ical.js).
struct TCalendarEvent {
    std::string Uid, Summary, Description;
    core::TDateTime Start = 0, End = 0; // all-day; End is exclusive, the day after the latest
};

// The events of one calendar file, each with a UID of its own in it.
class TCalendarEvents {
public:
    // includeBorn: a herd row whose birth happened has its event too.
    explicit TCalendarEvents(bool includeBorn = false) : includeBorn_(includeBorn) {}

    // SUMMARY "<animal> (<species>) due" or "<species> due", DESCRIPTION with the
    // breeding dates and the window, a UID of who, species and breeding date (Uid).
    // who: the animal's identity, its id or its name; may be empty.
    TCalendarEvent Event(const herd::TBreeding &breeding, std::string_view who);
    // A herd row's event (who: HerdRowWho), or none for a row born, unless includeBorn,
    // and for a row the run's filter left out (kept false): its UID counted all the same,
    // so that the other rows keep theirs whatever is left out of the calendar.
    std::optional<TCalendarEvent> Row(const herd::THerdRow &row, int idColumn, bool kept);

private:
    // The event's UID: "<bred>-<16 hexadecimal digits>@tovanel", the digits a hash of
    // who, the species' name and the breeding date, so that the same breeding has the
    // same UID in every export; from the second event of the same three in this
    // calendar on, "-2", "-3", ... before the "@", so that each event has its own.
    // Example: Uid("Bessie", {.., 28 /* Holstein Cattle */, DayNumber(2005, 1, 15)}) twice gives
    //          "2005-01-15-f1f9d7789fc021bf@tovanel", then "2005-01-15-f1f9d7789fc021bf-2@tovanel".
    std::string Uid(std::string_view who, const herd::TBreeding &breeding);

    std::unordered_map<std::uint64_t, std::uint64_t> written_; // of each hash, the events with it so far
    bool includeBorn_;
};

// The events of the breeding's checks (TBreeding::Checks, of request), after the event of its
// window: in the order heat, check, dry-off, move, each with the window's UID and its kind
// before the "@" ("2005-01-15-f1f9d7789fc021bf-heat@tovanel"), a SUMMARY that names the
// animal and what to do, a DESCRIPTION that says what to do and where its figure comes from.
std::vector<TCalendarEvent> CheckEvents(const herd::TBreeding &breeding, const TCalendarEvent &window,
                                        const core::TCheckRequest &request);

// For a breeding overdue (core::TDueStatus::Overdue), the event on the day of the export that
// says so, so that a calendar's today shows it: SUMMARY "<animal> (<species>): overdue by 6 days,
// due 2026-12-29", its UID the window's with "-overdue" before the "@", so that each later
// export moves it to its own day, and one after the birth is recorded has none. None otherwise.
std::optional<TCalendarEvent> OverdueEvent(const herd::TBreeding &breeding, const TCalendarEvent &window);

// Who a herd row's animal is, for its event's UID: its id (idColumn, THerdHeader::Id),
// or, without one, its name.
std::string_view HerdRowWho(const herd::THerdRow &row, int idColumn);

class TCalendarWriter {
public:
    // Writes the calendar's head to out. libical is loaded here, on first use, so
    // that runs without a calendar never load it (nor the ICU it brings).
    // remindDays: a display alarm that many days before the start of each window. stamp: the
    // DTSTAMP, in UTC. checks: the events of each breeding's checks too (CheckEvents).
    // A Failure when libical cannot be loaded.
    // includeBorn: as for TCalendarEvents.
    static herd::TResult<std::unique_ptr<TCalendarWriter>> Create(TSink &out, std::optional<int> remindDays,
                                                                  std::time_t stamp,
                                                                  const core::TCheckRequest &checks = {},
                                                                  bool includeBorn = false);
    ~TCalendarWriter();

    // DTSTART;VALUE=DATE the earliest day, DTEND;VALUE=DATE the day after the latest,
    // and the fields of TCalendarEvents::Event (who: the animal's identity, its id or its name).
    // The window and the checks must end before 9999-12-31 (TBreedingReader::Read with forCalendar).
    // Then its overdue event (OverdueEvent) and the events of its checks.
    void Event(const herd::TBreeding &breeding, std::string_view who);
    // The same for a herd row, as TCalendarEvents::Row has it.
    void Row(const herd::THerdRow &row, int idColumn, bool kept);
    herd::TStatus Flush() { return FlushStream(out_); }
    void Finish(); // the calendar's end

private:
    TCalendarWriter(const TIcal &ical, TSink &out, std::optional<int> remindDays, std::time_t stamp,
                    const core::TCheckRequest &checks, bool includeBorn);
    void WriteWithChecks(const herd::TBreeding &breeding, const TCalendarEvent &window);
    void Write(const TCalendarEvent &fields, bool withAlarm); // withAlarm: --remind's alarm, if any

    const TIcal &ical_;
    TSink &out_;
    std::optional<int> remindDays_;
    std::time_t stamp_;
    core::TCheckRequest checks_;
    TCalendarEvents events_;
};

// The herd's calendar: one event per row and those of its checks, none for a row born unless
// includeBorn, nor for a row the run's filter leaves out (THerdWriter::Left).
herd::TResult<std::unique_ptr<herd::THerdWriter>> HerdCalendarWriter(TSink &out, std::optional<int> remindDays,
                                                                     std::time_t stamp, bool includeBorn,
                                                                     const core::TCheckRequest &checks = {});

} // namespace tovanel::outputs
