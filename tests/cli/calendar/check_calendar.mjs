// Reads exports of a herd, and of the same herd edited, with ical.js, as a calendar program would,
// and checks what a calendar shows of them.
// Usage: node check_calendar.mjs TOVANEL_CLI WORK_DIR
import ICAL from 'ical.js';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [cli, dir] = process.argv.slice(2);
mkdirSync(dir, { recursive: true });
const long = 'Ærønstjärna Łukasz-Żółć Ölüdeniz Ñandú Émilie-Françoise, the second of her name';
// The last two rows repeat earlier ones: each is an event of its own all the same.
const herd = [
  '"Bärbel, die Erste",Sheep,2005-01-15,2005-02-04',
  ' Bessie ,holstein cattle,01/15/2005,',
  ',cat,2005-01-15,',
  `"${long}",angus,2005-01-15,`,
  ',cat,2005-01-15,',
  'Bessie,Holstein Cattle,2005-01-15,',
];

// The herd's rows, under a header, written to name.csv and exported to name.ics.
function Export(name, rows = herd, header = 'animal,species,bred,bred_until', more = [], today = '2005-01-15') {
  const csv = join(dir, `${name}.csv`), file = join(dir, `${name}.ics`);
  writeFileSync(csv, [header, ...rows, ''].join('\n'));
  // 014 days: a leading zero is no octal.
  execFileSync(cli, ['herd', csv, '-o', '/dev/null', '--ics', file, '--remind', '014', '--today', today,
    ...more], { env: { ...process.env, LC_ALL: 'C' }, stdio: ['ignore', 'ignore', 'pipe'] });
  const text = readFileSync(file, 'utf8');
  assert.ok(text.split('\r\n').every(line => Buffer.byteLength(line) <= 75), 'lines folded at 75 octets');
  return new ICAL.Component(ICAL.parse(text)).getAllSubcomponents('vevent').map(v => new ICAL.Event(v));
}

const first = Export('first');
const second = Export('second');
assert.equal(first.length, 6);

const day = t => [t.isDate, t.toString()];
const uids = events => events.map(e => e.uid);
assert.equal(new Set(uids(first)).size, 6, 'one UID per event, also for rows alike');
// The UID earlier versions gave the first of them: a new one would double every imported event.
assert.equal(first[1].uid, '2005-01-15-f1f9d7789fc021bf@tovanel');

const sheep = first[0];
assert.equal(sheep.summary, 'Bärbel, die Erste (Sheep) due');
assert.deepEqual(day(sheep.startDate), [true, '2005-06-12']);
assert.deepEqual(day(sheep.endDate), [true, '2005-07-03'], 'all-day end is the day after the latest');
assert.equal(sheep.description, 'Bred 2005-01-15 to 2005-02-04; due 2005-06-12 to 2005-07-02.');
const alarms = sheep.component.getAllSubcomponents('valarm');
assert.equal(alarms.length, 1);
assert.equal(alarms[0].getFirstPropertyValue('action'), 'DISPLAY');
assert.equal(alarms[0].getFirstPropertyValue('trigger').toString(), '-P14D');

assert.equal(first[1].summary, 'Bessie (Holstein Cattle) due');
assert.deepEqual(day(first[1].startDate), [true, '2005-10-21']);
assert.deepEqual(day(first[1].endDate), [true, '2005-10-22']);
assert.equal(first[2].summary, 'Cat due');
assert.equal(first[3].summary, `${long} (Angus Cattle) due`, 'a folded UTF-8 line reads back whole');

const stamp = sheep.component.getFirstPropertyValue('dtstamp');
assert.equal(stamp.zone, ICAL.Timezone.utcTimezone, 'DTSTAMP in UTC');
assert.deepEqual(uids(second), uids(first), 'a second export keeps the UIDs');

// A row added before them and a pasture period extended: the same rows keep their UIDs.
const edited = Export('edited', ['Flora,cat,2005-01-20,', herd[0].replace('2005-02-04', '2005-02-10'),
  ...herd.slice(1)]);
assert.deepEqual(uids(edited.slice(1)), uids(first), 'rows added and edited keep the others\' UIDs');

// With an id column, the id says who the animal is: renamed and moved, it keeps its event.
const tagged = Export('tagged', ['UK1,Bessie,angus,2005-01-15', 'UK2,Bessie,angus,2005-01-15'],
  'id,animal,species,bred');
const renamed = Export('renamed', ['UK2,Daisy,angus,2005-01-15', 'UK1,Bess,angus,2005-01-15'],
  'id,animal,species,bred');
assert.notEqual(tagged[0].uid, tagged[1].uid);
assert.deepEqual(uids(renamed), uids(tagged).reverse(), 'the id, not the name or the order, is the identity');
// A header in a spreadsheet's own words, with an id alone: the id names the animal too.
const plain = Export('plain', ['UK1,angus,2005-01-15'], 'ID,Breed,Date Bred');
assert.equal(plain[0].summary, 'UK1 (Angus Cattle) due');
assert.equal(plain[0].uid, tagged[0].uid);

// The checks around a birth: an event of each kind asked, the window's UID with the kind in it.
const checksHerd = [herd[5], herd[0], herd[2]]; // Holstein, Sheep on pasture, Cat
const asked = ['--events', 'heat,check,dryoff,move', '--move-before', '14'];
const checked = Export('checked', checksHerd, undefined, asked);
assert.equal(checked.length, 3 + 2 + 3 + 1 + 3, 'windows, heat (no cat), check, dry-off (Holstein), move');
assert.equal(new Set(uids(checked)).size, checked.length, 'one UID per event');
assert.deepEqual(uids(Export('checked-again', checksHerd, undefined, asked)), uids(checked),
  'a second export keeps the UIDs');
const windows = Export('unchecked', checksHerd);
assert.deepEqual(uids(checked.filter(e => e.summary.endsWith(' due'))), uids(windows),
  'the windows keep their UIDs');
const check = (row, kind) => checked.find(e => e.uid === windows[row].uid.replace('@', `-${kind}@`));
const days = e => [e.startDate.toString(), e.endDate.toString()];
const expected = [
  [0, 'heat', '2005-02-02', '2005-02-09', 'Bessie (Holstein Cattle): watch for heat'],
  [0, 'check', '2005-02-12', '2005-02-13', 'Bessie (Holstein Cattle): pregnancy check'],
  [0, 'dryoff', '2005-08-22', '2005-08-23', 'Bessie (Holstein Cattle): dry off'],
  [0, 'move', '2005-10-07', '2005-10-08', 'Bessie (Holstein Cattle): move to the birthing pen'],
  [1, 'heat', '2005-02-05', '2005-02-25', 'Bärbel, die Erste (Sheep): watch for heat'],
  [1, 'check', '2005-03-11', '2005-03-12', 'Bärbel, die Erste (Sheep): pregnancy check'],
  [1, 'move', '2005-05-29', '2005-05-30', 'Bärbel, die Erste (Sheep): move to the birthing pen'],
  [2, 'check', '2005-02-09', '2005-02-10', 'Cat: pregnancy check'],
  [2, 'move', '2005-03-01', '2005-03-02', 'Cat: move to the birthing pen'],
];
for (const [row, kind, start, end, summary] of expected) {
  const e = check(row, kind);
  assert.ok(e, `${summary}: an event`);
  assert.deepEqual([e.startDate.isDate, ...days(e), e.summary], [true, start, end, summary]);
  assert.equal(e.component.getAllSubcomponents('valarm').length, 0, 'the reminder is the birth\'s');
}
assert.match(check(0, 'heat').description, /18 to 24 days, from the Merck Veterinary Manual's table/);
assert.match(check(1, 'check').description, /35 days after the last day with the male, 2005-02-04: .*Kähn et al\. 1990/);

// An overdue ewe: an event on each export's day, under one UID, so that a calendar's today
// shows her; gone once her birth is recorded. The windows keep their UIDs.
const lambing = ['Pearl,Sheep,2005-01-15,', 'Nora,Sheep,2005-02-01,'];
const overdueOn = (name, today, rows = lambing) => Export(name, rows, 'animal,species,bred,born', [], today);
const before = overdueOn('lambing-before', '2005-01-15');
const late = overdueOn('lambing-late', '2005-06-18');
const later = overdueOn('lambing-later', '2005-06-20');
assert.deepEqual(uids(late).filter(u => !u.includes('-overdue@')), uids(before), 'the windows keep their UIDs');
const overdue = events => events.filter(e => e.uid.endsWith('-overdue@tovanel'));
assert.equal(overdue(before).length, 0);
assert.equal(overdue(late).length, 1, 'Nora, due 2005-06-29, is not overdue');
assert.equal(overdue(late)[0].uid, before[0].uid.replace('@', '-overdue@'));
assert.deepEqual(overdue(later).map(e => [e.uid, e.summary, ...days(e)]),
  [[overdue(late)[0].uid, 'Pearl (Sheep): overdue by 8 days, due 2005-06-12', '2005-06-20', '2005-06-21']],
  'a later export moves it to its own day');
assert.equal(overdue(late)[0].summary, 'Pearl (Sheep): overdue by 6 days, due 2005-06-12');
assert.equal(overdue(late)[0].component.getAllSubcomponents('valarm').length, 0);
const born = overdueOn('lambing-born', '2005-06-22', ['Pearl,Sheep,2005-01-15,2005-06-21', lambing[1]]);
assert.deepEqual(uids(born), [before[1].uid], 'born: no event for her, unless --include-born');
console.log('the events of thirteen exports read back by ical.js');
