// The iCalendar writer: one all-day event per breeding, built by libical, which
// folds, escapes and ends the lines. The calendar is written as a stream of
// events, so that it needs no more memory for a large herd than for one animal.
#pragma once

#include "breeding.h"
#include "herd_writer.h"
#include "output_file.h"
#include "result.h"

#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace tovanel::cli {

struct TIcal;

class TCalendarWriter {
public:
    // Writes the calendar's head to out. libical is loaded here, on first use, so
    // that runs without a calendar never load it (nor the ICU it brings).
    // remindDays: a display alarm that many days before each start. stamp: the DTSTAMP, in UTC.
    // A Failure when libical cannot be loaded.
    static TResult<std::unique_ptr<TCalendarWriter>> Create(TOutputFile &out, std::optional<int> remindDays,
                                                            std::time_t stamp);
    ~TCalendarWriter();

    // DTSTART;VALUE=DATE the earliest day, DTEND;VALUE=DATE the day after the latest,
    // SUMMARY "<animal> (<species>) due" or "<species> due", DESCRIPTION with the
    // breeding dates and the window, a UID of animal, species and breeding date.
    // The window must end before 9999-12-31 (TBreedingReader::Read with forCalendar).
    void Event(const TBreeding &breeding);
    void Finish(); // the calendar's end

    // The event's UID: the same breeding gives the same UID in every export.
    // Example: BreedingUid({"Bessie", 28 /* Holstein Cattle */, DayNumber(2005, 1, 15)})
    //          == "2005-01-15-" + 16 hexadecimal digits + "@tovanel".
    static std::string BreedingUid(const TBreeding &breeding);

private:
    TCalendarWriter(const TIcal &ical, TOutputFile &out, std::optional<int> remindDays, std::time_t stamp);

    const TIcal &ical_;
    TOutputFile &out_;
    std::optional<int> remindDays_;
    std::time_t stamp_;
};

// The herd's calendar: one event per row.
TResult<std::unique_ptr<THerdWriter>> HerdCalendarWriter(TOutputFile &out, std::optional<int> remindDays,
                                                         std::time_t stamp);

} // namespace tovanel::cli
