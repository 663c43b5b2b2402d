// The page as people see and use it: on a 360 x 640 phone, at a desktop's
// width, in the system's dark mode and at 200 % zoom it needs no sideways
// scrolling, its touch targets are 48 px at least, axe-core finds no
// violation; it is used by keyboard alone, every control has a name, and the
// answer is announced. Screenshots of each view go to WORK_DIR.
// Usage: node page_test.mjs SITE TOVANEL_CLI WORK_DIR
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { Browser, Serve, work } from './browser.mjs';

const axe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const kViews = [
  { name: 'phone', viewport: { width: 360, height: 640 }, colorScheme: 'light' },
  { name: 'phone-dark', viewport: { width: 360, height: 640 }, colorScheme: 'dark' },
  { name: 'desktop', viewport: { width: 1280, height: 800 }, colorScheme: 'light' },
  // 200 % zoom of a 1280 px window: half as many CSS pixels, each drawn twice as large.
  { name: 'zoom-200', viewport: { width: 640, height: 400 }, deviceScaleFactor: 2, colorScheme: 'light' },
];
const kHerd = 'animal,species,bred,bred_until\nBärbel,Sheep,2025-09-20,2025-10-05\nNora,Sheep,2025-09-28,\n' +
              'Bessie,Holstein Cattle,2025-05-12,\nDaisy,Jersey,2025-06-02,\nRex,cow,2025-01-01,\n';

// Tab out of the focused control (a date field's own stops, such as its picker, come first).
async function Leave(page) {
  const from = await page.evaluate(() => document.activeElement.id);
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.press('Tab');
    const to = await page.evaluate(() => document.activeElement.id);
    if (to !== from)
      return to;
  }
  return from;
}

const server = await Serve();
try {
  for (const view of kViews) {
    const context = await Browser({ viewport: view.viewport, deviceScaleFactor: view.deviceScaleFactor,
                                    colorScheme: view.colorScheme, hasTouch: view.name.startsWith('phone') });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForSelector('#species-list option', { state: 'attached' });
    // The herd book ready too: its file button is a stop only once it takes a file.
    await page.waitForSelector('#book-file:enabled', { state: 'attached' });
    assert.equal(await page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches),
                 view.colorScheme === 'dark');

    // By keyboard alone: the page's parts and the herd book's first, then the calculator's
    // fields in order, typed into, the answer announced.
    const first = [];
    const firstStops = ['language', 'Due now', 'Whole herd', 'One breeding', 'book-file', 'book-options-title', 'farm-table-title',
                        'species'];
    for (let i = 0; i < firstStops.length; ++i) {
      await page.keyboard.press('Tab');
      first.push(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent));
    }
    assert.deepEqual(first, firstStops, `${view.name}: first stops`);
    await page.keyboard.type('sheep');
    await page.keyboard.press('Tab');
    await page.keyboard.type('09202025');
    await Leave(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'until');
    await page.waitForSelector('#due-result[role=status] .line');
    assert.match(await page.textContent('#due-result'), /Sheep: due 02\/15\/2026/);
    const stops = [];
    for (let i = 0; i < 4; ++i)
      stops.push(await Leave(page));
    assert.deepEqual(stops, ['herd-file', 'herd-text', 'herd-options-title', 'herd-read'], `${view.name}: tab order`);
    await page.focus('#herd-options-title');
    await page.keyboard.press('Enter');
    assert.ok(await page.$eval('#herd-options', d => d.open), `${view.name}: the options open by keyboard`);
    stops.length = 0;
    const options = ['herd-today', 'remind', 'date-order', 'encoding', 'columns', 'skip-bad', 'herd-within',
                     'status-upcoming', 'status-due', 'status-overdue', 'status-past', 'status-born', 'event-heat',
                     'event-check', 'event-dryoff', 'event-move', 'check-after', 'dry-days', 'move-before',
                     'include-born', 'herd-read'];
    for (let i = 0; i < options.length; ++i)
      stops.push(await Leave(page));
    assert.deepEqual(stops, options, `${view.name}: tab order in the options`);
    await page.focus('#herd-text');
    await page.keyboard.insertText(kHerd);
    await page.focus('#herd-today');
    await page.keyboard.type('12012025');
    await page.focus('#skip-bad');
    await page.keyboard.press('Space');
    await page.focus('#herd-read');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#herd-downloads:not([hidden])');
    await page.waitForFunction(() => document.getElementById('chart').complete);
    assert.match(await page.textContent('#herd-table tbody'), /02\/15\/2026.*76 to 91.*upcoming/, `${view.name}: the table`);

    // Nothing wider than the screen, targets big enough, no violation.
    const width = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
    assert.ok(width[0] <= width[1], `${view.name}: ${width[0]} px wide in a ${width[1]} px window`);
    const small = await page.evaluate(() => {
      const box = e => e.getBoundingClientRect();
      const targets = [...document.querySelectorAll('input, select, textarea, button, a[href], label.button, summary')]
        .filter(e => e.offsetParent !== null && !e.classList.contains('visually-hidden'));
      return targets.map(e => {
        let r = box(e);
        // A checkbox is hit with its label.
        if (e.type === 'checkbox') {
          const l = box(e.labels[0]);
          r = { width: l.right - Math.min(r.left, l.left), height: Math.max(r.height, l.height) };
        }
        return [e.id || e.textContent.trim(), Math.round(r.width), Math.round(r.height)];
      }).filter(([, w, h]) => w < 48 || h < 48);
    });
    assert.deepEqual(small, [], `${view.name}: touch targets under 48 px`);
    await page.addScriptTag({ content: axe });
    const violations = await page.evaluate(async () => (await axe.run(document)).violations
      .map(v => `${v.id}: ${v.nodes.map(n => n.target.join(' ')).join(', ')}`));
    assert.deepEqual(violations, [], `${view.name}: axe-core`);

    await page.evaluate(() => scrollTo(0, 0));
    await page.screenshot({ path: join(work, `${view.name}-calculator.png`) });
    await page.locator('#herd-title').scrollIntoViewIfNeeded();
    await page.evaluate(() => document.getElementById('herd-messages').scrollIntoView());
    await page.screenshot({ path: join(work, `${view.name}-herd.png`) });
    await page.screenshot({ path: join(work, `${view.name}-full.png`), fullPage: true });
    await context.close();
  }
  console.log(`${kViews.length} views: no sideways scrolling, targets of 48 px, keyboard, axe-core clean`);
} finally {
  server.stop();
}
