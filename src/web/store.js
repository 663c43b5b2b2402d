// What the page keeps on the device, in IndexedDB: the herds by name, each with its
// file's bytes as the farm's spreadsheet wrote them (or as the last change left
// them), the choices they are read with, whether they have changes not yet saved,
// and the state before the last change; and the page's settings. Nothing leaves
// the device.
const kName = 'tovanel', kVersion = 1;

function Request(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

export async function OpenStore() {
  const open = indexedDB.open(kName, kVersion);
  open.onupgradeneeded = () => {
    open.result.createObjectStore('herds', { keyPath: 'name' });
    open.result.createObjectStore('settings');
  };
  const db = await Request(open);
  const store = (name, mode) => db.transaction(name, mode).objectStore(name);
  // Written only when the transaction is complete, so that a herd is kept whole or not at all.
  const write = (name, change) => new Promise((resolve, reject) => {
    const transaction = db.transaction(name, 'readwrite');
    change(transaction.objectStore(name));
    transaction.oncomplete = () => resolve();
    transaction.onerror = transaction.onabort = () => reject(transaction.error);
  });
  return {
    // Each herd: { name, fileName, bytes (ArrayBuffer), choices: { dateOrder, encoding, columns },
    // changed, before: { bytes, changed, choices, what } or null }.
    herdNames: () => Request(store('herds', 'readonly').getAllKeys()),
    herd: name => Request(store('herds', 'readonly').get(name)),
    putHerd: herd => write('herds', s => s.put(herd)),
    forgetHerd: name => write('herds', s => s.delete(name)),
    setting: async (key, fallback) => (await Request(store('settings', 'readonly').get(key))) ?? fallback,
    setSetting: (key, value) => write('settings', s => s.put(value, key)),
  };
}

// Asks once that the browser keep the store when the device runs short of room;
// the answer, true or false, for the page to say.
export async function KeepStorage() {
  if (!navigator.storage?.persist)
    return false;
  return await navigator.storage.persisted() || await navigator.storage.persist();
}
