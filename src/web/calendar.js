// The herd's calendar file, built by ical.js from the events the module hands
// over (binding.cpp: UID, dates, summary, description, whether it has the alarm),
// with the companion's properties: all-day dates, transparent, an optional display alarm.
import ICAL from './ical.js';

export function CalendarText(events, stamp, remindDays) {
  const calendar = new ICAL.Component('vcalendar');
  calendar.addPropertyWithValue('version', '2.0');
  calendar.addPropertyWithValue('prodid', '-//Tovanel//tovanel web//EN');
  calendar.addPropertyWithValue('calscale', 'GREGORIAN');
  const dtstamp = ICAL.Time.fromDateTimeString(stamp);
  for (const e of events) {
    const event = new ICAL.Component('vevent');
    event.addPropertyWithValue('uid', e.uid);
    event.addPropertyWithValue('dtstamp', dtstamp);
    event.addPropertyWithValue('dtstart', ICAL.Time.fromDateString(e.start));
    event.addPropertyWithValue('dtend', ICAL.Time.fromDateString(e.end));
    event.addPropertyWithValue('summary', e.summary);
    event.addPropertyWithValue('description', e.description);
    event.addPropertyWithValue('transp', 'TRANSPARENT');
    if (remindDays !== undefined && e.alarm) {
      const alarm = new ICAL.Component('valarm');
      alarm.addPropertyWithValue('action', 'DISPLAY');
      alarm.addPropertyWithValue('trigger', ICAL.Duration.fromData({ days: remindDays, isNegative: true }));
      alarm.addPropertyWithValue('description', e.summary);
      event.addSubcomponent(alarm);
    }
    calendar.addSubcomponent(event);
  }
  return calendar.toString() + '\r\n';
}
