// The page as an installed app: its service worker caches the site, so that
// with the network off a reload still opens and computes; after the page has
// loaded, nothing it does sends a request (the herd is never uploaded); its
// manifest names the program's icons, 192 and 512 px, maskable.
// Usage: node offline_test.mjs SITE TOVANEL_CLI WORK_DIR
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, Serve, site } from './browser.mjs';

const server = await Serve();
const context = await Browser();
try {
  const page = await context.newPage();
  const requests = [];
  context.on('request', request => requests.push(request.url()));
  await page.goto(server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller);
  await page.waitForLoadState('networkidle');

  // Everything a user does after the load: typing, a herd pasted and read, the downloads.
  const loaded = requests.length;
  await page.fill('#species', 'sheep');
  await page.fill('#bred', '2025-09-20');
  await page.fill('#herd-text', 'animal,species,bred\nNora,Sheep,2025-09-28\n');
  await page.click('#herd-read');
  await page.waitForSelector('#herd-downloads:not([hidden])');
  for (const id of ['#download-csv', '#download-svg', '#download-ics']) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(id)]);
    assert.ok(readFileSync(await download.path()).length > 0);
  }
  const local = url => url.startsWith('blob:') || url.startsWith('data:');
  assert.deepEqual(requests.slice(loaded).filter(url => !local(url)), [], 'no request after the load');
  assert.deepEqual(requests.filter(url => !url.startsWith(server.url) && !local(url)), [], 'nothing but the site');

  // Offline: the reload comes from the cache and computes.
  await context.setOffline(true);
  await page.reload();
  await page.fill('#species', 'goat');
  await page.fill('#bred', '2025-09-20');
  assert.match(await page.textContent('#due-result .line'), /^Goat: due /);
  await page.fill('#herd-text', 'species,bred\nPig,2025-09-28\n');
  await page.click('#herd-read');
  await page.waitForSelector('#herd-downloads:not([hidden])');
  await context.setOffline(false);

  // The manifest, as a browser reads it for installing.
  const manifest = JSON.parse(readFileSync(join(site, 'manifest.webmanifest')));
  assert.equal(await page.$eval('link[rel=manifest]', l => l.getAttribute('href')), 'manifest.webmanifest');
  assert.equal(manifest.short_name, 'Tovanel');
  assert.equal(manifest.display, 'standalone');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  for (const size of [192, 512]) {
    const icon = manifest.icons.find(i => i.sizes === `${size}x${size}`);
    assert.ok(icon && icon.purpose.split(' ').includes('maskable'), `a maskable ${size} px icon`);
    const png = readFileSync(join(site, icon.src));
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], `${icon.src} is ${size} px`);
  }
  console.log(`${loaded} requests to load, none after; offline reload computes; manifest with its icons`);
} finally {
  await context.close();
  server.stop();
}
