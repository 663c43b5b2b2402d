// Reads herds away from the page, so that the page stays responsive: the
// module's herd run, its progress as it goes, and the calendar by ical.js.
// Answers { progress } as it reads, then { ok, messages, count, first, last, fileRows, csv, svg, ics }
// (the downloads as lists of blocks, of a failed run none, past fileRows rows no svg and ics),
// or { failed: 'start', 'memory' or 'stopped', detail } when the reading itself failed; the
// page then ends this worker for a new one.
import { Load } from './api.js';
import { CalendarText } from './calendar.js';
import { language, UseLanguage } from './i18n.js';

const moduleOptions = { onProgress: done => postMessage({ progress: done }) };
// The page's compiled tovanel.wasm comes first of all messages: no second download of it.
let tovanel;
// The workbook module, fetched with the first herd that starts as a zip or an OLE compound
// file does (.xlsx, .ods, .xls): the module tells a workbook it reads from one it refuses.
let workbooks;
const kWorkbookStarts = [[0x50, 0x4B, 0x03, 0x04], [0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]];
function ModuleFor(bytes) {
  const head = new Uint8Array(bytes, 0, Math.min(bytes.byteLength, 8));
  if (!kWorkbookStarts.some(start => start.every((b, i) => head[i] === b)))
    return tovanel;
  workbooks ??= import('./tovanel-workbook.js').then(m => Load(moduleOptions, m.default));
  return workbooks;
}

async function Read(data) {
  let api;
  try {
    // The page's language, for the module's messages; the same for every herd until the page reloads.
    if (data.language !== language)
      await UseLanguage(data.language);
    api = await ModuleFor(data.bytes);
  } catch (e) {
    return { failed: 'start', detail: String(e) };
  }
  // The farm's species table, as the page has it (a worker's module has its own).
  if (data.table !== api.tableText()) {
    const table = api.table(data.table);
    if (!table.ok)
      return { ok: false, messages: table.messages };
  }
  const { result, csv, svg } = api.herd(new Uint8Array(data.bytes), data.name, data.options, data.settings);
  if (result.failed)
    return { failed: result.failed, detail: 'the module could not grow its memory' };
  const { ok, messages, count, first, last, fileRows } = result;
  if (!ok)
    return { ok, messages };
  const ics = result.events ? [new TextEncoder().encode(CalendarText(result.events, result.stamp, result.remind))] : [];
  return { ok, messages, count, first, last, fileRows, csv, svg, ics };
}

onmessage = async ({ data }) => {
  if (data.compiled) {
    tovanel = Load(moduleOptions, undefined, data.compiled);
    tovanel.catch(() => {}); // said to the page when a herd is to be read
    return;
  }
  try {
    const answer = await Read(data);
    postMessage(answer, answer.ok ? [...answer.csv, ...answer.svg, ...answer.ics].map(b => b.buffer) : []);
  } catch (e) {
    // A RangeError is an ArrayBuffer, a string or the module's heap that could not grow.
    postMessage({ failed: e instanceof RangeError ? 'memory' : 'stopped',
                  detail: e instanceof Error ? `${e.name}: ${e.message}` : 'an exception the module did not catch' });
  }
};
