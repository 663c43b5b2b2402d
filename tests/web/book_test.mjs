// The herd kept on the phone, in a profile that lives on: the herd, its file's choices and
// the days ahead survive a reload, a restart of the browser and a reload offline, the status
// filter a reload, and the page opens on its lists without a tap, the whole herd (its calendar with the
// births on request) and the chart one tap away, the chart readable at 360 px; a birth takes two taps (three for another day) and reaches the
// saved CSV, which the companion reads to the windows the page showed; a change the
// module refuses changes nothing; undo gives back the file as it was; a file opened again
// is kept beside or replaces the kept one; a herd is forgotten; the farm's species table is
// kept, refused while it is bad, and read with the herd. At 360 x 640 and 390 x 844 with touch,
// each state has no sideways scrolling, touch targets of 48 px and no axe-core violation (the
// lists and the chart in dark mode too);
// printed, every page has the title, legend and month axis and every name stands whole on
// one page. Screenshots and the printed PDF go to WORK_DIR.
// Usage: node book_test.mjs SITE TOVANEL_CLI WORK_DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { Companion, Serve, Write, work } from './browser.mjs';

const axe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const kToday = '2026-02-20';
// The farm's own columns, day-first dates with the file's choice, a tag beside the name.
const kHerd = 'ID;Name;Breed;Served;Pen\r\n' +
              'DE-01;Bessie;Holstein Cattle;12.05.2025;barn\r\n' +
              'DE-02;Daisy;Jersey;02.06.2025;barn\r\n' +
              'S-1;Nora;Sheep;28.09.2025;north\r\n' +
              'S-2;Bärbel;Sheep;20.09.2025;north\r\n' +
              'G-1;Molly;Goat;01.10.2025;north\r\n' +
              'G-2;Zoë;Goat;01.02.2026;north\r\n';
const herdFile = Write('Stall.csv', kHerd);
const kViews = [{ width: 360, height: 640 }, { width: 390, height: 844 }];
const profile = mkdtempSync(join(tmpdir(), 'tovanel-book-'));

// Chromium on the one profile, at phone size with touch, the clock at kToday.
async function Start(viewport = kViews[0]) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    locale: 'en-US', viewport, hasTouch: true, isMobile: true, acceptDownloads: true,
  });
  await context.clock.setFixedTime(new Date(`${kToday}T10:00:00`));
  const page = context.pages()[0] || await context.newPage();
  page.on('pageerror', e => assert.fail(`page error: ${e.message}`));
  return { context, page };
}

// The lists as shown: each row's who, status and window.
const Lists = page => page.evaluate(() => Object.fromEntries(['overdue', 'soon', 'checks'].map(id =>
  [id, [...document.querySelectorAll(`#${id} li:not(.empty) .who`)].map(b => b.textContent)])));

// The state at both phone sizes, back at the first.
async function Check(page, state) {
  for (const viewport of [...kViews.slice(1), kViews[0]]) {
    await page.setViewportSize(viewport);
    await CheckView(page, state, viewport);
  }
}

async function CheckView(page, state, viewport) {
  const name = `${viewport.width}x${viewport.height}-${state}`;
  const width = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
  assert.ok(width[0] <= width[1], `${name}: ${width[0]} px wide in a ${width[1]} px window`);
  const small = await page.evaluate(() => {
    const scope = document.querySelector('dialog[open]') || document;
    return [...scope.querySelectorAll('input, select, textarea, button, a[href], label.button, summary')]
      .filter(e => e.offsetParent !== null && !e.classList.contains('visually-hidden'))
      .map(e => {
        // A checkbox is hit with its label.
        let r = e.getBoundingClientRect();
        if (e.type === 'checkbox') {
          const l = e.labels[0].getBoundingClientRect();
          r = { width: l.right - Math.min(r.left, l.left), height: Math.max(r.height, l.height) };
        }
        return [e.id || e.textContent.trim(), Math.round(r.width), Math.round(r.height)];
      })
      .filter(([, w, h]) => w < 48 || h < 48);
  });
  assert.deepEqual(small, [], `${name}: touch targets under 48 px`);
  if (!await page.evaluate(() => window.axe))
    await page.addScriptTag({ content: axe });
  const violations = await page.evaluate(async () => (await axe.run(document)).violations
    .map(v => `${v.id}: ${v.nodes.map(n => n.target.join(' ')).join(', ')}`));
  assert.deepEqual(violations, [], `${name}: axe-core`);
  await page.screenshot({ path: join(work, `book-${name}.png`) });
}

// Taps, counted: the breeder's at the pen.
let taps = 0;
async function Tap(page, selector) {
  ++taps;
  await page.tap(selector);
}

async function Saved(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#save-csv')]);
  assert.equal(download.suggestedFilename(), 'Stall.csv');
  return readFileSync(await download.path());
}

const server = await Serve();
let { context, page } = await Start();
try {
  await page.goto(server.url);
  await page.waitForSelector('#book-file:enabled', { state: 'attached' });
  await Check(page, 'empty');

  // Kept with its choice of date order, which a reading without it refuses.
  await page.setInputFiles('#book-file', herdFile);
  await page.waitForSelector('#book-messages li');
  assert.match(await page.textContent('#book-messages'), /day-first/);
  assert.ok(await page.$eval('#book-options', d => d.open), 'the choices shown with the refusal');
  await page.selectOption('#book-date-order', 'dmy');
  await page.setInputFiles('#book-file', herdFile);
  await page.waitForSelector('#book-kept:not([hidden])');
  const first = await Lists(page);
  // Nora's window opens in 3 days, Molly's in 6; Bessie's and Bärbel's are past, in a herd without
  // a birth column; Zoë's watch for a return to heat is on.
  assert.deepEqual(first.overdue, []);
  assert.deepEqual(first.soon.map(t => t.split(' · ')[0]), ['Nora (S-1)', 'Molly (G-1)']);
  assert.match(first.soon[0], /Upcomingdue 02\/23\/2026, in 3 days$/);
  assert.deepEqual(first.checks, ['Zoë (G-2) · Goat · Heat watch to02/22/2026, in 2 days: watched since 02/19/2026']);

  // No tap from opening to the lists: after a reload, and after a restart of the browser.
  await page.reload();
  await page.waitForSelector('#book-kept:not([hidden])');
  assert.deepEqual(await Lists(page), first, 'after a reload');
  assert.equal(await page.inputValue('#book-date-order'), 'dmy');
  await context.close();
  ({ context, page } = await Start());
  await page.goto(server.url);
  await page.waitForSelector('#book-kept:not([hidden])');
  assert.deepEqual(await Lists(page), first, 'after a restart');
  await Check(page, 'kept');
  await page.emulateMedia({ colorScheme: 'dark' });
  await CheckView(page, 'kept-dark', kViews[0]);
  await page.emulateMedia({ colorScheme: 'light' });

  // The chart one tap away, readable at 360 px: scrolled sideways to its end, the names stay in
  // view beside the days, the months in view are named, no text is under 12 px, and each
  // status has its own pattern, whatever the colours.
  await page.tap('#show-chart');
  await page.waitForSelector('#book-chart-strip tbody tr');
  await Check(page, 'chart');
  await page.emulateMedia({ colorScheme: 'dark' });
  await CheckView(page, 'chart-dark', kViews[0]);
  await page.emulateMedia({ colorScheme: 'light' });
  const chart = await page.evaluate(() => {
    const strip = document.getElementById('book-chart-strip');
    const box = strip.getBoundingClientRect();
    const inView = e => {
      const r = e.getBoundingClientRect();
      return r.left >= box.left - 1 && r.right <= box.right + 1;
    };
    const start = strip.scrollLeft;
    // Bessie's window ended on 02/15, Nora's opens on 02/23: on either side of today's line.
    const bar = n => strip.querySelectorAll('tbody .bar')[n].getBoundingClientRect();
    const today = strip.querySelector('tbody .today').getBoundingClientRect().left;
    const sides = [bar(0).right < today, bar(2).left > today];
    strip.scrollLeft = strip.scrollWidth;
    const nameRight = strip.querySelector('thead .name').getBoundingClientRect().right;
    const sizes = [...document.querySelectorAll('#book-chart, #book-chart *')]
      .filter(e => [...e.childNodes].some(n => n.nodeType === Node.TEXT_NODE && n.textContent.trim()))
      .map(e => parseFloat(getComputedStyle(e).fontSize));
    const look = e => ['backgroundImage', 'borderStyle'].map(p => getComputedStyle(e)[p]).join(' ')
      .replace(/rgba?\([^)]*\)/g, 'colour');
    return {
      start, scrolled: strip.scrollLeft > start, sides,
      names: [...strip.querySelectorAll('tbody .name')].map(n => [n.textContent, inView(n)]),
      // The names of the months and years in view, none hidden under the animals' names.
      months: [...strip.querySelectorAll('.month > span')].filter(m => m.getBoundingClientRect().left >= nameRight &&
                                                                      inView(m)).map(m => m.textContent),
      smallest: Math.min(...sizes),
      looks: new Set([...document.querySelectorAll('#book-chart-legend .bar')].map(look)).size,
    };
  });
  assert.ok(chart.start > 0 && chart.scrolled, 'opened at today, then scrolled to the end');
  assert.deepEqual(chart.sides, [true, true], 'the bars about today');
  assert.deepEqual(chart.names, [['Bessie (DE-01)Past its window · 02/15/2026', true],
                                 ['Bärbel (S-2)Past its window · 02/15/2026', true],
                                 ['Nora (S-1)Upcoming · 02/23/2026', true],
                                 ['Molly (G-1)Upcoming · 02/26/2026 to 03/06/2026', true],
                                 ['Daisy (DE-02)Upcoming · 03/08/2026', true],
                                 ['Zoë (G-2)Upcoming · 06/29/2026 to 07/07/2026', true]]);
  assert.ok(chart.months.length >= 1 && chart.months.every(m => /^([A-Z][a-z]{2}|\d{4})$/.test(m)), chart.months);
  assert.ok(chart.smallest >= 12, `text of ${chart.smallest} px`);
  assert.equal(chart.looks, 5, 'a pattern per status');
  await page.tap('#show-chart');

  // The search answers as it is typed, by name or by tag.
  await page.fill('#search', 'g-1');
  assert.deepEqual((await Lists(page)).soon.map(t => t.split(' · ')[0]), ['Molly (G-1)']);
  await page.fill('#search', 'nor');
  assert.deepEqual((await Lists(page)).soon.map(t => t.split(' · ')[0]), ['Nora (S-1)']);
  await page.fill('#search', '');

  // A birth today in two taps; the list changes at once; the herd now records births.
  await Tap(page, '#soon li:has-text("Molly") button:has-text("Born")');
  await Check(page, 'birth');
  await Tap(page, '#edit-save');
  await page.waitForSelector('#edit:not([open])', { state: 'attached' });
  assert.equal(taps, 2);
  const after = await Lists(page);
  assert.deepEqual(after.soon.map(t => t.split(' · ')[0]), ['Nora (S-1)']);
  assert.deepEqual(after.overdue.map(t => t.split(' · ')[0]), ['Bessie (DE-01)', 'Bärbel (S-2)']);
  assert.ok(await page.isVisible('#book-changed'), 'the changes not yet saved are said');
  await Check(page, 'changed');
  // The overdue say so once.
  assert.match(after.overdue[0], /^Bessie \(DE-01\) · Holstein CattleOverdue by \d+ days, due /);

  // The status filter narrows every list, and is remembered.
  await page.selectOption('#status', 'overdue');
  await page.waitForSelector('#soon li.empty');
  const overdue = { overdue: after.overdue, soon: [], checks: [] };
  assert.deepEqual(await Lists(page), overdue);
  await page.reload();
  await page.waitForSelector('#book-kept:not([hidden])');
  assert.equal(await page.inputValue('#status'), 'overdue');
  assert.deepEqual(await Lists(page), overdue, 'after a reload');
  await Check(page, 'status');
  await page.selectOption('#status', 'upcoming');
  await page.waitForSelector('#overdue li.empty');
  assert.deepEqual((await Lists(page)).soon.map(t => t.split(' · ')[0]), ['Nora (S-1)']);
  await page.selectOption('#status', '');
  await page.waitForSelector('#overdue li:not(.empty)');

  // Another day, from the picker, in three taps.
  taps = 0;
  await Tap(page, '#overdue li:has-text("Bärbel") button:has-text("Born")');
  await Tap(page, '#edit-born');
  await page.fill('#edit-born', '2026-02-11');
  await Tap(page, '#edit-save');
  await page.waitForSelector('#edit:not([open])', { state: 'attached' });
  assert.equal(taps, 3);

  // Refused by the module: a birth after today, and one before the breeding; nothing changes.
  const before = await Saved(page);
  for (const [born, message] of [['2026-02-21', /after today/], ['2025-01-01', /before the breeding date/]]) {
    await page.tap('#overdue li:has-text("Bessie") button:has-text("Born")');
    await page.fill('#edit-born', born);
    await page.tap('#edit-save');
    await page.waitForSelector('#edit-messages li');
    assert.match(await page.textContent('#edit-messages'), message);
    await page.tap('#edit-cancel');
  }
  assert.deepEqual(await Saved(page), before);

  // The saved file: the farm's columns in their order, a birth column added, every other
  // field as it was; the companion reads it to the windows the page lists.
  const saved = before.toString();
  assert.equal(saved, 'ID;Name;Breed;Served;Pen;born\r\n' +
               'DE-01;Bessie;Holstein Cattle;12.05.2025;barn;\r\n' +
               'DE-02;Daisy;Jersey;02.06.2025;barn;\r\n' +
               'S-1;Nora;Sheep;28.09.2025;north;\r\n' +
               'S-2;Bärbel;Sheep;20.09.2025;north;2026-02-11\r\n' +
               'G-1;Molly;Goat;01.10.2025;north;2026-02-20\r\n' +
               'G-2;Zoë;Goat;01.02.2026;north;\r\n');
  assert.ok(await page.isHidden('#book-changed'), 'saved');
  const companion = Companion(['herd', Write('saved.csv', saved), '--date-order', 'dmy', '--today', kToday,
                               '--within', '14', '-o', '-']);
  assert.equal(companion.code, 0, companion.err);
  // The companion's agenda of the same days has the same tasks (each day of a window open now
  // is one task to it, the window once in the page).
  const us = iso => iso.replace(/(\d{4})-(\d\d)-(\d\d)/, '$2/$3/$1');
  const agenda = Companion(['herd', join(work, 'saved.csv'), '--date-order', 'dmy', '--today', kToday, '--within', '14',
                            '--events', 'heat,check,dryoff', '--agenda', '--csv']);
  assert.equal(agenda.code, 0, agenda.err);
  const windows = new Set();
  const expected = agenda.out.trim().split('\n').slice(1).map(line => line.split(','))
    .filter(([, task, animal]) => !task.startsWith('due_') || !windows.has(animal) && windows.add(animal))
    .map(([date, task, animal]) => `${us(date)} ${task} ${animal}`);
  const tasks = await page.$$eval('#overdue li[data-task], #soon li[data-task], #checks li[data-task]', items =>
    items.map(li => `${li.dataset.date} ${li.dataset.task} ${li.querySelector('strong').textContent.split(' ')[0]}`));
  assert.ok(tasks.length >= 3, 'a task of each list');
  assert.deepEqual(tasks.sort(), expected.sort(), 'the companion\'s agenda');

  // A breeding recorded, corrected, removed; undo gives back the file before the removal.
  await page.tap('#add-breeding');
  await page.fill('#edit-animal', 'G-3');
  await page.fill('#edit-species', 'Zebu');
  await page.fill('#edit-bred', '2025-09-25');
  await page.tap('#edit-save');
  await page.waitForSelector('#edit-messages li');
  assert.match(await page.textContent('#edit-messages'), /Zebu/, 'a species the table has not');
  await page.fill('#edit-species', 'Goat');
  await Check(page, 'breeding');
  await page.tap('#edit-save');
  await page.waitForSelector('#edit:not([open])', { state: 'attached' });
  assert.match((await Lists(page)).soon.join('\n'), /^G-3 · Goat · /m);
  await page.tap('#soon .who:has-text("G-3")');
  await page.fill('#edit-bred', '2025-09-26');
  await page.tap('#edit-save');
  await page.waitForSelector('#edit:not([open])', { state: 'attached' });
  const withBreeding = (await Saved(page)).toString();
  assert.match(withBreeding, /\r\n;G-3;Goat;2025-09-26;;\r\n$/);
  await page.tap('#soon .who:has-text("G-3")');
  await page.tap('#edit-remove');
  await page.waitForSelector('#edit:not([open])', { state: 'attached' });
  assert.doesNotMatch((await Lists(page)).soon.join('\n'), /G-3/);
  await page.tap('#undo');
  await page.waitForSelector('#soon .who:has-text("G-3")');
  assert.equal((await Saved(page)).toString(), withBreeding);

  // The days ahead are remembered; the whole herd is one tap away, read with the herd's choices.
  await page.fill('#within', '20');
  await page.dispatchEvent('#within', 'change');
  await page.waitForSelector('#soon .who:has-text("Daisy")');
  assert.equal(await page.textContent('#soon-title'), 'Due in the next 20 days');
  await page.reload();
  await page.waitForSelector('#soon .who:has-text("Daisy")');
  assert.equal(await page.inputValue('#within'), '20');
  await page.tap('#whole-herd');
  await page.waitForSelector('#herd-table:not([hidden])');
  assert.equal(await page.textContent('#table-caption'), 'Due windows: 7 rows');
  // Its calendar has the births on request, as --include-born.
  const Births = async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#download-ics')]);
    return readFileSync(await download.path(), 'utf8').match(/^SUMMARY:.*(Molly|Bärbel).*$/gm) || [];
  };
  assert.deepEqual(await Births(), []);
  await page.$eval('#herd-options', d => { d.open = true; });
  await page.check('#include-born');
  await page.tap('#whole-herd');
  await page.waitForSelector('#herd-table:not([hidden])');
  assert.equal((await Births()).length, 2);

  // Offline, the page and the herd come from the device.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await page.waitForSelector('#soon .who:has-text("G-3")');
  await context.setOffline(false);

  // The same file again: kept beside the first, then forgotten.
  await page.setInputFiles('#book-file', herdFile);
  await page.waitForSelector('#ask[open]');
  await Check(page, 'ask');
  await page.tap('#ask button[value=both]');
  await page.waitForSelector('#book-head:not([hidden])');
  assert.deepEqual(await page.$$eval('#book-herd option', o => o.map(e => e.value)), ['Stall.csv', 'Stall.csv (2)']);
  assert.equal(await page.inputValue('#book-herd'), 'Stall.csv (2)');
  await page.tap('#forget');
  await page.tap('#ask button[value=forget]');
  await page.waitForSelector('#book-head[hidden]', { state: 'attached' });
  assert.equal(await page.inputValue('#book-herd'), 'Stall.csv');
  assert.match((await Lists(page)).soon.join('\n'), /G-3/, 'the first kept as it was');
  // Replaced: the file as it is on the disk, its changes gone.
  await page.setInputFiles('#book-file', herdFile);
  await page.tap('#ask button[value=replace]');
  await page.waitForFunction(() => !/G-3/.test(document.getElementById('soon').textContent));
  assert.equal((await Saved(page)).toString(), kHerd);
  // The farm's species table: refused with the reason while it is bad, then kept and read with
  // every herd, a breeding of its own row read to the companion's windows with the same table;
  // still there after a reload; exported as it was typed.
  await page.$eval('#farm-table', d => { d.open = true; });
  await page.fill('#farm-table-text', 'name,shortest,longest\nZebu,290,280\n');
  await page.tap('#farm-table-keep');
  await page.waitForSelector('#farm-table-messages li');
  assert.match(await page.textContent('#farm-table-messages'), /species\.csv:2: /);
  const table = 'name,shortest,longest\nZebu,283,287\n';
  await page.fill('#farm-table-text', table);
  await page.tap('#farm-table-keep');
  await page.waitForFunction(() => !document.querySelector('#farm-table-messages li'));
  await Check(page, 'table');
  await page.tap('#add-breeding');
  await page.fill('#edit-animal', 'Z-1');
  await page.fill('#edit-species', 'zebu');
  await page.fill('#edit-bred', '2025-05-20');
  await page.tap('#edit-save');
  await page.waitForSelector('#edit:not([open])', { state: 'attached' });
  await page.reload();
  await page.waitForSelector('#soon .who:has-text("Z-1")');
  assert.equal(await page.inputValue('#farm-table-text'), table);
  const withZebu = Write('zebu.csv', await Saved(page));
  const zebu = Companion(['herd', withZebu, '--table', Write('table.csv', table), '--date-order', 'dmy', '--today', kToday,
                          '--within', '14', '--events', 'heat,check,dryoff', '--agenda', '--csv']);
  assert.equal(zebu.code, 0, zebu.err);
  assert.match(zebu.out, /^2026-02-27,due_from,Z-1,,Zebu,due 02\/27\/2026 to 03\/03\/2026$/m);
  assert.equal(await page.getAttribute('#soon li:has-text("Z-1")', 'data-date'), '02/27/2026');
  assert.match(await page.textContent('#soon li:has-text("Z-1")'), /due 02\/27\/2026 to 03\/03\/2026/);
  // The whole herd, read by the worker's module, with the same table.
  await page.tap('#whole-herd');
  await page.waitForSelector('#herd-table td:has-text("Zebu")');
  await page.tap('#farm-table-title');
  const [exported] = await Promise.all([page.waitForEvent('download'), page.tap('#farm-table-save')]);
  assert.equal(readFileSync(await exported.path(), 'utf8'), table);

  // Printed (to PDF, read back by poppler): every page has the title, the legend and the month
  // axis, and every animal's name stands whole on exactly one page.
  const names = Array.from({ length: 90 }, (_, i) => `Nordweide-Bärbel-${String(i).padStart(3, '0')}`);
  const big = Write('Print.csv', 'animal,species,bred\n' +
    names.map((n, i) => `${n},${['Sheep', 'Goat', 'Pig'][i % 3]},2025-${String(1 + (i % 12)).padStart(2, '0')}-15`)
      .join('\n') + '\n');
  await page.setInputFiles('#book-file', big);
  await page.waitForSelector('#book-head:not([hidden])');
  // As the print button's dialog would (headless Chromium has none): to PDF.
  await page.pdf({ path: join(work, 'print.pdf'), format: 'A4' });
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [join(work, 'print.pdf')], { encoding: 'utf8' }))[1]);
  assert.ok(pages >= 3, `${pages} pages`);
  const seen = new Map();
  for (let n = 1; n <= pages; ++n) {
    const text = execFileSync('pdftotext', ['-f', String(n), '-l', String(n), '-enc', 'UTF-8', join(work, 'print.pdf'), '-'],
                              { encoding: 'utf8' });
    for (const part of ['Due windows of Print.csv, as of 02/20/2026', 'the line is today', 'Animal', 'Status'])
      assert.ok(text.includes(part), `page ${n}: ${part}`);
    assert.match(text, /\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\b/, `page ${n}: the month axis`);
    for (const name of names.filter(name => text.includes(name)))
      seen.set(name, [...(seen.get(name) || []), n]);
  }
  assert.deepEqual(names.filter(name => seen.get(name)?.length !== 1), [], 'each name whole on one page');
  execFileSync('pdftoppm', ['-png', '-r', '50', '-f', '1', '-l', '1', join(work, 'print.pdf'), join(work, 'print')]);

  console.log('kept through reload, restart and offline; births in 2 and 3 taps; the saved CSV read alike by the companion');
} finally {
  await context.close();
  server.stop();
}
