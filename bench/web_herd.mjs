// Benchmark 16: a herd read in the page as a user opens one, in Debian's
// Chromium: the time from choosing the file to the page's answer, the module's
// peak memory (the size of its WebAssembly memory, which only grows) and the
// renderer's peak resident memory, for herds of bench/make_herd.py. With a
// second site (an earlier build), both are run in alternation, in the same run.
// Usage: node bench/web_herd.mjs SITE NODE_MODULES [BEFORE_SITE] [ROWS ...]
//   (NODE_MODULES: build/tests/web/node_modules; ROWS: 100000 1000000 by default; ROUNDS=N
//   in the environment for other than 3 rounds)
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [siteArg, modulesArg, ...rest] = process.argv.slice(2);
const before = rest[0] && !/^\d+$/.test(rest[0]) ? resolve(rest.shift()) : null;
const counts = rest.length ? rest.map(Number) : [100000, 1000000];
const kRounds = Number(process.env.ROUNDS || 3);
const { chromium } = await import(pathToFileURL(join(resolve(modulesArg), 'playwright-core', 'index.mjs')));
const mib = n => `${(n / 2 ** 20).toFixed(0)} MiB`;

async function Serve(site) {
  const server = spawn('python3', [join(here, '..', 'src', 'web', 'serve.py'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  process.on('exit', () => server.kill());
  return new Promise(resolve => server.stdout.on('data', d => {
    const m = /(http:\/\/localhost:\d+\/)/.exec(String(d));
    if (m)
      resolve(m[1]);
  }));
}

// The worker's module reports its memory's size on a channel each time it grows, and the
// worker what it did not catch: the worker itself may be gone by the time the page answers,
// and a page that does not catch them would never answer.
const kProbe = `{
  const channel = new BroadcastChannel('probe');
  const grow = WebAssembly.Memory.prototype.grow;
  WebAssembly.Memory.prototype.grow = function (pages) {
    const r = grow.call(this, pages);
    channel.postMessage(this.buffer.byteLength);
    return r;
  };
  self.addEventListener('unhandledrejection', e => channel.postMessage('uncaught ' + e.reason));
  self.addEventListener('error', e => channel.postMessage('uncaught ' + e.message));
}
`;

// The largest peak resident memory (VmHWM) among the browser's processes but the first.
function RendererPeak(profile) {
  const processes = readdirSync('/proc').filter(p => /^\d+$/.test(p)).map(pid => {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      return { pid, ppid: stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1],
               cmd: readFileSync(`/proc/${pid}/cmdline`, 'utf8'), status: readFileSync(`/proc/${pid}/status`, 'utf8') };
    } catch {
      return null;
    }
  }).filter(Boolean);
  const root = processes.find(p => p.cmd.includes(profile) && !p.cmd.includes('--type='));
  const family = new Set([root.pid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const p of processes)
      if (family.has(p.ppid) && !family.has(p.pid))
        grown = family.add(p.pid);
  }
  return Math.max(...processes.filter(p => family.has(p.pid) && p.cmd.includes('--type=renderer'))
    .map(p => Number(/VmHWM:\s+(\d+)/.exec(p.status)[1]) * 1024));
}

async function Read(url, file) {
  const profile = mkdtempSync(join(tmpdir(), 'tovanel-herd-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', viewport: { width: 360, height: 640 }, locale: 'en-US',
    serviceWorkers: 'block', // so that the worker's script is fetched here, with the probe
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'] });
  try {
    await context.route('**/herd-worker.js', async route => {
      const response = await route.fetch();
      route.fulfill({ response, body: kProbe + await response.text() });
    });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForSelector('#species-list option', { state: 'attached' });
    await page.evaluate(() => {
      window.memory = 4 * 2 ** 20; // -sINITIAL_MEMORY
      window.uncaught = null;
      // When the page last changed what it says: its answer, once it stops saying "Reading".
      new MutationObserver(() => { window.changed = performance.now(); })
        .observe(document.getElementById('herd-status'), { childList: true, characterData: true, subtree: true });
      new BroadcastChannel('probe').onmessage = ({ data }) => {
        if (typeof data === 'string')
          window.uncaught = { data, at: performance.now() };
        else
          window.memory = Math.max(window.memory, data);
      };
    });
    const start = await page.evaluate(() => performance.now());
    await page.setInputFiles('#herd-file', file);
    await page.waitForFunction(() => {
      const said = document.getElementById('herd-status').textContent;
      return window.uncaught || said && !said.startsWith('Reading') && document.getElementById('herd-progress').hidden;
    }, null, { timeout: 300000, polling: 50 });
    await page.waitForTimeout(200); // the channel's last message
    const { status, uncaught, changed } = await page.evaluate(() => ({
      status: document.getElementById('herd-status').textContent, uncaught: window.uncaught, changed: window.changed }));
    return { seconds: ((uncaught ? uncaught.at : changed) - start) / 1000, memory: await page.evaluate(() => window.memory),
             renderer: RendererPeak(profile),
             status: uncaught ? `${uncaught.data} in the worker, the page still saying "${status}"` : status };
  } finally {
    await context.close();
  }
}

const sites = [['after', await Serve(resolve(siteArg))]].concat(before ? [['before', await Serve(before)]] : []);
const work = mkdtempSync(join(tmpdir(), 'tovanel-herds-'));
for (const count of counts) {
  const file = join(work, `herd-${count}.csv`);
  execFileSync('python3', [join(here, 'make_herd.py'), String(count), file]);
  const runs = Object.fromEntries(sites.map(([name]) => [name, []]));
  for (let round = 0; round < kRounds; ++round)
    for (const [name, url] of round % 2 ? sites.slice().reverse() : sites)
      runs[name].push(await Read(url, file));
  for (const [name] of sites) {
    const r = runs[name];
    const median = key => r.map(x => x[key]).sort((a, b) => a - b)[r.length >> 1];
    console.log(`${count} rows, ${name}: ${median('seconds').toFixed(2)} s (${r.map(x => x.seconds.toFixed(2)).join(', ')}), ` +
                `module memory ${mib(median('memory'))}, renderer peak ${mib(median('renderer'))}; ` +
                `"${r[0].status}"`);
  }
}
process.exit(0);
