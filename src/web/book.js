// The herd book: the herds kept on this device (store.js), the first screen of who is
// due, and the changes recorded at the pen. Every date and window comes from the module
// (tovanel_book), every change to the file from it too (tovanel_edit); this file keeps,
// sorts by the module's day numbers, filters by name and shows.
import { Format, Tr, TrN } from './i18n.js';
import { KeepStorage, OpenStore } from './store.js';

const $ = id => document.getElementById(id);

// The rows of a list drawn at most: more is no list to read on a phone, and the search narrows it.
const kListRows = 300;
// Looked up when shown: the catalog is read after this file is.
const StatusWord = status => ({ overdue: Tr('Overdue'), due: Tr('Due now'), upcoming: Tr('Upcoming'), born: Tr('Born'),
                                past: Tr('Past its window') })[status];

function element(tag, text, className) {
  const e = document.createElement(tag);
  if (text)
    e.textContent = text;
  if (className)
    e.className = className;
  return e;
}

const Days = n => n === 0 ? Tr('today') : n > 0 ? Format(TrN('in %d day', 'in %d days', n), n)
  : Format(TrN('%d day ago', '%d days ago', -n), -n);
const Capital = text => text.charAt(0).toUpperCase() + text.slice(1);

export async function StartBook({ api, settings, readHerd, speciesChanged }) {
  let store;
  try {
    store = await OpenStore();
  } catch (e) {
    $('book-empty').textContent = Format(Tr('This browser keeps nothing on the device here (%s): ' +
                                            'the herd section below still reads a file.'), e.message || e);
    return;
  }
  let herd = null;    // the kept herd shown, as store.js keeps it
  let read = null;    // its rows as the module gave them
  let saveUrl = null;
  const within = $('within'), status = $('status');
  const [keptWithin, keptStatus, moveBefore] = await Promise.all([store.setting('within', 14),
    store.setting('status', ''), store.setting('moveBefore', -1)]);
  within.value = keptWithin;
  status.value = keptStatus;

  const Options = choices => ({ within: Number(within.value), moveBefore, ...choices });
  const Book = (bytes, fileName, choices) => api.book(new Uint8Array(bytes), fileName, Options(choices), settings);

  // The module's messages; of the companion's closing words ("nothing written") only those
  // that stand alone, as the page writes nothing either way.
  function Messages(list, text) {
    const lines = text.split('\n').filter(Boolean);
    const own = lines.filter(line => !line.startsWith('tovanel-cli: '));
    list.replaceChildren(...(own.length ? own : lines).map(line => element('li', line)));
  }

  async function ShowHerdNames() {
    const names = await store.herdNames();
    $('book-herd').replaceChildren(...names.map(name => new Option(name, name, false, name === herd?.name)));
    $('book-kept').hidden = !herd;
    $('book-head').hidden = names.length < 2;
    // For the page's next opening (index.html), before the module is there.
    if (names.length)
      localStorage.setItem('tovanel-kept', '1');
    else
      localStorage.removeItem('tovanel-kept');
    $('book-empty').hidden = !!herd;
  }

  // The herd of that name read anew against today's date and shown; false when it no longer reads.
  async function Open(name) {
    herd = name ? await store.herd(name) : null;
    read = null;
    if (herd) {
      read = Book(herd.bytes, herd.fileName, herd.choices);
      Messages($('book-messages'), read.ok ? '' : read.messages);
      if (!read.ok)
        read = null;
    }
    await ShowHerdNames();
    Show();
    return !!read;
  }

  function Show() {
    if (saveUrl)
      URL.revokeObjectURL(saveUrl);
    saveUrl = null;
    if (!herd)
      return;
    $('book-changed').hidden = !herd.changed;
    $('add-breeding').disabled = $('show-chart').disabled = !read; // a herd that no longer reads takes no change
    if (!read)
      $('book-chart').hidden = true;
    $('undo').hidden = !herd.before;
    if (herd.before)
      $('undo').textContent = Format(Tr('Undo: %s'), herd.before.what);
    saveUrl = URL.createObjectURL(new Blob([herd.bytes], { type: 'text/csv' }));
    Object.assign($('save-csv'), { href: saveUrl, download: herd.fileName });
    for (const id of ['book-date-order', 'book-encoding', 'book-columns'])
      $(id).value = herd.choices[{ 'book-date-order': 'dateOrder', 'book-encoding': 'encoding',
                                   'book-columns': 'columns' }[id]];
    ShowLists();
  }

  // The rows of the status chosen and of the name or tag searched, with their index in the module's.
  function Wanted() {
    const wanted = $('search').value.trim().toLocaleLowerCase();
    return (read?.rows || []).map((r, i) => [r, i]).filter(([r]) => (!status.value || r.status === status.value) &&
      (!wanted || r.animal.toLocaleLowerCase().includes(wanted) || r.tag.toLocaleLowerCase().includes(wanted)));
  }

  // The three lists of the agenda's tasks (the module's, on today and the days ahead): the
  // overdue, the windows open or opening, the checks; filtered by the search as it is typed.
  function ShowLists() {
    const lists = { overdue: [], soon: [], checks: [] };
    const wanted = $('search').value.trim() || status.value;
    const rows = Wanted().map(([r]) => r);
    for (const r of rows)
      for (const t of r.tasks)
        lists[t.kind === 'overdue' ? 'overdue' : t.kind.startsWith('due_') ? 'soon' : 'checks'].push([r, t]);
    const byWindow = ([a], [b]) => a.earliestDay - b.earliestDay || a.line - b.line;
    lists.overdue.sort(byWindow);
    lists.soon.sort(byWindow);
    lists.checks.sort(([ra, a], [rb, b]) => a.days - b.days || ra.line - rb.line); // a row's own in their order
    const n = Number(within.value);
    $('soon-title').textContent = Format(TrN('Due in the next %d day', 'Due in the next %d days', n), n);
    Fill('overdue', lists.overdue.map(Item),
         wanted ? Tr('None overdue of that name, tag or status.') : Tr('None overdue.'));
    Fill('soon', lists.soon.map(Item), wanted ? Tr('None due of that name, tag or status.') : Tr('None due in these days.'));
    Fill('checks', lists.checks.map(Item), Tr('No check in these days.'));
    $('book-note').textContent = read
      ? Format(TrN('%s: %d row, as of today.', '%s: %d rows, as of today.', read.rows.length), herd.name,
               read.rows.length)
      : Format(Tr('%s no longer reads: see the messages below.'), herd.name);
    if (read && !$('book-chart').hidden)
      ChartView();
  }

  function Fill(id, items, none) {
    const shown = items.slice(0, kListRows);
    if (items.length > kListRows)
      shown.push(element('li', Format(TrN('%d more: find it by name or tag.', '%d more: find them by name or tag.',
                                          items.length - kListRows), items.length - kListRows), 'empty'));
    $(id).replaceChildren(...(shown.length ? shown : [element('li', none, 'empty')]));
  }

  function Who(r) {
    const name = r.animal || r.tag || Format(Tr('line %d'), r.line);
    return r.tag && r.tag !== r.animal && r.animal ? `${r.animal} (${r.tag})` : name;
  }

  // Who, the species and the status (or the check) on the first line; the task below; a tap
  // on the row corrects it; the button beside a window records the birth.
  function Item([r, t]) {
    const check = !['overdue', 'due_now', 'due_from'].includes(t.kind);
    const li = element('li', '', check ? 'status-check' : `status-${r.status}`);
    Object.assign(li.dataset, { task: t.kind, date: t.date });
    const who = element('button', '', 'who');
    who.type = 'button';
    // The overdue task's details begin with the status in words: said once, as the word.
    const overdue = t.kind === 'overdue';
    const what = check ? Capital(t.words) : StatusWord(r.status);
    // TRANSLATORS: a date, how far it is from today, and what is to be done then.
    const when = check ? Format(Tr('%s, %s: %s'), t.date, Days(t.days), t.details)
      : t.kind === 'due_from' ? Format(Tr('%s, %s'), t.details, Days(t.days)) : Capital(t.details);
    who.append(element('strong', Who(r)), ` · ${r.speciesShown}`,
               ...overdue ? [] : [' · ', element('span', what, 'word')], element('span', when, overdue ? 'when word' : 'when'));
    who.setAttribute('aria-label', Format(Tr('%s, %s, %s. Correct this row'), Who(r), r.speciesShown,
                                          overdue ? when : Format(Tr('%s: %s'), what, when)));
    who.addEventListener('click', () => EditRow(r));
    li.append(who);
    if (check) {
      li.style.gridTemplateColumns = '1fr';
    } else {
      const born = element('button', Tr('Born'));
      born.type = 'button';
      born.setAttribute('aria-label', Format(Tr('Born: record the birth of %s'), Who(r)));
      born.addEventListener('click', () => MarkBirth(r));
      li.append(born);
    }
    return li;
  }

  // ---- The chart ----

  // The rows shown, by their earliest dates, each with its name, status and window in a column
  // that stays in view while the days scroll sideways under the month names; the axis, today
  // from the module, in CSS pixels; the bars are the printed chart's, over the same days.
  function ChartView() {
    const { width, axis, today } = read.chart;
    const scale = width / read.print.width;
    const strip = $('book-chart-strip');
    const px = x => `${x}px`;
    const days = (tag, marks) => {
      const cell = element(tag, '', 'days');
      cell.style.width = cell.style.minWidth = px(width);
      if (today >= 0)
        cell.append(Object.assign(element('span', '', 'today'), { style: `left: ${px(today)}` }));
      cell.append(...marks);
      return cell;
    };
    const head = element('tr');
    const corner = element('th', Tr('Animal'), 'name');
    corner.scope = 'col';
    // Each name over the days up to the next of its kind, its text held at the left of the days
    // in view while any of them is: the month scrolled halfway under the names is still named.
    const names = axis.map((a, k) => {
      const next = axis.slice(k + 1).find(b => b.year === a.year)?.x ?? width;
      const span = element('span', '', a.year ? 'month year' : 'month');
      span.style.cssText = `left: ${px(a.x)}; width: ${px(next - a.x)}`;
      span.append(element('span', a.text));
      return span;
    });
    head.append(corner, days('th', names));
    const rows = Wanted().sort(([a], [b]) => a.earliestDay - b.earliestDay || a.line - b.line);
    const body = element('tbody');
    for (const [r, i] of rows.slice(0, kListRows)) {
      const name = element('th', '', 'name');
      name.scope = 'row';
      const status = r.status === 'born' ? Format(Tr('Born %s'), r.born) : StatusWord(r.status);
      const window = r.earliest === r.latest ? r.earliest : Format(Tr('%s to %s'), r.earliest, r.latest);
      name.append(element('strong', Who(r)), element('span', `${status} · ${window}`, 'when'));
      const [from, to] = read.print.bars[i].map(x => x * scale);
      const bar = element('span', '', `bar ${r.status}`);
      bar.style.cssText = `left: ${px(from)}; width: ${px(to - from)}`;
      const tr = element('tr');
      tr.append(name, days('td', [bar]));
      body.append(tr);
    }
    const table = element('table');
    table.append(element('thead'), body);
    table.tHead.append(head);
    strip.replaceChildren(table);
    $('book-chart-title').textContent = rows.length > kListRows
      ? Format(Tr('Due windows of %s, as of %s: the first %d of %d rows; find the others by name or tag.'),
               herd.name, read.todayText, kListRows, rows.length)
      : Format(TrN('Due windows of %s, as of %s: %d row.', 'Due windows of %s, as of %s: %d rows.', rows.length),
               herd.name, read.todayText, rows.length);
    const legend = $('book-chart-legend');
    legend.replaceChildren(Tr('Bars from the earliest to the latest day; the line is today:'));
    for (const s of ['overdue', 'due', 'upcoming', 'born', 'past'])
      legend.append(' ', element('span', '', `bar ${s}`), StatusWord(s));
  }
  $('show-chart').addEventListener('click', () => {
    const open = $('book-chart').hidden;
    $('book-chart').hidden = !open;
    $('show-chart').setAttribute('aria-expanded', String(open));
    if (!open || !read)
      return;
    ChartView();
    // Today a third of the way into the days in view.
    const strip = $('book-chart-strip');
    const name = strip.querySelector('.name').offsetWidth;
    strip.scrollLeft = Math.max(0, read.chart.today - (strip.clientWidth - name) / 3);
    $('book-chart').scrollIntoView();
  });

  // ---- Print ----

  // The whole herd by its earliest dates, as the chart orders it, with the chart's axis and
  // bars from the module; positions are shares of the units it laid them out in.
  function PrintView() {
    const { width, axis, today, bars } = read.print;
    const at = x => `${(100 * x / width).toFixed(3)}%`;
    const days = (tag, marks) => {
      const cell = element(tag, '', 'days');
      if (today >= 0)
        cell.append(Object.assign(element('span', '', 'today'), { style: `left: ${at(today)}` }));
      cell.append(...marks);
      return cell;
    };
    const bar = (status, from, to) => {
      const b = element('span', '', `bar ${status}`);
      if (from !== undefined)
        b.style.cssText = `left: ${at(from)}; width: ${at(to - from)}`;
      return b;
    };
    const table = element('table');
    const head = element('thead');
    const title = element('th', Format(Tr('Due windows of %s, as of %s'), herd.name, read.todayText), 'title');
    title.colSpan = 5;
    const legend = element('th', Tr('Bars from the earliest to the latest day; the line is today:'), 'legend');
    legend.colSpan = 5;
    for (const status of ['overdue', 'due', 'upcoming', 'born', 'past'])
      legend.append(bar(status), StatusWord(status));
    const names = element('tr');
    names.append(element('th', Tr('Animal')), element('th', Tr('Species')), element('th', Tr('Window')),
                 element('th', Tr('Status')),
                   days('th', axis.map(a => Object.assign(element('span', a.text, a.year ? 'month year' : 'month'),
                                                          { style: `left: ${at(a.x)}` }))));
    head.append(element('tr'), element('tr'), names);
    head.children[0].append(title);
    head.children[1].append(legend);
    const body = element('tbody');
    const order = read.rows.map((r, i) => i).sort((a, b) => read.rows[a].earliestDay - read.rows[b].earliestDay ||
                                                           read.rows[a].line - read.rows[b].line);
    for (const i of order) {
      const r = read.rows[i];
      const tr = element('tr');
      tr.append(element('td', Who(r)), element('td', r.speciesShown),
                element('td', r.earliest === r.latest ? r.earliest : Format(Tr('%s to %s'), r.earliest, r.latest)),
                element('td', r.status === 'born' ? Format(Tr('Born %s'), r.born) : StatusWord(r.status)),
                days('td', [bar(r.status, ...bars[i])]));
      body.append(tr);
    }
    const columns = element('colgroup');
    for (const width of ['22%', '14%', '17%', '12%', '35%'])
      columns.append(Object.assign(element('col'), { style: `width: ${width}` }));
    table.append(columns, head, body);
    $('print-view').replaceChildren(table);
  }
  // Built whenever the page is printed, from the button or the browser's own menu.
  addEventListener('beforeprint', () => read && PrintView());
  $('print').addEventListener('click', () => print());

  // ---- Changes ----

  const dialog = $('edit');
  let editing = null; // { row, mode: 'birth', 'row' or 'new' }

  function OpenDialog(mode, row) {
    editing = { row, mode };
    $('edit-title').textContent = { birth: Tr('Birth'), row: Tr('Correct the row'), new: Tr('Record a breeding') }[mode];
    $('edit-who').textContent = row ? Format(Tr('%s · %s · bred %s'), Who(row), row.speciesShown, row.bred) : '';
    $('edit-who').hidden = !row;
    $('edit-breeding').hidden = mode === 'birth';
    $('edit-birth').hidden = mode === 'new';
    $('edit-remove').hidden = mode !== 'row';
    $('edit-save').textContent = { birth: Tr('Record the birth'), row: Tr('Save the row'),
                                   new: Tr('Record the breeding') }[mode];
    $('edit-animal').value = row?.animal || row?.tag || '';
    $('edit-species').value = row?.species || '';
    $('edit-bred').value = row?.bredIso || '';
    $('edit-until').value = row?.untilIso || '';
    $('edit-born').value = mode === 'birth' ? read.today : row?.bornIso || '';
    for (const id of ['edit-bred', 'edit-until', 'edit-born'])
      $(id).max = read.today;
    $('edit-messages').replaceChildren();
    dialog.showModal();
    (mode === 'birth' ? $('edit-save') : $('edit-animal')).focus();
  }
  const MarkBirth = row => OpenDialog('birth', row);
  const EditRow = row => OpenDialog('row', row);
  $('add-breeding').addEventListener('click', () => OpenDialog('new', null));
  $('edit-cancel').addEventListener('click', () => dialog.close());

  // The herd's file changed by the module, read again, and kept with the state before;
  // refused, with the module's messages, when either the change or the reading fails.
  async function Change(change, what, messages) {
    const edited = api.edit(new Uint8Array(herd.bytes), herd.fileName, change, herd.choices, settings);
    if (!edited.result.ok) {
      Messages(messages, edited.result.messages);
      return false;
    }
    // The text comes back as UTF-8, whatever it was.
    const choices = { ...herd.choices, encoding: '' };
    const again = Book(edited.bytes, herd.fileName, choices);
    if (!again.ok) {
      Messages(messages, again.messages);
      return false;
    }
    const before = { bytes: herd.bytes, changed: herd.changed, choices: herd.choices, what };
    const next = { ...herd, bytes: edited.bytes.buffer, choices, changed: true, before };
    await store.putHerd(next);
    herd = next;
    read = again;
    Show();
    return true;
  }

  $('edit-form').addEventListener('submit', async event => {
    event.preventDefault();
    const { row, mode } = editing;
    const values = {};
    if (mode !== 'new')
      values.born = $('edit-born').value;
    if (mode !== 'birth')
      Object.assign(values, { animal: $('edit-animal').value.trim(), species: $('edit-species').value.trim(),
                              bred: $('edit-bred').value, bred_until: $('edit-until').value });
    if (mode !== 'birth' && (!values.species || !values.bred)) {
      Messages($('edit-messages'), Tr('A breeding needs its species or breed and the day it was bred.'));
      return;
    }
    if (mode === 'birth' && !values.born) {
      Messages($('edit-messages'), Tr('Choose the day of the birth.'));
      return;
    }
    const what = mode === 'birth' ? Format(Tr('birth of %s'), Who(row))
      : mode === 'new' ? Format(Tr('breeding of %s'), values.animal || values.species)
      : Format(Tr('correction of %s'), Who(row));
    if (await Change({ line: row ? row.line : 0, values }, what, $('edit-messages')))
      dialog.close();
  });
  $('edit-remove').addEventListener('click', async () => {
    const { row } = editing;
    if (await Change({ line: row.line, remove: true }, Format(Tr('removal of %s'), Who(row)), $('edit-messages')))
      dialog.close();
  });

  $('undo').addEventListener('click', async () => {
    const { bytes, changed, choices } = herd.before;
    const next = { ...herd, bytes, changed, choices, before: null };
    await store.putHerd(next);
    await Open(next.name);
  });

  $('save-csv').addEventListener('click', async () => {
    // The download has started from the link; the spreadsheet's file is now the kept one.
    const next = { ...herd, changed: false };
    await store.putHerd(next);
    herd = next;
    $('book-changed').hidden = true;
  });

  // ---- The farm's species table ----

  // The table the module reads every herd and breeding with, kept as its text.
  let tableUrl = null;
  function ShowTable(text, note) {
    $('farm-table-text').value = text;
    $('farm-table-note').textContent = note;
    if (tableUrl)
      URL.revokeObjectURL(tableUrl);
    tableUrl = URL.createObjectURL(new Blob([text], { type: 'text/csv' }));
    $('farm-table-save').href = tableUrl;
  }
  const TableNote = text => text.trim() ? Tr('This table is kept on this device and read with every herd.')
    : Tr('No table of the farm: the built-in species and breeds alone.');
  const keptTable = await store.setting('speciesTable', '');
  if (keptTable) {
    const taken = api.table(keptTable);
    Messages($('farm-table-messages'), taken.ok ? '' : taken.messages);
    if (taken.ok)
      speciesChanged();
  }
  ShowTable(keptTable, TableNote(keptTable));
  $('farm-table-keep').addEventListener('click', async () => {
    const text = $('farm-table-text').value;
    const taken = api.table(text);
    Messages($('farm-table-messages'), taken.ok ? '' : taken.messages);
    if (!taken.ok) {
      $('farm-table-note').textContent = Tr('Not kept: the table before stays, as the messages say.');
      return;
    }
    await store.setSetting('speciesTable', text);
    ShowTable(text, TableNote(text));
    speciesChanged();
    if (herd)
      await Open(herd.name);
  });

  // ---- Herds ----

  function Ask(text, choices) {
    $('ask-text').textContent = text;
    $('ask-choices').replaceChildren(...choices.map(([value, label]) => {
      const b = element('button', label, value === 'cancel' ? 'quiet' : '');
      b.value = value;
      return b;
    }));
    $('ask').showModal();
    return new Promise(resolve => $('ask').addEventListener('close', () => resolve($('ask').returnValue),
                                                            { once: true }));
  }

  async function Keep(file) {
    const bytes = await file.arrayBuffer();
    const choices = { dateOrder: $('book-date-order').value, encoding: $('book-encoding').value,
                      columns: $('book-columns').value };
    const first = Book(bytes, file.name, choices);
    Messages($('book-messages'), first.ok ? '' : first.messages);
    if (!first.ok) {
      $('book-options').open = true;
      return;
    }
    const names = await store.herdNames();
    let name = file.name;
    if (names.includes(name)) {
      const answer = await Ask(Format(Tr('A herd named %s is kept on this device already.'), name),
                               [['replace', Tr('Replace it')], ['both', Tr('Keep both')], ['cancel', Tr('Cancel')]]);
      if (answer === 'both')
        for (let k = 2; names.includes(name); ++k)
          name = `${file.name} (${k})`;
      else if (answer !== 'replace')
        return;
    }
    await store.putHerd({ name, fileName: file.name, bytes, choices, changed: false, before: null });
    await store.setSetting('current', name);
    await Open(name);
    KeepStorage();
  }

  $('book-file').addEventListener('change', event => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file)
      Keep(file);
  });
  // A kept herd's choices changed: read again with them, and kept when it reads.
  for (const id of ['book-date-order', 'book-encoding', 'book-columns'])
    $(id).addEventListener('change', async () => {
      if (!herd)
        return;
      const choices = { dateOrder: $('book-date-order').value, encoding: $('book-encoding').value,
                        columns: $('book-columns').value };
      const again = Book(herd.bytes, herd.fileName, choices);
      Messages($('book-messages'), again.ok ? '' : again.messages);
      if (again.ok) {
        herd = { ...herd, choices };
        await store.putHerd(herd);
        read = again;
        Show();
      }
    });
  $('book-herd').addEventListener('change', async () => {
    await store.setSetting('current', $('book-herd').value);
    await Open($('book-herd').value);
  });
  $('forget').addEventListener('click', async () => {
    const answer = await Ask(Format(Tr('Forget %s on this device? Its changes not saved as CSV are lost.'), herd.name),
                             [['forget', Tr('Forget it')], ['cancel', Tr('Cancel')]]);
    if (answer !== 'forget')
      return;
    await store.forgetHerd(herd.name);
    const [next] = await store.herdNames();
    await store.setSetting('current', next ?? null);
    await Open(next);
  });
  $('search').addEventListener('input', ShowLists);
  status.addEventListener('change', async () => {
    await store.setSetting('status', status.value);
    ShowLists();
  });
  within.addEventListener('change', async () => {
    if (!within.validity.valid || within.value === '')
      return;
    await store.setSetting('within', Number(within.value));
    if (herd)
      await Open(herd.name);
  });
  $('whole-herd').addEventListener('click', () => {
    $('date-order').value = herd.choices.dateOrder;
    $('encoding').value = herd.choices.encoding;
    $('columns').value = herd.choices.columns;
    readHerd(herd.fileName, async () => herd.bytes.slice(0));
    $('herd-title').scrollIntoView();
  });

  await Open(await store.setting('current', null) ?? (await store.herdNames())[0]);
  // Taken from here on: a file chosen before would have gone unread.
  $('book-file').disabled = false;
  $('book').classList.add('shown');
  performance.mark('book-shown'); // bench/web_book.mjs
}
