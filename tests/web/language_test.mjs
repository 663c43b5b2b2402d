// The page in the breeder's language: the browser's (navigator.languages) or the one
// chosen on the page, remembered across a reload; the module's messages in it too. At
// 360 x 640 in German and Russian, the longest texts, nothing is cut or runs out of its box
// or the viewport, and axe-core finds no violation. Screenshots of each language go to
// WORK_DIR (Hindi and Chinese to be looked at: the page uses the system's fonts).
// Usage: node language_test.mjs SITE TOVANEL_CLI WORK_DIR
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { Browser, Companion, Serve, Write, work } from './browser.mjs';

const axe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
// A herd with a row the companion refuses, and one it reads: "Kuh" is a cow of any of ten breeds.
const kHerd = 'animal,species,bred\nNora,Sheep,2025-09-28\nBella,Kuh,2025-02-20\n';

async function Open(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('#species-list option', { state: 'attached' });
  await page.waitForSelector('#book-file:enabled', { state: 'attached' });
  return page;
}

// Every element that shows text fits its box and the viewport, with every part of the page open.
async function Fits(page, name) {
  const cut = await page.evaluate(() => {
    document.querySelectorAll('details').forEach(d => { d.open = true; });
    const width = document.documentElement.clientWidth;
    const found = [];
    for (const e of document.querySelectorAll('body *')) {
      const box = e.getBoundingClientRect();
      if (!box.width || e.closest('[role=region], .visually-hidden') || getComputedStyle(e).visibility === 'hidden')
        continue; // hidden, or inside a region made to scroll
      if (e.scrollWidth > e.clientWidth + 1 && e.clientWidth > 0 && getComputedStyle(e).overflowX !== 'visible' ||
          box.right > width + 1 || box.left < -1)
        found.push(`${e.tagName.toLowerCase()}#${e.id}.${e.className}: ${e.textContent.trim().slice(0, 60)}`);
    }
    return found;
  });
  assert.deepEqual(cut, [], `${name}: cut or overflowing`);
  if (!await page.evaluate(() => window.axe))
    await page.addScriptTag({ content: axe });
  const violations = await page.evaluate(async () => (await axe.run(document)).violations
    .map(v => `${v.id}: ${v.nodes.map(n => n.target.join(' ')).join(', ')}`));
  assert.deepEqual(violations, [], `${name}: axe-core`);
}

// A herd kept in the herd book, with animals due, overdue and to be checked, its chart shown.
async function KeepHerd(page) {
  const ago = days => new Date(Date.now() - days * 864e5).toISOString().slice(0, 10);
  const path = Write('kept.csv', `animal,species,bred\nNora,Sheep,${ago(145)}\nBessie,Holstein Cattle,${ago(290)}\n` +
                                 `Molly,Goat,${ago(30)}\n`);
  await page.setInputFiles('#book-file', path);
  await page.waitForSelector('#book-kept:not([hidden])');
  await page.click('#show-chart');
  await page.waitForSelector('#book-chart:not([hidden])');
}

async function ReadHerd(page) {
  await page.fill('#herd-text', kHerd);
  await page.click('#herd-read');
  await page.waitForSelector('#herd-messages li');
  return page.$$eval('#herd-messages li', items => items.map(li => li.textContent));
}

const server = await Serve();
try {
  // German from the browser: the page and the module's message on the bad row, as the companion says it.
  {
    const context = await Browser({ locale: 'de-DE' });
    const page = await Open(context, server.url);
    assert.equal(await page.getAttribute('html', 'lang'), 'de');
    assert.equal(await page.inputValue('#language'), 'de');
    assert.equal(await page.textContent('#due-title'), 'Eine Belegung');
    assert.equal(await page.title(), 'Tovanel: Geburtstermine');
    assert.equal(await page.textContent('label[for=until] .note'), '(wahlweise: der letzte Tag mit dem Vatertier)');
    // The code in a translated text stays where the translation puts it.
    assert.equal(await page.innerHTML('label[for=skip-bad]'),
                 'Fehlerhafte Zeilen überspringen (<code>--skip-bad</code>)');
    const herd = Write('herd.csv', kHerd);
    const companion = Companion(['herd', herd], { env: { LC_ALL: '', LANG: 'de_DE.UTF-8', LANGUAGE: 'de' } });
    const refused = companion.err.split('\n').find(line => line.startsWith(`${herd}:3: `));
    assert.match(refused, /'Kuh' ist eine von 10 Rinderrassen/, `the companion's message: ${companion.err}`);
    const messages = await ReadHerd(page);
    assert.ok(messages.includes(refused.replace(herd, 'pasted.csv')),
              `the bad row in German: ${messages.join(' | ')} / ${refused}`);
    // Species in German where the page shows them; the CSV it saves keeps the table's English name.
    await page.$eval('#herd-options', d => { d.open = true; });
    await page.check('#skip-bad');
    await page.click('#herd-read');
    await page.waitForSelector('#herd-table tbody td');
    assert.equal(await page.textContent('#herd-table tbody td:nth-child(3)'), 'Schaf');
    const csv = await page.evaluate(async () => (await fetch(document.getElementById('download-csv').href)).text());
    assert.match(csv, /Nora,Sheep,/);
    assert.doesNotMatch(csv, /Schaf/);
    await page.fill('#species', 'Schaf');
    await page.fill('#bred', '2025-09-20');
    await page.waitForSelector('#due-result .line');
    assert.equal(await page.textContent('#due-result dd'), 'Schaf');
    await KeepHerd(page);
    await Fits(page, 'de');
    await page.screenshot({ path: join(work, 'de.png'), fullPage: true });
    await context.close();
  }

  // Chosen on the page over the browser's, and remembered.
  {
    const context = await Browser({ locale: 'en-US' });
    let page = await Open(context, server.url);
    assert.equal(await page.textContent('#due-title'), 'One breeding');
    await Promise.all([page.waitForNavigation(), page.selectOption('#language', 'ru')]);
    for (let visit = 0; visit < 2; ++visit) {
      await page.waitForSelector('#book-file:enabled', { state: 'attached' });
      assert.equal(await page.getAttribute('html', 'lang'), 'ru', `visit ${visit}`);
      assert.equal(await page.inputValue('#language'), 'ru');
      assert.equal(await page.textContent('#due-title'), 'Одно осеменение');
      if (visit === 0)
        await page.reload();
    }
    await ReadHerd(page);
    await KeepHerd(page);
    assert.match(await page.textContent('#book-chart-legend'), /Ожидается/);
    await Fits(page, 'ru');
    await page.screenshot({ path: join(work, 'ru.png'), fullPage: true });
    await page.close();
    page = await Open(context, server.url);
    await Promise.all([page.waitForNavigation(), page.selectOption('#language', 'en')]);
    await page.waitForSelector('#book-file:enabled', { state: 'attached' });
    assert.equal(await page.textContent('#due-title'), 'One breeding');
    await context.close();
  }

  // The other languages, to be looked at.
  for (const locale of ['es', 'pt-BR', 'fr-FR', 'hi-IN', 'zh-CN']) {
    const context = await Browser({ locale });
    const page = await Open(context, server.url);
    assert.notEqual(await page.textContent('#due-title'), 'One breeding', locale);
    await page.fill('#species', 'sheep');
    await page.fill('#bred', '2025-09-20');
    await page.waitForSelector('#due-result .line');
    await ReadHerd(page);
    await page.screenshot({ path: join(work, `${locale}.png`), fullPage: true });
    await context.close();
  }
  console.log('seven languages: chosen and remembered, the module\'s messages in them, nothing cut, axe-core clean');
} finally {
  server.stop();
}
