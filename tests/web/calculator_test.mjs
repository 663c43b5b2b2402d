// The calculator gives the answers of `tovanel-cli due` for random species,
// breeding dates, pasture ends and days of "today", and its messages for bad
// input; first typed with the keyboard, then many cases through the page's fields.
// Usage: node calculator_test.mjs SITE TOVANEL_CLI WORK_DIR
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { mkdirSync, writeFileSync } from 'node:fs';
import { Browser, Companion, Random, Serve, work } from './browser.mjs';

const kCases = 2400;
const random = Random(23);
const names = Companion(['species', '--csv']).out.trim().split('\n').slice(1).map(line => {
  const m = /^\d+,("?)(.*)\1,\d+,\d+,built-in$/.exec(line);
  return m[2];
});
assert.ok(names.length > 50);

// Farm words, words of a name, and texts that are no species or more than one.
const kWords = ['cow', 'ewe', 'Heifers', 'doe', 'mare', 'holstein', 'bear', 'Horse', 'Zebra', 'ca'];
const iso = day => new Date(day * 864e5).toISOString().slice(0, 10);
const dayOf = text => Date.parse(text + 'T00:00:00Z') / 864e5;
// How people type a species: the name, in another case, or a start that only it has.
function SpeciesText(name) {
  switch (random(4)) {
  case 0: return name.toLowerCase();
  case 1: return ` ${name.toUpperCase()} `;
  case 2: return name.slice(0, 1 + random(name.length));
  default: return name;
  }
}
function Case() {
  const bred = dayOf('1900-01-01') + random(dayOf('2100-12-31') - dayOf('1900-01-01'));
  const kind = random(10);
  return {
    species: kind === 0 ? kWords[random(kWords.length)] : SpeciesText(names[random(names.length)]),
    bred: iso(bred),
    until: kind < 4 ? '' : iso(bred + random(90) - (kind === 9 ? 30 : 0)),
    today: iso(bred + random(1200) - 300),
  };
}

// What the companion says: its line, or its messages without the program's name and argument,
// the species list named as the page names it, in the page's language.
const kSpeciesList = {
  en: ["'tovanel-cli species' lists", '\u201CSpecies or breed\u201D suggests'],
  de: [/'tovanel-cli species' listet alle (\d+) auf/, '\u201ETierart oder Rasse\u201C schlägt alle $1 vor'],
};
function Expected(c, env, language = 'en') {
  const args = ['due', c.species, c.bred, '--today', c.today].concat(c.until ? ['--until', c.until] : []);
  const r = Companion(args, { env });
  return r.code === 0 ? { text: r.out.trim() }
    : { errors: r.err.trim().split('\n').map(l => l.replace(/^tovanel-cli: (SPECIES|BRED|--until): /, '')
      .replace(...kSpeciesList[language])) };
}

// The page's answer for each case, through its fields and their input events, on the given today.
async function Answers(page, cases) {
  const out = [];
  for (const c of cases) {
    await page.clock.setFixedTime(new Date(c.today + 'T12:00:00'));
    out.push(await page.evaluate(c => {
      for (const id of ['species', 'bred', 'until']) {
        const field = document.getElementById(id);
        field.value = c[id];
        field.dispatchEvent(new Event('input', { bubbles: true }));
      }
      const result = document.getElementById('due-result');
      const line = result.querySelector('.line');
      return line ? { text: line.textContent }
        : { errors: [...result.querySelectorAll('li')].map(li => li.textContent.replace(/^[^:]*: /, '')) };
    }, c));
  }
  return out;
}

const server = await Serve();
const context = await Browser();
try {
  const page = await context.newPage();
  await page.clock.install({ time: new Date('2025-12-01T12:00:00') });
  await page.goto(server.url);
  await page.waitForSelector('#species-list option', { state: 'attached' });

  // Typed as a user types: keys into the species box and the date picker.
  await page.clock.setFixedTime(new Date('2025-12-01T12:00:00'));
  await page.focus('#species');
  await page.keyboard.type('shee');
  await page.keyboard.press('Tab');
  await page.keyboard.type('09202025');
  await page.waitForFunction(() => document.querySelector('#due-result .line'));
  assert.equal(await page.textContent('#due-result .line'), 'Sheep: due 02/15/2026, in 76 days');
  assert.match(await page.textContent('#due-result dl'), /Earliest02\/15\/2026, in 76 daysLatest02\/15\/2026, in 76 days/);
  assert.equal(await page.getAttribute('#due-result', 'aria-live'), 'polite');
  // The box suggests the farm words too, with what they stand for.
  assert.equal(await page.$eval('#species-list option[value=ewe]', o => o.label), 'Sheep');

  // The cases, in batches of the same today's date.
  const cases = Array.from({ length: kCases }, Case);
  const answers = await Answers(page, cases);
  let errors = 0;
  cases.forEach((c, i) => {
    const expected = Expected(c);
    errors += expected.errors !== undefined;
    assert.deepEqual(answers[i], expected, `case ${i}: ${JSON.stringify(c)}`);
  });
  assert.ok(errors > kCases / 20 && errors < kCases / 2, `${errors} error cases`);

  // A day-first locale writes and reads day-first, as the companion does under day-first settings,
  // and in the browser's language as the companion speaks it.
  const config = join(work, 'config');
  mkdirSync(join(config, 'tovanel'), { recursive: true });
  writeFileSync(join(config, 'tovanel', 'tovanel.ini'), '[intl]\nsDate=.\nsShortDate=dd.MM.yyyy\n');
  const german = await Browser({ locale: 'de-DE' });
  const dePage = await german.newPage();
  await dePage.clock.install({ time: new Date('2025-12-01T12:00:00') });
  await dePage.goto(server.url);
  await dePage.waitForSelector('#species-list option', { state: 'attached' });
  const deCases = Array.from({ length: 200 }, Case);
  const deAnswers = await Answers(dePage, deCases);
  deCases.forEach((c, i) =>
    assert.deepEqual(deAnswers[i], Expected(c, { XDG_CONFIG_HOME: config, LC_ALL: '', LANG: 'de_DE.UTF-8', LANGUAGE: 'de' }, 'de'), `de-DE case ${i}: ${JSON.stringify(c)}`));
  await german.close();
  console.log(`${kCases} cases (${errors} refused) and ${deCases.length} day-first cases agree with tovanel-cli due`);
} finally {
  await context.close();
  server.stop();
}
