// Workbooks opened in the page, .xlsx and .ods as LibreOffice saves them: the CSV of their
// CSV export, as the companion writes it, with no date option; one that cannot be read
// refused as the companion refuses it, nothing offered. The workbook module is no part of
// the first visit, and once a later visit has cached it, workbooks are read offline.
// Usage: node workbook_test.mjs SITE TOVANEL_CLI WORK_DIR EXAMPLE_HERD
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { Browser, Companion, Serve, work } from './browser.mjs';

const tests = join(dirname(process.argv[5]), '..', 'tests');
const fixtures = join(tests, 'workbook', 'fixtures');
const kSame = [
  { workbook: 'herd.xlsx', csv: join(fixtures, 'herd.csv') },
  { workbook: 'herd.ods', csv: join(fixtures, 'herd.csv') },
  { workbook: 'herd1904.xlsx', csv: join(fixtures, 'herd1904.csv') },
  // The farm's herd typed day-first in a UK sheet, read with no date order as its ISO export.
  { workbook: 'farm-uk.xlsx', csv: join(tests, 'cli', 'farm_herd', 'herd-utf8.csv') },
  { workbook: 'farm-uk.ods', csv: join(tests, 'cli', 'farm_herd', 'herd-utf8.csv') },
];
// Numbers the module writes without the C++ library's to_chars: as the companion does.
const kAsCompanion = ['numbers.xlsx', 'numbers.ods'];
const kToday = '2026-03-15';
const herd = readFileSync(join(fixtures, 'herd.xlsx'));
const kRefused = [
  { name: 'cut.xlsx', bytes: herd.subarray(0, herd.length >> 1) },
  { name: 'herd.xls', bytes: readFileSync(join(fixtures, 'herd.xls')) },
];

// A file picked as a user picks one; the page's answer: its messages and its CSV, if any.
async function Open(page, name, bytes) {
  const path = join(work, 'open', name);
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, bytes);
  await page.$eval('#herd-options', details => { details.open = true; });
  await page.fill('#herd-today', kToday);
  await page.evaluate(() => { document.getElementById('herd-status').textContent = ''; });
  await page.waitForSelector('#herd-file:enabled', { state: 'attached' }); // the page ready for it
  await page.setInputFiles('#herd-file', path);
  await page.waitForFunction(() => /read|Nothing written/.test(document.getElementById('herd-status').textContent) &&
                                   document.getElementById('herd-progress').hidden, null, { timeout: 60000 });
  const messages = await page.$$eval('#herd-messages li', items => items.map(li => li.textContent));
  if (!await page.isVisible('#herd-downloads'))
    return { messages, csv: null };
  // The bytes the download link offers, fetched from its own URL: in this long run of
  // downloads Chromium now and then gave no download event for a click (the herd tests
  // cover the click).
  const csv = await page.$eval('#download-csv', a => fetch(a.href).then(r => r.arrayBuffer())
    .then(b => Array.from(new Uint8Array(b))));
  return { messages, csv: Buffer.from(csv) };
}

// The companion's run in a folder of its own, the file named as the page names it.
function Expected(name, bytes) {
  const dir = join(work, 'companion');
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, name), bytes);
  const r = Companion(['herd', name, '--today', kToday], { cwd: dir });
  return { messages: r.err.split('\n').filter(Boolean), csv: r.code === 0 ? Buffer.from(r.out) : null };
}

const server = await Serve();
const context = await Browser({ viewport: { width: 1280, height: 800 } });
try {
  const page = await context.newPage();
  const requests = [];
  context.on('request', request => requests.push(request.url()));
  await page.goto(server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForLoadState('networkidle');
  const workbookModule = () => requests.filter(url => url.includes('tovanel-workbook'));
  assert.deepEqual(workbookModule(), [], 'the first visit fetches no workbook module');

  for (const { workbook, csv } of kSame) {
    const bytes = readFileSync(join(fixtures, workbook));
    const fromWorkbook = await Open(page, workbook, bytes);
    const fromCsv = await Open(page, 'export.csv', readFileSync(csv));
    assert.deepEqual(fromWorkbook.messages, [], `${workbook}: no message`);
    assert.ok(fromWorkbook.csv && fromCsv.csv, `${workbook}: both read`);
    assert.equal(String(fromWorkbook.csv), String(fromCsv.csv), `${workbook}: the CSV of its CSV export`);
    assert.equal(String(fromWorkbook.csv), String(Expected(workbook, bytes).csv), `${workbook}: the companion's`);
  }
  assert.ok(workbookModule().length > 0, 'the workbook module fetched for a workbook');
  for (const name of kAsCompanion) {
    const bytes = readFileSync(join(fixtures, name));
    assert.deepEqual(await Open(page, name, bytes), Expected(name, bytes), `${name}: as the companion reads it`);
  }
  for (const { name, bytes } of kRefused) {
    const answer = await Open(page, name, bytes);
    assert.equal(answer.csv, null, `${name}: nothing offered`);
    assert.deepEqual(answer.messages, Expected(name, bytes).messages,
                     `${name}: the companion's message`);
  }

  // A later visit caches the workbook module; offline, a workbook is then read from the cache.
  await page.reload();
  await page.waitForFunction(async () => (await caches.keys()).length === 1 &&
    (await caches.open((await caches.keys())[0]).then(c => c.match('tovanel-workbook.wasm'))) !== undefined);
  await context.setOffline(true);
  await page.reload();
  const offline = await Open(page, 'herd.ods', readFileSync(join(fixtures, 'herd.ods')));
  assert.equal(String(offline.csv), String(Expected('herd.ods', readFileSync(join(fixtures, 'herd.ods'))).csv),
               'read offline');
  await context.setOffline(false);
  console.log(`${kSame.length} workbooks read as their CSV exports, ${kAsCompanion.length} as the companion's, ` +
              `${kRefused.length} refused, read offline`);
} finally {
  await context.close();
  server.stop();
}
