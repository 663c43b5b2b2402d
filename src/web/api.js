// The calls into the WebAssembly module (binding.cpp): texts in, JSON out.
// No date, CSV or species rule lives here; the module holds them all.
import Tovanel from './tovanel.js';
import { Translate } from './i18n.js';

// The user's date settings as the core reads them (sDate, sShortDate), from
// the order and the separator in which the locale writes a date.
export function LocaleSettings(locale) {
  const format = new Intl.DateTimeFormat(locale, { year: 'numeric', month: '2-digit', day: '2-digit' });
  const parts = format.formatToParts();
  const names = { day: 'dd', month: 'MM', year: 'yyyy' };
  const literal = parts.find(p => p.type === 'literal');
  return {
    sDate: literal ? literal.value.trim().charAt(0) || literal.value.charAt(0) : '/',
    sShortDate: parts.map(p => names[p.type] || p.value).join(''),
    language: format.resolvedOptions().locale,
  };
}

// tovanel.wasm compiled once for the page and its herd worker: a worker given the page's compiled
// module fetches no second copy of the largest file of the first visit.
export async function CompileModule() {
  const url = new URL('tovanel.wasm', import.meta.url);
  try {
    return await WebAssembly.compileStreaming(fetch(url));
  } catch {
    // A host that sends the file under another type than application/wasm.
    return WebAssembly.compile(await (await fetch(url)).arrayBuffer());
  }
}

// module: the factory of tovanel.js, or of tovanel-workbook.js, whose herd run reads workbooks too;
// compiled: tovanel.wasm as CompileModule gives it, for tovanel.js only.
export async function Load(options = {}, module = Tovanel, compiled = null) {
  let outputs = [[], []]; // the blocks of the herd run's CSV and SVG
  // The factory would wait for ever on an instance that failed: its failure ends the wait.
  let failed;
  const failure = new Promise((_, reject) => { failed = reject; });
  const instantiate = compiled && {
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(compiled, imports).then(instance => done(instance, compiled), failed);
      return {};
    },
  };
  // The module's messages from the page's catalog (i18n.js), read before the first call.
  const m = await Promise.race([module({ ...options, ...instantiate, onOutput: (k, bytes) => outputs[k].push(bytes),
                                         translate: Translate }), failure]);
  m._tovanel_init();
  // malloc answers 0 when the memory cannot grow, and the heap's start is no place to write to.
  const allocate = size => {
    const pointer = m._malloc(size);
    if (!pointer)
      throw new RangeError(`out of memory for ${size} bytes`);
    return pointer;
  };
  // Calls fn with each text as a NUL-terminated UTF-8 string on the module's heap.
  const withTexts = (texts, fn) => {
    const pointers = [];
    try {
      for (const text of texts) {
        const size = m.lengthBytesUTF8(text) + 1;
        pointers.push(allocate(size));
        m.stringToUTF8(text, pointers.at(-1), size);
      }
      return fn(...pointers);
    } finally {
      pointers.forEach(p => m._free(p));
    }
  };
  const json = pointer => JSON.parse(m.UTF8ToString(pointer));
  let table = '';
  return {
    // The farm's species table, a CSV's text ('' for none), for every call after it: { ok, messages };
    // tableText, the one taken last.
    table: text => {
      const result = withTexts([text], p => json(m._tovanel_table(p)));
      if (result.ok)
        table = text;
      return result;
    },
    tableText: () => table,
    species: () => json(m._tovanel_species()),
    // One breeding, as `tovanel-cli due` reads it; today '' for the system's date.
    due: (species, bred, until, today, settings) =>
      withTexts([species, bred, until, today, settings.sDate, settings.sShortDate, settings.language],
        (...p) => json(m._tovanel_due(...p))),
    // A herd file's bytes, as `tovanel-cli herd FILE -o .csv --chart .svg --ics .ics` reads them;
    // options: { today, skipBad, remind (-1: none), dateOrder, encoding, columns (ROLE=NAME a line),
    // within, statuses, events, checkAfter, dryDays, moveBefore (-1: none), includeBorn }, as --today,
    // --skip-bad, --remind, --date-order, --encoding, --column, --within, --status, --events,
    // --check-after, --dry-days, --move-before and --include-born take them.
    // The CSV and the SVG come as lists of blocks (Uint8Array).
    // A kept herd's rows (binding.cpp, tovanel_book); options: { within, moveBefore (-1: none),
    // dateOrder, encoding, columns }, as tovanel_herd takes the file's choices.
    book: (bytes, name, options, settings) => {
      const pointer = allocate(bytes.length || 1);
      m.HEAPU8.set(bytes, pointer);
      try {
        const texts = [name, options.dateOrder, options.encoding, options.columns, settings.sDate, settings.sShortDate,
                       settings.language];
        return withTexts(texts, (n, ...rest) =>
          json(m._tovanel_book(pointer, bytes.length, n, options.within, options.moveBefore, ...rest)));
      } finally {
        m._free(pointer);
      }
    },
    // The kept herd written back with one change: change { line (0: a row added), remove,
    // values: { role: text } }; the result and, when it is ok, the new bytes.
    edit: (bytes, name, change, options, settings) => {
      const pointer = allocate(bytes.length || 1);
      m.HEAPU8.set(bytes, pointer);
      outputs = [[], []];
      try {
        const values = Object.entries(change.values || {}).map(([role, text]) => `${role}=${text}`).join('\n');
        const texts = [name, values, options.dateOrder, options.encoding, options.columns, settings.sDate,
                       settings.sShortDate, settings.language];
        const result = withTexts(texts, (n, v, ...rest) =>
          json(m._tovanel_edit(pointer, bytes.length, n, change.line, change.remove ? 1 : 0, v, ...rest)));
        const blocks = outputs[0];
        const out = new Uint8Array(blocks.reduce((size, b) => size + b.length, 0));
        blocks.reduce((at, b) => (out.set(b, at), at + b.length), 0);
        return { result, bytes: result.ok ? out : null };
      } finally {
        m._free(pointer);
        outputs = [[], []];
      }
    },
    herd: (bytes, name, options, settings) => {
      const pointer = allocate(bytes.length || 1);
      m.HEAPU8.set(bytes, pointer);
      outputs = [[], []];
      try {
        const texts = [name, options.today, options.dateOrder, options.encoding, options.columns,
                       options.statuses.join(','), options.events.join(','), settings.sDate, settings.sShortDate,
                       settings.language];
        const result = withTexts(texts, (n, t, order, encoding, columns, statuses, events, ...rest) => json(
          m._tovanel_herd(pointer, bytes.length, n, t, options.skipBad ? 1 : 0, options.remind, order, encoding, columns,
                          options.within, statuses, events, options.checkAfter, options.dryDays, options.moveBefore,
                          options.includeBorn ? 1 : 0, ...rest)));
        return { result, csv: outputs[0], svg: outputs[1] };
      } finally {
        m._free(pointer);
        outputs = [[], []];
      }
    },
  };
}
