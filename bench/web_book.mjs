// Benchmark 18: the first screen of a kept herd, in Debian's Chromium at 360 x 640: the
// time from the page's first paint to its lists of who is due (the page's Performance
// API mark "book-shown"), a herd of bench/make_herd.py kept on the device, the page
// reloaded; beside it, in the same run and in alternation, the page with no herd kept,
// whose mark comes when it says so.
// Usage: node bench/web_book.mjs SITE NODE_MODULES [ROWS]
//   (NODE_MODULES: build/tests/web/node_modules; ROWS: 10000 by default; ROUNDS=N in the
//   environment for other than 7 rounds)
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [site, modules, rows = '10000'] = process.argv.slice(2);
const kRounds = Number(process.env.ROUNDS || 7);
const { chromium } = await import(pathToFileURL(join(resolve(modules), 'playwright-core', 'index.mjs')));

const server = spawn('python3', [join(here, '..', 'src', 'web', 'serve.py'), resolve(site), '0'],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
process.on('exit', () => server.kill());
const url = await new Promise(resolve => server.stdout.on('data', d => {
  const m = /(http:\/\/localhost:\d+\/)/.exec(String(d));
  if (m)
    resolve(m[1]);
}));

const work = mkdtempSync(join(tmpdir(), 'tovanel-bench-book-'));
const file = join(work, `herd-${rows}.csv`);
execFileSync('python3', [join(here, 'make_herd.py'), rows, file]);

async function Profile() {
  const context = await chromium.launchPersistentContext(mkdtempSync(join(work, 'profile-')), {
    executablePath: '/usr/bin/chromium', viewport: { width: 360, height: 640 }, locale: 'en-US', hasTouch: true,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  // The profile's own tab: a second one would be in the background, and never paint.
  const page = context.pages()[0];
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('book-shown').length);
  return { context, page };
}

// One reload: first paint, in ms from the navigation's start, and the mark after it; 0 when
// the lists were ready before the first frame was (on a busy machine), and so in it.
async function Round(page) {
  await page.reload();
  await page.waitForFunction(() => performance.getEntriesByName('book-shown').length &&
                                   performance.getEntriesByName('first-paint').length);
  return page.evaluate(() => {
    const paint = performance.getEntriesByName('first-paint')[0].startTime;
    return [paint, Math.max(0, performance.getEntriesByName('book-shown')[0].startTime - paint)];
  });
}

const kept = await Profile(), empty = await Profile();
await kept.page.waitForSelector('#book-file:enabled', { state: 'attached' });
await kept.page.setInputFiles('#book-file', file);
await kept.page.waitForSelector('#book-kept:not([hidden])', { timeout: 60000 });
const times = { kept: [], empty: [] };
for (let i = 0; i < kRounds; ++i)
  for (const [name, { page }] of [['kept', kept], ['empty', empty]])
    times[name].push(await Round(page));
const median = list => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)].toFixed(0);
for (const [name, list] of Object.entries(times))
  console.log(`${name === 'kept' ? `${rows} rows kept` : 'no herd kept'}: first paint ${median(list.map(t => t[0]))} ms, ` +
              `its lists ${median(list.map(t => t[1]))} ms after it (${list.map(t => t[1].toFixed(0)).join(', ')})`);
await kept.context.close();
await empty.context.close();
server.kill();
