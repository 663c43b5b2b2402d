// The page: the calculator answers on every keystroke from the module on this
// thread; a herd goes to the worker (herd-worker.js). What is shown comes
// from the module as it is; this file only puts it on the page.
import { Load, LocaleSettings } from './api.js';

const $ = id => document.getElementById(id);
const settings = LocaleSettings();
const api = await Load();

// ---- The calculator ----

const species = $('species'), bred = $('bred'), until = $('until'), dueResult = $('due-result');
for (const name of api.species())
  $('species-list').append(new Option(name));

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
ShowDue();

// ---- The herd ----

const worker = new Worker(new URL('herd-worker.js', import.meta.url), { type: 'module' });
const progress = $('herd-progress'), herdStatus = $('herd-status'), messages = $('herd-messages');
let rows = [], ascending = true, urls = [];
const kShownRows = 500;

function ReadHerd(bytes, name) {
  progress.hidden = false;
  progress.value = 0;
  herdStatus.textContent = `Reading ${name} …`;
  messages.replaceChildren();
  const remind = $('remind').value === '' ? -1 : Number($('remind').value);
  worker.postMessage({ bytes, name, today: $('herd-today').value, skipBad: $('skip-bad').checked, remind, settings },
                     [bytes]);
}

function Download(id, bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  urls.push(url);
  Object.assign($(id), { href: url, download: name });
}

function ShowTable() {
  const sorted = rows.slice().sort((a, b) => ascending ? a.earliestDay - b.earliestDay || a.line - b.line
                                                      : b.earliestDay - a.earliestDay || b.line - a.line);
  const body = document.createElement('tbody');
  for (const r of sorted.slice(0, kShownRows)) {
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
  $('table-caption').textContent = rows.length > kShownRows
    ? `Due windows: the first ${kShownRows} of ${rows.length} rows (the CSV download has them all)`
    : `Due windows: ${rows.length} ${rows.length === 1 ? 'row' : 'rows'}`;
}

worker.onmessage = ({ data }) => {
  if (data.progress !== undefined) {
    progress.value = data.progress;
    return;
  }
  progress.hidden = true;
  const { result, csv, svg, ics } = data;
  for (const line of result.messages.split('\n').filter(Boolean))
    messages.append(element('li', line));
  urls.forEach(URL.revokeObjectURL);
  urls = [];
  rows = result.ok ? result.rows : [];
  $('herd-downloads').hidden = $('herd-chart').hidden = $('herd-table').hidden = !result.ok;
  if (!result.ok) {
    herdStatus.textContent = 'Nothing written: see the messages below.';
    return;
  }
  Download('download-csv', csv, 'herd-due.csv', 'text/csv');
  Download('download-svg', svg, 'herd-due.svg', 'image/svg+xml');
  Download('download-ics', ics, 'herd-due.ics', 'text/calendar');
  $('chart').src = $('download-svg').href;
  $('chart').alt = `Chart of the due windows of ${rows.length} ${rows.length === 1 ? 'row' : 'rows'}`;
  ShowTable();
  herdStatus.textContent = `${rows.length} ${rows.length === 1 ? 'row' : 'rows'} read` +
    (messages.childElementCount ? `, with ${messages.childElementCount} messages below.` : '.');
};

$('sort').addEventListener('click', () => {
  ascending = !ascending;
  ShowTable();
});
$('herd-file').addEventListener('change', async event => {
  const file = event.target.files[0];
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
