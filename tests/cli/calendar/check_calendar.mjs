// Reads two exports of the same herd with ical.js, as a calendar program would,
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
writeFileSync(join(dir, 'herd.csv'),
  'animal,species,bred,bred_until\n' +
  '"Bärbel, die Erste",Sheep,2005-01-15,2005-02-04\n' +
  ' Bessie ,holstein cattle,01/15/2005,\n' +
  ',cat,2005-01-15,\n' +
  `"${long}",angus,2005-01-15,\n`);

function Export(name) {
  const file = join(dir, name);
  // 014 days: a leading zero is no octal.
  execFileSync(cli, ['herd', join(dir, 'herd.csv'), '-o', '/dev/null', '--ics', file, '--remind', '014',
    '--today', '2005-01-15'], { env: { ...process.env, LC_ALL: 'C' } });
  const text = readFileSync(file, 'utf8');
  assert.ok(text.split('\r\n').every(line => Buffer.byteLength(line) <= 75), 'lines folded at 75 octets');
  return new ICAL.Component(ICAL.parse(text)).getAllSubcomponents('vevent').map(v => new ICAL.Event(v));
}

const first = Export('first.ics');
const second = Export('second.ics');
assert.equal(first.length, 4);

const day = t => [t.isDate, t.toString()];
const byUid = new Map(first.map(e => [e.uid, e]));
assert.equal(byUid.size, 4, 'one UID per breeding');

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
assert.deepEqual(second.map(e => e.uid), first.map(e => e.uid), 'a second export keeps the UIDs');
console.log('4 events read back by ical.js');
