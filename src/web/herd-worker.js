// Reads a herd away from the page, so that the page stays responsive: the
// module's herd run, its progress as it goes, and the calendar by ical.js.
import { Load } from './api.js';
import { CalendarText } from './calendar.js';

const tovanel = Load({ onProgress: done => postMessage({ progress: done }) });

onmessage = async ({ data }) => {
  const api = await tovanel;
  const { result, csv, svg } = api.herd(new Uint8Array(data.bytes), data.name, data.today, data.skipBad,
                                        data.remind, data.settings);
  const ics = result.ok ? new TextEncoder().encode(CalendarText(result.events, result.stamp, result.remind)) : null;
  delete result.events;
  postMessage({ result, csv, svg, ics }, [csv.buffer, svg.buffer].concat(ics ? [ics.buffer] : []));
};
