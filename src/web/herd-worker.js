// Reads a herd away from the page, so that the page stays responsive: the
// module's herd run, its progress as it goes, and the calendar by ical.js.
// The rows stay here; the page is sent the few its table shows.
import { Load } from './api.js';
import { CalendarText } from './calendar.js';

const tovanel = Load({ onProgress: done => postMessage({ progress: done }) });
const kShownRows = 500;
let rows = [];

// The first rows by the earliest date (then by line), either way round.
function Shown(ascending) {
  const sign = ascending ? 1 : -1;
  return rows.slice().sort((a, b) => sign * (a.earliestDay - b.earliestDay || a.line - b.line)).slice(0, kShownRows);
}

onmessage = async ({ data }) => {
  if (data.sort !== undefined) {
    postMessage({ shown: Shown(data.sort === 'ascending') });
    return;
  }
  const api = await tovanel;
  const { result, csv, svg } = api.herd(new Uint8Array(data.bytes), data.name, data.options, data.settings);
  const ics = result.ok ? new TextEncoder().encode(CalendarText(result.events, result.stamp, result.remind)) : null;
  rows = result.rows;
  const { ok, messages } = result;
  postMessage({ ok, messages, count: rows.length, shown: Shown(true), csv, svg, ics },
              [csv.buffer, svg.buffer].concat(ics ? [ics.buffer] : []));
};
