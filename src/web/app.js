// The page: the calculator answers on every keystroke from the module on this
// thread; a herd goes to the worker (herd-worker.js). What is shown comes
// from the module as it is; this file only puts it on the page.
import { CompileModule, Load, LocaleSettings } from './api.js';
import { StartBook } from './book.js';
import { BrowserLanguage, Format, kLanguages, TranslatePage, Tr, TrC, TrN, UseLanguage } from './i18n.js';
import { OpenStore } from './store.js';

const $ = id => document.getElementById(id);
const settings = LocaleSettings();

// ---- The language: the one chosen on this device, else the browser's ----

const store = await OpenStore().catch(() => null); // private windows may have no store: the browser's language
const chosen = await store?.setting('language', '').catch(() => '') || '';
settings.messages = chosen in kLanguages ? chosen : BrowserLanguage();
// A catalog that cannot be fetched (offline before it was ever cached) leaves the page in English.
await UseLanguage(settings.messages).catch(() => { settings.messages = 'en'; });
TranslatePage();
$('language').replaceChildren(...Object.entries(kLanguages).map(([key, name]) => {
  const option = new Option(name, key, false, key === settings.messages);
  option.lang = key.replace('_', '-');
  return option;
}));
// Read anew in the chosen language: every text the page has shown, the module's too.
$('language').addEventListener('change', async event => {
  await store?.setSetting('language', event.target.value).catch(() => {});
  location.reload();
});

const compiled = await CompileModule();
const api = await Load({}, undefined, compiled);

// ---- The calculator ----

const species = $('species'), bred = $('bred'), until = $('until'), dueResult = $('due-result');
// The table's names, then the farm words with the rows they stand for; again when the farm's table changes.
function ShowSpecies() {
  const known = api.species();
  $('species-list').replaceChildren(...known.names.map(name => new Option(name)),
    ...known.words.map(({ word, rows }) => {
      const option = new Option(word, word);
      option.label = rows.length > 2 ? `${rows.length} breeds: ${rows.join(', ')}` : rows.join(' or ');
      return option;
    }));
}
ShowSpecies();

const days = n => n === 0 ? Tr('today') : n > 0 ? Format(TrN('in %d day', 'in %d days', n), n)
  : Format(TrN('%d day ago', '%d days ago', -n), -n);
const labels = { species: Tr('Species'), bred: Tr('Bred on'), until: Tr('End of pasture') };

function element(tag, text, className) {
  const e = document.createElement(tag);
  e.textContent = text;
  if (className)
    e.className = className;
  return e;
}

function ShowDue() {
  const start = performance.now();
  if (!species.value.trim() || !bred.value) {
    dueResult.replaceChildren(element('p', Tr('Choose a species and a breeding date.'), 'note'));
    return;
  }
  const answer = api.due(species.value, bred.value, until.value, '', settings);
  if (answer.errors) {
    const list = element('ul', '', 'error');
    for (const e of answer.errors)
      list.append(element('li', `${labels[e.column] || e.column}: ${e.message}`));
    dueResult.replaceChildren(list);
  } else {
    const dl = document.createElement('dl');
    const row = (term, value, className) => dl.append(element('dt', term), element('dd', value, className));
    row(Tr('Species'), answer.speciesShown);
    // TRANSLATORS: a date, then how far it is from today: "2026-03-01, in 3 days".
    row(Tr('Earliest'), Format(Tr('%s, %s'), answer.earliest, days(answer.daysToEarliest)));
    row(Tr('Latest'), Format(Tr('%s, %s'), answer.latest, days(answer.daysToLatest)));
    row(Tr('Status'), TrC('status', answer.status), `status-${answer.status}`);
    dueResult.replaceChildren(dl, element('p', answer.text, 'line'));
  }
  performance.measure('due', { start });
}

for (const field of [species, bred, until])
  field.addEventListener('input', ShowDue);
$('due-form').addEventListener('submit', event => event.preventDefault()); // Enter answers as typing does
ShowDue();

// ---- The herd ----

const progress = $('herd-progress'), herdStatus = $('herd-status'), messages = $('herd-messages');
// A chart of more rows than this is offered for download, not drawn in the page.
const kDrawnRows = 2000;

// What went wrong, and what to do.
const kFailures = {
  memory: name => Format(Tr('Not enough memory to read %s; nothing was written. Close other tabs and try again, ' +
                            'or read it with tovanel-cli herd, which reads a herd of any size in little memory.'), name),
  stopped: name => Format(Tr('The herd reader stopped on an error in %s; nothing was written. ' +
                             'Reload the page and try again.'), name),
  start: name => Format(Tr('The herd reader could not start; %s was not read. Reload the page and try again.'), name),
  open: name => Format(Tr('%s could not be opened; nothing was read. Choose it again.'), name),
};

// The worker that reads herds (herd-worker.js), made at once so that its module is ready for the
// first; one that failed, or is still reading a herd no longer asked for, is ended, and the next
// herd is read by a new one. reading: the name of the herd it reads.
let reader = null, reading = null, reads = 0;
let shown = null, count = 0, ascending = true, urls = [];

function EndReader() {
  reader?.terminate();
  reader = reading = null;
}

function NewReader() {
  const worker = reader = new Worker(new URL('herd-worker.js', import.meta.url), { type: 'module' });
  worker.postMessage({ compiled });
  const failed = (failure, detail) => {
    const name = reading;
    EndReader();
    if (name !== null)
      Failed(name, failure, detail);
  };
  worker.onmessage = ({ data }) => {
    if (worker !== reader || reading === null)
      return;
    if (data.progress !== undefined)
      progress.value = data.progress;
    else if (data.failed)
      failed(data.failed, data.detail);
    else
      ShowHerd(data);
  };
  worker.onerror = event => {
    event.preventDefault();
    if (worker === reader)
      failed('start', event.message);
  };
  worker.onmessageerror = () => worker === reader && failed('stopped', 'an unreadable answer');
}
NewReader();

// Takes what the last herd gave off the page.
function Clear() {
  messages.replaceChildren();
  progress.hidden = true;
  herdStatus.className = '';
  $('herd-downloads').hidden = $('herd-table').hidden = $('herd-chart').hidden = true;
  $('chart').removeAttribute('src');
  urls.forEach(URL.revokeObjectURL);
  urls = [];
}

function Failed(name, failure, detail) {
  Clear();
  herdStatus.className = 'error';
  herdStatus.textContent = kFailures[failure](name) + (detail ? ` (${detail})` : '');
}

// read: the herd's bytes, as an ArrayBuffer or its promise; the options are those shown now.
async function ReadHerd(name, read) {
  const asked = ++reads;
  Clear();
  if (reading !== null)
    EndReader();
  // The fields' own constraints (min, max, step) are those of the companion's options.
  if (!$('remind').validity.valid) {
    herdStatus.textContent = Tr('Calendar reminder: a whole number of days from 0 to 3650, or empty for none.');
    return;
  }
  for (const [id, what] of [['herd-within', Tr('Due within: a whole number of days from 0 to 36500, or empty.')],
                            ['check-after', Tr('Pregnancy check: a whole number of days from 1 to 3650, or empty.')],
                            ['dry-days', Tr('Dry off: a whole number of days from 0 to 3650, or empty.')],
                            ['move-before', Tr('Move to the pen: a whole number of days from 0 to 3650, or empty.')]])
    if (!$(id).validity.valid) {
      herdStatus.textContent = what;
      return;
    }
  progress.hidden = false;
  progress.value = 0;
  herdStatus.textContent = Format(Tr('Reading %s …'), name);
  const remind = $('remind').value === '' ? -1 : Number($('remind').value);
  const days = id => $(id).value === '' ? -1 : Number($(id).value);
  const checked = selector => [...document.querySelectorAll(selector)].filter(e => e.checked).map(e => e.value);
  const options = { today: $('herd-today').value, skipBad: $('skip-bad').checked, remind,
                    dateOrder: $('date-order').value, encoding: $('encoding').value, columns: $('columns').value,
                    within: days('herd-within'), statuses: checked('[id^=status-]'), events: checked('[id^=event-]'),
                    checkAfter: days('check-after'), dryDays: days('dry-days'), moveBefore: days('move-before'),
                    includeBorn: $('include-born').checked };
  let bytes;
  try {
    bytes = await read();
  } catch (e) {
    if (asked === reads)
      Failed(name, 'open', e.message);
    return;
  }
  if (asked !== reads)
    return;
  if (!reader)
    NewReader();
  reading = name;
  reader.postMessage({ bytes, name, options, settings, language: settings.messages, table: api.tableText() }, [bytes]);
}

function Download(id, blocks, name, type) {
  const url = URL.createObjectURL(new Blob(blocks, { type }));
  urls.push(url);
  Object.assign($(id), { href: url, download: name });
}


function ShowTable() {
  const body = document.createElement('tbody');
  const rows = ascending ? shown.first : shown.last;
  for (const r of rows) {
    const tr = document.createElement('tr');
    tr.append(element('td', r.line, 'num'), element('td', r.animal), element('td', r.speciesShown),
              element('td', r.until ? Format(Tr('%s to %s'), r.bred, r.until) : r.bred), element('td', r.earliest),
              element('td', r.latest),
              element('td', r.daysToEarliest === r.daysToLatest ? `${r.daysToEarliest}`
                                                                : Format(Tr('%s to %s'), r.daysToEarliest, r.daysToLatest),
                 'num'),
              element('td', TrC('status', r.status), `status-${r.status}`));
    body.append(tr);
  }
  $('herd-table').querySelector('tbody').replaceWith(body);
  $('sort-earliest').setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
  $('sort-arrow').textContent = ascending ? '▲' : '▼';
  $('table-caption').textContent = count > rows.length
    ? Format(TrN('Due windows: the first %d of %d row (the CSV download has them all)',
                 'Due windows: the first %d of %d rows (the CSV download has them all)', count), rows.length, count)
    : Format(TrN('Due windows: %d row', 'Due windows: %d rows', count), count);
}

function ShowHerd(data) {
  reading = null;
  progress.hidden = true;
  for (const line of data.messages.split('\n').filter(Boolean))
    messages.append(element('li', line));
  if (!data.ok) {
    herdStatus.textContent = Tr('Nothing written: see the messages below.');
    return;
  }
  count = data.count;
  shown = data;
  ascending = true;
  const files = count <= data.fileRows;
  $('herd-downloads').hidden = $('herd-table').hidden = false;
  Download('download-csv', data.csv, 'herd-due.csv', 'text/csv');
  for (const id of ['download-svg', 'download-ics']) {
    $(id).hidden = !files;
    $(id).removeAttribute('href');
  }
  if (files) {
    Download('download-svg', data.svg, 'herd-due.svg', 'image/svg+xml');
    Download('download-ics', data.ics, 'herd-due.ics', 'text/calendar');
  }
  if (count <= kDrawnRows) {
    $('herd-chart').hidden = false;
    $('chart').src = $('download-svg').href;
    $('chart').alt = Format(TrN('Chart of the due windows of %d row', 'Chart of the due windows of %d rows', count), count);
  }
  ShowTable();
  const notes = messages.childElementCount;
  herdStatus.textContent = [
    notes ? Format(TrN('%d row read, with %s below.', '%d rows read, with %s below.', count), count,
                   Format(TrN('%d message', '%d messages', notes), notes))
          : Format(TrN('%d row read.', '%d rows read.', count), count),
    !files ? Format(Tr('The chart and the calendar are made for herds of up to %d rows; ' +
                       'tovanel-cli herd --chart and --ics make them for larger ones.'), data.fileRows)
           : count > kDrawnRows ? Tr('The chart of so many rows is in its download.') : ''].filter(Boolean).join(' ');
}

$('sort').addEventListener('click', () => {
  ascending = !ascending;
  ShowTable();
});
$('herd-file').addEventListener('change', event => {
  const file = event.target.files[0];
  // Emptied, so that choosing the same file again, as it is now on the disk, is read anew.
  event.target.value = '';
  if (file)
    ReadHerd(file.name, () => file.arrayBuffer());
});
$('herd-read').addEventListener('click', () => {
  ReadHerd('pasted.csv', () => new TextEncoder().encode($('herd-text').value).buffer);
});
const drop = $('drop');
drop.addEventListener('dragover', event => {
  event.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', event => {
  event.preventDefault();
  drop.classList.remove('over');
  const file = event.dataTransfer.files[0];
  if (file)
    ReadHerd(file.name, () => file.arrayBuffer());
});

// Taken from here on: a file chosen before would have gone unread.
$('herd-file').disabled = false;

StartBook({ api, settings, readHerd: ReadHerd, speciesChanged: () => { ShowSpecies(); ShowDue(); } });

if ('serviceWorker' in navigator)
  navigator.serviceWorker.register('sw.js');
