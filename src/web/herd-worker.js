// Reads a herd away from the page, so that the page stays responsive: the
// module's herd run, its progress as it goes, and the calendar by ical.js.
// Answers { progress } as it reads, then { ok, messages, count, first, last, fileRows, csv, svg, ics }
// (the downloads as lists of blocks, of a failed run none, past fileRows rows no svg and ics).
import { Load } from './api.js';
import { CalendarText } from './calendar.js';

const tovanel = Load({ onProgress: done => postMessage({ progress: done }) });

onmessage = async ({ data }) => {
  const api = await tovanel;
  const { result, csv, svg } = api.herd(new Uint8Array(data.bytes), data.name, data.options, data.settings);
  const { ok, messages, count, first, last, fileRows } = result;
  if (!ok) {
    postMessage({ ok, messages });
    return;
  }
  const ics = result.events ? [new TextEncoder().encode(CalendarText(result.events, result.stamp, result.remind))] : [];
  postMessage({ ok, messages, count, first, last, fileRows, csv, svg, ics },
              [...csv, ...svg, ...ics].map(b => b.buffer));
};
