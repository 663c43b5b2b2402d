// The page: the calculator answers on every keystroke from the module on this
// thread; a herd goes to the worker (herd-worker.js). What is shown comes
// from the module as it is; this file only puts it on the page.
import { Load, LocaleSettings } from './api.js';

const $ = id => document.getElementById(id);
const settings = LocaleSettings();
const api = await Load();

// ---- The calculator ----

const species = $('species'), bred = $('bred'), until = $('until'), dueResult = $('due-result');
// The table's names, then the farm words with the rows they stand for.
const known = api.species();
$('species-list').append(...known.names.map(name => new Option(name)),
  ...known.words.map(({ word, rows }) => {
    const option = new Option(word, word);
    option.label = rows.length > 2 ? `${rows.length} breeds: ${rows.join(', ')}` : rows.join(' or ');
    return option;
  }));

const days = n => n === 0 ? 'today' : n > 0 ? `in ${n} ${n === 1 ? 'day' : 'days'}`
  : `${-n} ${n === -1 ? 'day' : 'days'} ago`;
const labels = { species: 'Species', bred: 'Bred on', until: 'End of pasture' };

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
    dueResult.replaceChildren(element('p', 'Choose a species and a breeding date.', 'note'));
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
    row('Species', answer.species);
    row('Earliest', `${answer.earliest}, ${days(answer.daysToEarliest)}`);
    row('Latest', `${answer.latest}, ${days(answer.daysToLatest)}`);
    row('Status', answer.status, `status-${answer.status}`);
    dueResult.replaceChildren(dl, element('p', answer.text, 'line'));
  }
  performance.measure('due', { start });
}

for (const field of [species, bred, until])
  field.addEventListener('input', ShowDue);
$('due-form').addEventListener('submit', event => event.preventDefault()); // Enter answers as typing does
ShowDue();

// ---- The herd ----

const worker = new Worker(new URL('herd-worker.js', import.meta.url), { type: 'module' });
const progress = $('herd-progress'), herdStatus = $('herd-status'), messages = $('herd-messages');
let shown = null, count = 0, ascending = true, urls = [];
// A chart of more rows than this is offered for download, not drawn in the page.
const kDrawnRows = 2000;

function ReadHerd(bytes, name) {
  messages.replaceChildren();
  // The field's own constraints (min, max, step) are those of --remind.
  if (!$('remind').validity.valid) {
    herdStatus.textContent = 'Calendar reminder: a whole number of days from 0 to 3650, or empty for none.';
    return;
  }
  progress.hidden = false;
  progress.value = 0;
  herdStatus.textContent = `Reading ${name} …`;
  const remind = $('remind').value === '' ? -1 : Number($('remind').value);
  const options = { today: $('herd-today').value, skipBad: $('skip-bad').checked, remind,
                    dateOrder: $('date-order').value, encoding: $('encoding').value, columns: $('columns').value };
  worker.postMessage({ bytes, name, options, settings }, [bytes]);
}

function Download(id, blocks, name, type) {
  const url = URL.createObjectURL(new Blob(blocks, { type }));
  urls.push(url);
  Object.assign($(id), { href: url, download: name });
}

const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;

function ShowTable() {
  const body = document.createElement('tbody');
  const rows = ascending ? shown.first : shown.last;
  for (const r of rows) {
    const tr = document.createElement('tr');
    tr.append(element('td', r.line, 'num'), element('td', r.animal), element('td', r.species),
              element('td', r.until ? `${r.bred} to ${r.until}` : r.bred), element('td', r.earliest),
              element('td', r.latest),
              element('td', r.daysToEarliest === r.daysToLatest ? `${r.daysToEarliest}`
                                                                : `${r.daysToEarliest} to ${r.daysToLatest}`, 'num'),
              element('td', r.status, `status-${r.status}`));
    body.append(tr);
  }
  $('herd-table').querySelector('tbody').replaceWith(body);
  $('sort-earliest').setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
  $('sort-arrow').textContent = ascending ? '▲' : '▼';
  $('table-caption').textContent = count > rows.length
    ? `Due windows: the first ${rows.length} of ${count} rows (the CSV download has them all)`
    : `Due windows: ${plural(count, 'row', 'rows')}`;
}

worker.onmessage = ({ data }) => {
  if (data.progress !== undefined) {
    progress.value = data.progress;
    return;
  }
  progress.hidden = true;
  for (const line of data.messages.split('\n').filter(Boolean))
    messages.append(element('li', line));
  urls.forEach(URL.revokeObjectURL);
  urls = [];
  $('herd-downloads').hidden = $('herd-table').hidden = !data.ok;
  $('herd-chart').hidden = true;
  if (!data.ok) {
    herdStatus.textContent = 'Nothing written: see the messages below.';
    return;
  }
  count = data.count;
  shown = data;
  ascending = true;
  const files = count <= data.fileRows;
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
    $('chart').alt = `Chart of the due windows of ${plural(count, 'row', 'rows')}`;
  }
  ShowTable();
  herdStatus.textContent = `${plural(count, 'row', 'rows')} read` +
    (messages.childElementCount ? `, with ${plural(messages.childElementCount, 'message', 'messages')} below.` : '.') +
    (!files ? ` The chart and the calendar are made for herds of up to ${data.fileRows} rows; ` +
              'tovanel-cli herd --chart and --ics make them for larger ones.'
            : count > kDrawnRows ? ' The chart of so many rows is in its download.' : '');
};

$('sort').addEventListener('click', () => {
  ascending = !ascending;
  ShowTable();
});
$('herd-file').addEventListener('change', async event => {
  const file = event.target.files[0];
  // Emptied, so that choosing the same file again, as it is now on the disk, is read anew.
  event.target.value = '';
  if (file)
    ReadHerd(await file.arrayBuffer(), file.name);
});
$('herd-read').addEventListener('click', () => {
  ReadHerd(new TextEncoder().encode($('herd-text').value).buffer, 'pasted.csv');
});
const drop = $('drop');
drop.addEventListener('dragover', event => {
  event.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', async event => {
  event.preventDefault();
  drop.classList.remove('over');
  const file = event.dataTransfer.files[0];
  if (file)
    ReadHerd(await file.arrayBuffer(), file.name);
});

if ('serviceWorker' in navigator)
  navigator.serviceWorker.register('sw.js');
