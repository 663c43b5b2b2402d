// The browser version's budgets, measured in Debian's Chromium against the site
// served with gzip (src/web/serve.py): the first visit's transfer, the wasm
// module's size, Lighthouse's mobile scores with FCP and TTI (on the first visit and with
// a herd kept), and the time of
// one calculator answer after a keystroke (the page's own Performance API
// measure "due", over many inputs).
// Usage: node bench/web_budgets.mjs SITE NODE_MODULES   (NODE_MODULES: build/tests/web/node_modules)
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const [site, modules] = process.argv.slice(2).map(p => resolve(p));
const { chromium } = await import(pathToFileURL(join(modules, 'playwright-core', 'index.mjs')));
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];
const kb = n => `${(n / 1024).toFixed(1)} KB`;

const server = spawn('python3', [join(dirname(fileURLToPath(import.meta.url)), '..', 'src', 'web', 'serve.py'), site, '0'],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise(resolve => server.stdout.on('data', d => {
  const m = /(http:\/\/localhost:\d+\/)/.exec(String(d));
  if (m)
    resolve(m[1]);
}));
process.on('exit', () => server.kill());

// The files, raw and as gzip -9 sends them.
let raw = 0, compressed = 0;
for (const file of readdirSync(site)) {
  const bytes = readFileSync(join(site, file));
  raw += bytes.length;
  compressed += gzipSync(bytes, { level: 9 }).length;
}
const wasm = readFileSync(join(site, 'tovanel.wasm'));
console.log(`site: ${kb(raw)} in its files, ${kb(compressed)} compressed; ` +
            `tovanel.wasm ${kb(wasm.length)}, ${kb(gzipSync(wasm, { level: 9 }).length)} compressed`);
// The workbook module, which the first visit does not fetch.
const workbook = ['tovanel-workbook.wasm', 'tovanel-workbook.js'].map(file => readFileSync(join(site, file)));
console.log(`workbook module: tovanel-workbook.wasm ${kb(workbook[0].length)}, ` +
            `${kb(gzipSync(workbook[0], { level: 9 }).length)} compressed; with its loader ` +
            `${kb(workbook[0].length + workbook[1].length)}, ` +
            `${kb(workbook.reduce((n, b) => n + gzipSync(b, { level: 9 }).length, 0))} compressed`);

// The first visit: every response the page and its service worker receive, as sent (gzip).
const context = await chromium.launchPersistentContext(mkdtempSync(join(tmpdir(), 'tovanel-bench-')),
  { executablePath: '/usr/bin/chromium', args: flags, viewport: { width: 360, height: 640 }, locale: 'en-US' });
const page = await context.newPage();
const responses = [];
context.on('requestfinished', request => responses.push(request));
await page.goto(url);
await page.evaluate(() => navigator.serviceWorker.ready);
await page.waitForLoadState('networkidle');
let transfer = 0;
for (const r of responses) {
  const sizes = await r.sizes();
  transfer += sizes.responseBodySize + sizes.responseHeadersSize;
}
const workbookResponses = responses.filter(r => r.url().includes('tovanel-workbook')).length;
console.log(`first visit: ${responses.length} responses, ${kb(transfer)} transferred (body and headers), ` +
            `${workbookResponses} of the workbook module`);

// One answer per keystroke: species texts and dates through the fields' input events.
const times = await page.evaluate(() => {
  const species = document.getElementById('species'), bred = document.getElementById('bred');
  const names = [...document.querySelectorAll('#species-list option')].map(o => o.value);
  performance.clearMeasures('due');
  for (let i = 0; i < 5000; ++i) {
    const name = names[i % names.length];
    species.value = name.slice(0, 1 + (i % name.length));
    bred.value = `${1950 + (i % 100)}-${String(1 + (i % 12)).padStart(2, '0')}-${String(1 + (i % 28)).padStart(2, '0')}`;
    (i % 2 ? species : bred).dispatchEvent(new Event('input', { bubbles: true }));
  }
  return performance.getEntriesByName('due').map(e => e.duration);
});
times.sort((a, b) => a - b);
const at = q => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(3);
console.log(`calculator answer: ${times.length} keystrokes, median ${at(0.5)} ms, p99 ${at(0.99)} ms, ` +
            `max ${times.at(-1).toFixed(3)} ms`);
await context.close();

// Lighthouse 12.2.3, its default mobile profile (Moto G Power, slow 4G, 4x CPU slowdown, simulated):
// the first visit, and the page opening on a herd kept in the profile (docs/example-herd.csv),
// whose storage Lighthouse is told to leave as it is.
async function Lighthouse(what, profile, extra = []) {
  const chromeFlags = flags.concat(process.getuid() === 0 ? ['--no-sandbox'] : [], [`--user-data-dir=${profile}`]).join(' ');
  const report = JSON.parse(execFileSync(process.execPath, [join(modules, 'lighthouse', 'cli', 'index.js'), url,
    '--output=json', '--quiet', '--chrome-path=/usr/bin/chromium', `--chrome-flags=${chromeFlags}`,
    '--only-categories=performance,accessibility,best-practices', ...extra],
    { maxBuffer: 1 << 28, env: { ...process.env, CHROME_PATH: '/usr/bin/chromium' } }));
  // The screen Lighthouse ended on, to look at.
  const shot = join(profile, 'lighthouse-final.jpg');
  writeFileSync(shot, Buffer.from(report.audits['final-screenshot'].details.data.split(',')[1], 'base64'));
  const scores = Object.values(report.categories).map(c => `${c.title} ${Math.round(c.score * 100)}`).join(', ');
  const audit = id => (report.audits[id].numericValue / 1000).toFixed(2);
  console.log(`lighthouse ${report.lighthouseVersion} (${report.configSettings.formFactor}), ${what}: ${scores}; ` +
              `FCP ${audit('first-contentful-paint')} s, TTI ${audit('interactive')} s, LCP ${audit('largest-contentful-paint')} s, ` +
              `TBT ${report.audits['total-blocking-time'].numericValue.toFixed(0)} ms, ` +
              `CLS ${report.audits['cumulative-layout-shift'].numericValue.toFixed(3)}; its last screen ${shot}`);
}
await Lighthouse('first visit', mkdtempSync(join(tmpdir(), 'tovanel-lh-')));
const kept = mkdtempSync(join(tmpdir(), 'tovanel-lh-kept-'));
const keeping = await chromium.launchPersistentContext(kept, { executablePath: '/usr/bin/chromium', args: flags });
const keeper = keeping.pages()[0];
await keeper.goto(url);
await keeper.waitForSelector('#book-file:enabled', { state: 'attached' });
await keeper.setInputFiles('#book-file', join(dirname(fileURLToPath(import.meta.url)), '..', 'docs', 'example-herd.csv'));
await keeper.waitForSelector('#book-kept:not([hidden])');
await keeping.close();
await Lighthouse('a herd kept', kept, ['--disable-storage-reset']);
server.kill();
