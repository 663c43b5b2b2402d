// A herd file opened (or dropped) in the page gives the companion's files: the CSV and the
// chart byte for byte, the calendar's events field by field as ical.js reads
// them, the same messages for bad rows, with the same choices of rows and checks; the table sorts by the earliest date;
// a file opened again is read as it is now; the chart and the calendar are made
// up to 10 000 rows; 10^6 rows are read in the worker with a progress bar while
// the page answers, the table showing the first 500 either way round.
// Usage: node herd_test.mjs SITE TOVANEL_CLI WORK_DIR
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import ICAL from 'ical.js';
import { Browser, Companion, Random, Serve, work } from './browser.mjs';

const example = readFileSync(process.argv[5]).toString();
// The farm's herd as LibreOffice saves it, day-first (tests/cli/farm_herd).
const farmHerd = readFileSync(join(dirname(process.argv[5]), '..', 'tests', 'cli', 'farm_herd', 'herd-uk.csv'));

const kFiles = [
  { name: 'example-herd.csv', bytes: example, today: '2026-02-20', remind: 14 },
  { name: 'ewes.csv', today: '2025-12-01', remind: 0, drop: true,
    bytes: '\uFEFFanimal;species;bred;bred_until;notes\r\n"Bärbel; die Erste";sheep;2025-09-20;2025-10-05;"a, b"\r\n' +
           ';Cat;09/01/2025;;\r\n  Nora  ;Holst;2025-01-15;;\r\n' },
  { name: 'tags.csv', today: '2025-12-01', remind: 7,
    bytes: 'id,animal,species,bred\nDE-01,Bessie,Holstein Cattle,2025-05-12\n,,Sheep,2025-09-20\n,,Sheep,2025-09-20\n' +
           'DE-02,Bessie,Holstein Cattle,2025-05-12\n' },
  { name: 'day-first.csv', today: '2025-12-01', remind: -1, dateOrder: 'dmy',
    bytes: 'species;bred;bred_until\nSheep;20.09.2025;05.10.2025\nGoat;01.02.25;\n' },
  { name: 'day-first-unsaid.csv', today: '2025-12-01', remind: -1, skipBad: true,
    bytes: 'species,bred\nSheep,09/01/2025\nSheep,20/09/2025\n' },
  { name: 'windows.csv', today: '2025-12-01', remind: -1, encoding: 'cp1252',
    bytes: Buffer.from('animal;species;bred\r\nJ\xfcrgen \x80;Pig;01.09.2025\r\nZo\xeb;Goat;2025-09-01\r\n', 'latin1') },
  { name: 'windows-unsaid.csv', today: '2025-12-01', remind: -1,
    bytes: Buffer.from('animal;species;bred\r\nJ\xfcrgen;Pig;2025-09-01\r\n', 'latin1') },
  { name: 'windows-undefined.csv', today: '2025-12-01', remind: -1, encoding: 'cp1252', skipBad: true,
    bytes: Buffer.from('animal,species,bred\nA\x81,Pig,2025-09-01\nB,Pig,2025-09-02\n', 'latin1') },
  { name: 'latin.csv', today: '2025-12-01', remind: -1, encoding: 'latin1',
    bytes: Buffer.from('animal,species,bred\n\xc5sa \x9f,Sheep,2025-09-01\n', 'latin1') },
  { name: 'unicode.txt', today: '2025-12-01', remind: 3,
    bytes: Buffer.concat([Buffer.from([0xFF, 0xFE]),
                          Buffer.from('Name\tBreed\tServed\nB\u00e4rbel \ud83d\udc11\tSheep\t2025-09-20\n', 'utf16le')]) },
  { name: 'utf16le.csv', today: '2025-12-01', remind: 3, encoding: 'UTF-16LE',
    bytes: Buffer.from('animal;species;bred\r\nB\u00e4rbel \ud83d\udc11;Sheep;2025-09-20\r\n\u00c5sa;Goat;2025-09-01\r\n',
                       'utf16le') },
  { name: 'utf16be.csv', today: '2025-12-01', remind: -1, encoding: 'UTF-16BE',
    bytes: Buffer.from('animal,species,bred\nZo\u00eb \u20ac,Pig,2025-09-01\n', 'utf16le').swap16() },
  // A pair of surrogates cut by the end of the first block the decoder is given (64 KiB).
  { name: 'utf16be-long.csv', today: '2025-12-01', remind: -1, encoding: 'UTF-16BE',
    bytes: (() => {
      let text = 'animal,species,bred,notes\n';
      for (let i = 0; text.length < 32000; ++i)
        text += `A${i},Sheep,2025-09-01,${'n'.repeat(200)}\n`;
      text += `${'x'.repeat(32767 - text.length)}\ud83d\udc11,Goat,2025-09-02,\n`;
      for (let i = 0; i < 100; ++i)
        text += `\ud83d\udc0f${i},Goat,2025-09-03,${'\u00e9'.repeat(200)}\n`;
      return Buffer.from(text, 'utf16le').swap16();
    })() },
  { name: 'utf16le-lone.csv', today: '2025-12-01', remind: -1, encoding: 'UTF-16LE',
    bytes: Buffer.from('animal,species,bred\nA,Pig,2025-09-01\nB\udc11,Pig,2025-09-01\n', 'utf16le') },
  { name: 'utf16le-odd.csv', today: '2025-12-01', remind: -1, encoding: 'UTF-16LE', skipBad: true,
    bytes: Buffer.concat([Buffer.from('animal,species,bred\nA,Pig,2025-09-01\n', 'utf16le'), Buffer.from([0x41])]) },
  { name: 'belegt.csv', today: '2025-12-01', remind: -1, columns: 'bred=Belegt\nspecies = Tierart',
    bytes: 'Tier,Tierart,Belegt\nLiesel,Schaf,2025-09-01\nErna,Sheep,2025-09-02\n', skipBad: true },
  { name: 'bad.csv', today: '2025-12-01', remind: -1,
    bytes: 'species,bred\nSheep,2025-02-30\ncow,2025-01-01\nHorse,2025-01-01\nSheep,2025-01-01,x\nPig,2025-03-01\n' },
  { name: 'bad-skipped.csv', today: '2025-12-01', remind: -1, skipBad: true,
    bytes: 'species,bred\nSheep,2025-02-30\nPig,2025-03-01\nGoat,2025-04-01\n' },
  { name: 'no-header.csv', today: '2025-12-01', remind: -1, bytes: 'animal,bred\nA,2025-01-01\n' },
  // The companion's choices of rows and checks: the checks as columns and events (an alarm on the
  // windows' alone), the born rows' events asked for, the rows left out still counted in the UIDs.
  { name: 'checks.csv', today: '2025-12-01', remind: 7,
    run: { events: ['heat', 'check', 'dryoff', 'move'], moveBefore: 14, dryDays: 50, checkAfter: 40, includeBorn: true },
    bytes: 'id,animal,species,bred,born\nDE-01,Bessie,Holstein Cattle,2025-05-12,\n' +
           'DE-02,Daisy,Jersey,2025-02-20,2025-11-28\n,Nora,Sheep,2025-09-28,\n,Tom,Cat,2025-11-20,\n' },
  { name: 'filtered.csv', bytes: example, today: '2026-02-20', remind: 14,
    run: { within: 30, statuses: ['due', 'upcoming'], events: ['heat', 'check'] } },
  { name: 'move-unsaid.csv', today: '2025-12-01', remind: -1, run: { events: ['move'] },
    bytes: 'species,bred\nPig,2025-09-01\n' },
  { name: 'herd-uk.csv', today: '2026-03-01', remind: 14, dateOrder: 'dmy', bytes: farmHerd },
  { name: 'herd-uk-unsaid.csv', today: '2026-03-01', remind: -1, bytes: farmHerd },
  { name: 'faults.csv', today: '2026-03-01', remind: -1,
    bytes: Buffer.from('Tag;ID;Species;Date Bred;Notes\nE1;1;Ewe;20/09/2025;K\xfche\nE2;2;Ewe;21/09/2025;ok\n', 'latin1') },
];

// The herd section's choices of rows and checks, as the companion's options.
function RunArgs(run) {
  const days = { within: '--within', checkAfter: '--check-after', dryDays: '--dry-days', moveBefore: '--move-before' };
  return Object.entries(days).flatMap(([key, option]) => run[key] !== undefined ? [option, String(run[key])] : [])
    .concat(run.statuses ? ['--status', run.statuses.join(',')] : [], run.events ? ['--events', run.events.join(',')] : [],
            run.includeBorn ? ['--include-born'] : []);
}

// The companion's messages as the page says them: its controls in place of the options.
function PageWords(message) {
  const order = { dmy: 'day, month, year', mdy: 'month, day, year', ymd: 'year, month, day' };
  const encoding = { cp1252: 'Windows-1252', latin1: 'Latin-1' };
  const columns = '\u201CColumns by other names\u201D';
  const unquoted = name => name.replace(/^'(.*)'$/, '$1');
  return message
    .replace(/run again with/g, 'read it again with').replace(/run with/g, 'read it with')
    .replace(/--date-order (dmy|mdy|ymd)/g, (_, o) => `\u201C${order[o]}\u201D in \u201CDates in the file\u201D`)
    .replace(/--encoding (\S+)/g, (_, e) => `\u201C${encoding[e] || e}\u201D in \u201CText without a byte order mark\u201D`)
    .replace(/--encoding/g, '\u201CText without a byte order mark\u201D')
    .replace(/--skip-bad/g, '\u201CSkip bad rows\u201D')
    .replace(/'tovanel-cli species' lists/g, '\u201CSpecies or breed\u201D suggests')
    .replace(/--column (\S+?)(: | given twice)/g, (_, line, after) => `the line ${line} of ${columns}${after}`)
    .replace(/--column (\w+=('[^']*'|\S+?))(?=[ ;,)]|$)/g, (_, line) => `the line ${unquoted(line)} in ${columns}`)
    .replace(/(in (?:\u201C[^\u201D]*\u201D)) (?=the line|\u201C)/g, '$1, ');
}

// The companion's run on the same file: its outputs and its messages.
// files: the chart and the calendar too.
function Expected(file, files = true) {
  const dir = join(work, 'companion');
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, file.name), file.bytes);
  const args = ['herd', file.name, '-o', 'out.csv', '--today', file.today]
    .concat(files ? ['--chart', 'out.svg', '--ics', 'out.ics'] : [],
            files && file.remind >= 0 ? ['--remind', String(file.remind)] : [], file.skipBad ? ['--skip-bad'] : [],
            file.dateOrder ? ['--date-order', file.dateOrder] : [], file.encoding ? ['--encoding', file.encoding] : [],
            (file.columns || '').split('\n').flatMap(c => ['--column', c.trim()]).filter(() => file.columns),
            RunArgs(file.run || {}));
  const r = Companion(args, { cwd: dir });
  const read = name => { try { return readFileSync(join(dir, name)); } catch { return null; } };
  return { code: r.code, messages: r.err.split('\n').filter(Boolean), csv: read('out.csv'), svg: read('out.svg'),
           ics: read('out.ics') };
}

// What a calendar program sees of each event.
function Events(text) {
  return new ICAL.Component(ICAL.parse(String(text))).getAllSubcomponents('vevent').map(v => ({
    uid: v.getFirstPropertyValue('uid'),
    start: [v.getFirstPropertyValue('dtstart').isDate, v.getFirstPropertyValue('dtstart').toString()],
    end: [v.getFirstPropertyValue('dtend').isDate, v.getFirstPropertyValue('dtend').toString()],
    summary: v.getFirstPropertyValue('summary'),
    description: v.getFirstPropertyValue('description'),
    transp: v.getFirstPropertyValue('transp'),
    stampInUtc: v.getFirstPropertyValue('dtstamp').zone === ICAL.Timezone.utcTimezone,
    alarms: v.getAllSubcomponents('valarm').map(a => ({
      action: a.getFirstPropertyValue('action'), trigger: a.getFirstPropertyValue('trigger').toString(),
      description: a.getFirstPropertyValue('description') })),
  }));
}

async function Open(page, file) {
  await page.$eval('#herd-options', details => { details.open = true; });
  await page.fill('#herd-today', file.today);
  await page.fill('#remind', file.remind >= 0 ? String(file.remind) : '');
  await page.setChecked('#skip-bad', !!file.skipBad);
  await page.selectOption('#date-order', file.dateOrder || '');
  await page.selectOption('#encoding', file.encoding || '');
  await page.fill('#columns', file.columns || '');
  const run = file.run || {};
  for (const [id, key] of [['herd-within', 'within'], ['check-after', 'checkAfter'], ['dry-days', 'dryDays'],
                           ['move-before', 'moveBefore']])
    await page.fill(`#${id}`, run[key] !== undefined ? String(run[key]) : '');
  for (const status of ['upcoming', 'due', 'overdue', 'past', 'born'])
    await page.setChecked(`#status-${status}`, !!run.statuses?.includes(status));
  for (const kind of ['heat', 'check', 'dryoff', 'move'])
    await page.setChecked(`#event-${kind}`, !!run.events?.includes(kind));
  await page.setChecked('#include-born', !!run.includeBorn);
  await page.evaluate(() => { document.getElementById('herd-status').textContent = ''; });
  if (file.drop) {
    const dropped = await page.evaluateHandle(({ name, bytes }) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], name, { type: 'text/csv' }));
      return transfer;
    }, { name: file.name, bytes: [...Buffer.from(file.bytes)] });
    await page.dispatchEvent('#drop', 'drop', { dataTransfer: dropped });
  } else {
    // From a file on disk, as a user picks one (a buffer would be built in the page by the test's own script).
    const path = join(work, 'open', file.name);
    mkdirSync(join(work, 'open'), { recursive: true });
    writeFileSync(path, file.bytes);
    await page.setInputFiles('#herd-file', path);
  }
  await page.waitForFunction(() => /read|Nothing written/.test(document.getElementById('herd-status').textContent) &&
                                   document.getElementById('herd-progress').hidden, null, { timeout: 120000 });
}

// Chromium drops a page's eleventh download within a second: each waits its turn.
const started = [];
async function Download(page, id) {
  const turn = started.length >= 10 ? started.at(-10) + 1100 - Date.now() : 0;
  if (turn > 0)
    await page.waitForTimeout(turn);
  started.push(Date.now());
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(id)]);
  return readFileSync(await download.path());
}

const server = await Serve();
const context = await Browser({ viewport: { width: 1280, height: 800 } });
try {
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForSelector('#herd-file:enabled', { state: 'attached' });
  for (const file of kFiles) {
    const expected = Expected(file);
    await Open(page, file);
    // The messages name where the date order came from: the browser's language, the companion's LC_TIME.
    const messages = (await page.$$eval('#herd-messages li', items => items.map(li => li.textContent)))
      .map(m => m.replace('under language en-US', 'under LC_TIME=C.UTF-8'));
    assert.deepEqual(messages, expected.messages.map(PageWords), `${file.name}: messages`);
    for (const option of ['--column', '--date-order', '--encoding', 'tovanel-cli species'])
      assert.ok(messages.every(m => !m.includes(option)), `${file.name}: no ${option} in the page's messages`);
    const written = await page.isVisible('#herd-downloads');
    assert.equal(written, expected.code === 0, `${file.name}: files offered as the companion writes them`);
    if (!written)
      continue;
    assert.ok((await Download(page, '#download-csv')).equals(expected.csv), `${file.name}: CSV`);
    assert.ok((await Download(page, '#download-svg')).equals(expected.svg), `${file.name}: SVG`);
    assert.deepEqual(Events(await Download(page, '#download-ics')), Events(expected.ics), `${file.name}: ICS`);
    assert.ok(await page.$eval('#chart', img => img.complete && img.naturalWidth > 0), `${file.name}: chart drawn`);

    // Sorted by the earliest date, then by line, either way round.
    const order = () => page.$$eval('#herd-table tbody tr', trs => trs.map(tr => {
      const [month, day, year] = tr.cells[4].textContent.split('/').map(Number);
      return (year * 100 + month) * 100 + day + Number(tr.cells[0].textContent) / 1e6;
    }));
    const ascending = await order();
    assert.deepEqual(ascending, ascending.slice().sort((a, b) => a - b), `${file.name}: by the earliest date`);
    assert.equal(await page.getAttribute('#sort-earliest', 'aria-sort'), 'ascending');
    await page.click('#sort');
    await page.waitForSelector('#sort-earliest[aria-sort=descending]');
    assert.deepEqual(await order(), ascending.slice().reverse(), `${file.name}: the other way round`);
    await page.click('#sort');
    await page.waitForSelector('#sort-earliest[aria-sort=ascending]');
  }

  // A reminder --remind would refuse is refused before the file is read.
  for (const remind of ['3.5', '-1', '3651']) {
    await page.fill('#remind', remind);
    await page.evaluate(() => { document.getElementById('herd-status').textContent = ''; });
    await page.setInputFiles('#herd-file', { name: 'r.csv', mimeType: 'text/csv', buffer: Buffer.from(kFiles[0].bytes) });
    await page.waitForFunction(() => /^Calendar reminder: a whole number/.test(
      document.getElementById('herd-status').textContent));
  }

  // A file opened again after it was edited is read as it is now; what an earlier one gave is
  // gone once another is read, also when that one writes nothing.
  const edits = [['species,bred\nSheep,2025-09-20\n', 'Due windows: 1 row', 'Sheep'],
                 ['species,bred\nGoat,2025-09-20\nPig,2025-09-01\n', 'Due windows: 2 rows', 'PigGoat'],
                 ['species,bred\nSheep,2025-02-30\n', null, null]];
  for (const [bytes, caption, species] of edits) {
    await Open(page, { name: 'edited.csv', bytes, today: '2025-12-01', remind: -1 });
    assert.equal(await page.isVisible('#herd-table'), caption !== null, `edited.csv: ${bytes}`);
    if (caption === null)
      continue;
    assert.equal(await page.textContent('#table-caption'), caption);
    assert.equal((await page.$$eval('#herd-table tbody tr', trs => trs.map(tr => tr.cells[2].textContent))).join(''),
                 species);
  }
  assert.ok(!await page.isVisible('#herd-downloads') && !await page.isVisible('#herd-chart'), 'no stale downloads');

  // The herd's rows, seeded, with some names the CSV quotes.
  const names = ['Sheep', 'Goat', 'Pig', 'Holstein Cattle', 'Horse, light', 'Dog', 'Cat', 'Rabbit'];
  const Herd = (count, seed) => {
    const random = Random(seed);
    const rows = ['animal,species,bred,bred_until\n'];
    for (let i = 0; i < count; ++i) {
      const bred = `2025-${String(1 + random(12)).padStart(2, '0')}-${String(1 + random(28)).padStart(2, '0')}`;
      rows.push(`A${i},"${names[random(names.length)]}",${bred},\n`);
    }
    return rows.join('');
  };

  // The chart and the calendar are made up to 10 000 rows, as the companion makes them; of a
  // larger herd the CSV alone, and the page says so. More than 2000 rows are not drawn.
  for (const [count, files] of [[10000, true], [10001, false]]) {
    const file = { name: `herd-${count}.csv`, bytes: Herd(count, count), today: '2025-12-01', remind: 14 };
    const expected = Expected(file, files);
    await Open(page, file);
    assert.ok((await Download(page, '#download-csv')).equals(expected.csv), `${file.name}: CSV`);
    assert.equal(await page.isVisible('#download-svg'), files, `${file.name}: chart offered`);
    assert.equal(await page.isVisible('#download-ics'), files, `${file.name}: calendar offered`);
    assert.ok(!await page.isVisible('#herd-chart'), `${file.name}: not drawn`);
    if (files) {
      assert.ok((await Download(page, '#download-svg')).equals(expected.svg), `${file.name}: SVG`);
      assert.deepEqual(Events(await Download(page, '#download-ics')), Events(expected.ics), `${file.name}: ICS`);
    } else {
      assert.match(await page.textContent('#herd-status'),
                   /^10001 rows read\. The chart and the calendar are made for herds of up to 10000 rows; /);
    }
  }

  // A large herd: read in the worker, with the bar moving, while the page draws
  // frames and the calculator answers keystrokes.
  const file = { name: 'big.csv', bytes: Herd(1000000, 10), today: '2025-12-01', remind: 14 };
  const expected = Expected(file, false);
  await page.evaluate(() => {
    window.watch = { gaps: [], progress: new Set(), answers: 0 };
    let last = performance.now();
    const frame = now => {
      window.watch.gaps.push([now - last, document.getElementById('herd-progress').value]);
      last = now;
      window.watch.progress.add(document.getElementById('herd-progress').value);
      if (!window.watch.stop)
        requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  const opened = Open(page, file);
  opened.catch(() => {}); // its failure is reported where it is awaited
  await page.waitForFunction(() => !document.getElementById('herd-progress').hidden &&
                                   document.getElementById('herd-progress').value > 0.2);
  for (const [species, line] of [['sheep', /^Sheep: due 02\/15\/2026, /], ['goat', /^Goat: due 02\/15\/2026 to 02\/23\/2026, /]]) {
    await page.fill('#bred', '2025-09-20');
    await page.fill('#species', species);
    assert.match(await page.textContent('#due-result .line'), line,
                 'the calculator answers while the herd is read');
    assert.ok(await page.isVisible('#herd-progress'), 'still reading');
  }
  await opened;
  const watch = await page.evaluate(() => ({ stop: window.watch.stop = true, gaps: window.watch.gaps, progress: [...window.watch.progress] }));
  const inFlight = watch.progress.filter(p => p > 0 && p < 1);
  assert.ok(inFlight.length >= 5, `the bar moves, seen from frames drawn while reading: ${watch.progress}`);
  assert.ok((await Download(page, '#download-csv')).equals(expected.csv), 'big.csv: CSV');
  // The table: the first 500 by the earliest date (then by line) of all the rows, either way round.
  const order = String(expected.csv).split('\n').slice(1, -1)
    .map((row, i) => [row.split(',').at(-5), i + 2]).sort((a, b) => a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : a[1] - b[1])
    .map(([, line]) => line);
  const lines = () => page.$$eval('#herd-table tbody tr', trs => trs.map(tr => Number(tr.cells[0].textContent)));
  assert.deepEqual(await lines(), order.slice(0, 500), 'big.csv: the first rows');
  assert.equal(await page.textContent('#table-caption'),
               'Due windows: the first 500 of 1000000 rows (the CSV download has them all)');
  await page.click('#sort');
  assert.deepEqual(await lines(), order.slice(-500).reverse(), 'big.csv: the last rows');
  assert.ok(!await page.isVisible('#download-svg') && !await page.isVisible('#download-ics'), 'big.csv: CSV alone');
  const gaps = watch.gaps.slice(2).map(g => g[0]).sort((a, b) => a - b);
  console.log(`10^6 rows: ${watch.gaps.length} frames while reading, longest gap ${gaps.at(-1).toFixed(0)} ms, ` +
              `median ${gaps[gaps.length >> 1].toFixed(0)} ms; ${inFlight.length} progress steps`);
  // The bar's steps are seen from frames drawn during the read, which is what shows the page
  // responsive; how smooth they are depends on the machine's load, a figure and no check.
  console.log(`${kFiles.length} herd files give the companion's files and messages`);
} finally {
  await context.close();
  server.stop();
}
