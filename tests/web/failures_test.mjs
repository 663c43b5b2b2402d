// A herd whose reading fails in the worker: the module that cannot start, the
// worker's script that cannot load, memory that cannot grow for the herd or for
// the run, the module's trap. The page says what happened and what to do, takes
// the last herd's table, chart and downloads off the page and stops its bar; the
// next herd is read by a new worker.
// Usage: node failures_test.mjs SITE TOVANEL_CLI WORK_DIR EXAMPLE_HERD
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Browser, Random, Serve, Write } from './browser.mjs';

const small = Write('small.csv', readFileSync(process.argv[5]));
const random = Random(34);
let text = 'animal,species,bred\n';
for (let i = 0; i < 200000; ++i)
  text += `A${i},${['Sheep', 'Goat', 'Pig'][random(3)]},2025-0${1 + random(9)}-1${random(10)}\n`;
const large = Write('herd.csv', text);
const tenThousand = Write('herd-10000.csv', text.split('\n').slice(0, 10001).join('\n') + '\n');

// Put before the worker's script: the browser refuses to grow the module's memory past
// limit bytes, as it does at its maximum or when the device has no more.
const Limit = limit => `{
  const grow = WebAssembly.Memory.prototype.grow;
  WebAssembly.Memory.prototype.grow = function (pages) {
    if (this.buffer.byteLength + pages * 65536 > ${limit})
      throw new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded');
    return grow.call(this, pages);
  };
}
`;
// The module's herd run (its only export of nineteen arguments) reads a herd of more than
// 100 000 bytes from outside its memory, and traps.
const kTrap = `{
  const instantiate = WebAssembly.instantiate, streaming = WebAssembly.instantiateStreaming;
  // From bytes instantiate gives { module, instance }; from the page's compiled module, the instance.
  const trapping = result => {
    const exports = { ...(result.instance ?? result).exports };
    const [name, run] = Object.entries(exports).find(([, f]) => typeof f === 'function' && f.length === 19);
    exports[name] = (bytes, size, ...rest) => run(size > 100000 ? 0x7ffffff0 : bytes, size, ...rest);
    return result.instance ? { module: result.module, instance: { exports } } : { exports };
  };
  WebAssembly.instantiate = (...args) => instantiate(...args).then(trapping);
  WebAssembly.instantiateStreaming = (...args) => streaming(...args).then(trapping);
}
`;
const kNoCompile = `WebAssembly.instantiate = WebAssembly.instantiateStreaming =
  () => Promise.reject(new WebAssembly.CompileError('no WebAssembly exceptions here'));
`;

const kStart = /^The herd reader could not start; herd[\w-]*\.csv was not read\. Reload the page and try again\./;
const kMemory = /^Not enough memory to read herd[\w-]*\.csv; nothing was written\. Close other tabs and try again, or read it with tovanel-cli herd/;
const kStopped = /^The herd reader stopped on an error in herd[\w-]*\.csv; nothing was written\. Reload the page and try again\./;
// first: whether the small herd, read before, is read.
const kFaults = [
  { name: 'the module cannot be compiled', probe: kNoCompile, file: large, first: false,
    said: [kStart, /\(CompileError: .*no WebAssembly exceptions here/] },
  { name: "the worker's script cannot be loaded", missing: '/ical.js', file: large, first: false, said: [kStart] },
  { name: 'no memory for the herd', probe: Limit(4 << 20), file: large, first: true,
    said: [kMemory, /\(RangeError: out of memory for \d+ bytes\)$/] },
  { name: 'no memory for the run', probe: Limit(8 << 20), file: tenThousand, first: true,
    said: [kMemory, /\(the module could not grow its memory\)$/] },
  { name: 'the module traps', probe: kTrap, file: large, first: true,
    said: [kStopped, /\(RuntimeError: memory access out of bounds\)$/] },
];

async function Read(page, path) {
  await page.evaluate(() => { document.getElementById('herd-status').textContent = ''; });
  await page.setInputFiles('#herd-file', path);
  await page.waitForFunction(() => {
    const said = document.getElementById('herd-status').textContent;
    return said && !said.startsWith('Reading') && document.getElementById('herd-progress').hidden;
  }, null, { timeout: 120000 });
  return page.textContent('#herd-status');
}

const server = await Serve();
try {
  for (const fault of kFaults) {
    const context = await Browser({ serviceWorkers: 'block' }); // the worker's files fetched here
    let armed = true;
    await context.route('**/*', async route => {
      const url = new URL(route.request().url());
      if (armed && url.pathname === fault.missing)
        return route.fulfill({ status: 404 });
      if (!armed || !fault.probe || url.pathname !== '/herd-worker.js')
        return route.continue();
      const response = await route.fetch();
      return route.fulfill({ response, body: fault.probe + await response.text() });
    });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForSelector('#species-list option', { state: 'attached' });
    if (fault.first) {
      assert.match(await Read(page, small), /rows read/, `${fault.name}: a small herd first`);
      assert.ok(await page.isVisible('#herd-table') && await page.isVisible('#herd-chart'));
    }
    const said = await Read(page, fault.file);
    for (const part of fault.said)
      assert.match(said, part, `${fault.name}: what the page says`);
    assert.equal(await page.getAttribute('#herd-status', 'class'), 'error');
    for (const id of ['#herd-table', '#herd-chart', '#herd-downloads', '#herd-progress'])
      assert.ok(!await page.isVisible(id), `${fault.name}: ${id} taken off the page`);
    assert.equal(await page.$$eval('#herd-messages li', items => items.length), 0);

    armed = false;
    assert.match(await Read(page, fault.file), /^\d+ rows read/, `${fault.name}: the next herd is read`);
    assert.ok(await page.isVisible('#herd-table') && await page.isVisible('#download-csv'));
    await context.close();
  }
  console.log(`${kFaults.length} failures of the worker said, with nothing of the herd before left on the page`);
} finally {
  server.stop();
}
