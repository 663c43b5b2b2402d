// What the browser tests share: the site served as a static host serves it
// (src/web/serve.py), Debian's Chromium under playwright-core, and the companion.
import { chromium } from 'playwright-core';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [site, cli, work] = process.argv.slice(2);
export { site, cli, work };
mkdirSync(work, { recursive: true });
const serveScript = join(dirname(fileURLToPath(import.meta.url)), 'serve.py');

// The site on a free port of localhost (a service worker needs localhost or https).
export async function Serve() {
  const server = spawn('python3', [serveScript, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', d => {
      const m = /(http:\/\/localhost:\d+\/)/.exec(String(d));
      if (m)
        resolve(m[1]);
    });
    server.on('exit', code => reject(new Error(`serve.py ended with ${code}`)));
  });
  process.on('exit', () => server.kill());
  return { url, stop: () => server.kill() };
}

// Chromium as a user starts it, in a new empty profile, talking to nothing but the page.
export async function Browser(options = {}) {
  return chromium.launchPersistentContext(mkdtempSync(join(tmpdir(), 'tovanel-web-')), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    locale: 'en-US',
    viewport: { width: 360, height: 640 },
    acceptDownloads: true,
    ...options,
  });
}

// tovanel-cli's standard output, standard error and exit code, under the C locale
// (whose dates are month-first with "/", as en-US writes them).
export function Companion(args, options = {}) {
  const r = spawnSync(cli, args, { env: { ...process.env, LC_ALL: 'C.UTF-8', ...options.env }, cwd: options.cwd });
  return { out: String(r.stdout), err: String(r.stderr), code: r.status };
}

// A seeded generator, so that a failure shows again on the next run.
export function Random(seed) {
  let s = seed >>> 0;
  return n => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return Math.floor((s / 2 ** 32) * n);
  };
}

export function Write(name, bytes) {
  const path = join(work, name);
  writeFileSync(path, bytes);
  return path;
}
