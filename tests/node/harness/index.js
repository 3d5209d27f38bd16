// Node harness for page code: runs classic page scripts in a window-like context the way the
// browser would (no `module`, globals on the window), imports page ES modules as modules, and
// offers an in-memory page storage that can be told to throw.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { register } = require('node:module');
const { pathToFileURL } = require('node:url');

const ROOT = path.resolve(__dirname, '../../..');
const PAGES = path.join(ROOT, 'pages');

// Page files ending in .js are classic scripts or modules depending on how the page loads
// them, not on package.json; the hook says "module" for every page file that is imported, and
// maps the vendored 3d/lib/three*.js files onto node_modules.
register(pathToFileURL(path.join(__dirname, 'page-modules.mjs')).href, {
  data: { pages: pathToFileURL(PAGES + path.sep).href, modules: pathToFileURL(path.join(ROOT, 'node_modules') + path.sep).href },
});

function pagePath(rel) {
  return path.isAbsolute(rel) ? rel : path.join(PAGES, rel);
}

class StorageError extends Error {
  constructor(what) {
    super(`storage ${what} refused`);
    this.name = 'QuotaExceededError';
  }
}

// A Storage look-alike. `failReads` / `failWrites` make getItem / setItem (and removeItem)
// throw, as a private or full store does; `quota` (characters of keys + values) refuses
// writes that would not fit.
function memoryStorage(initial = {}, { quota = Infinity } = {}) {
  const data = new Map(Object.entries(initial).map(([k, v]) => [k, String(v)]));
  const size = () => [...data].reduce((n, [k, v]) => n + k.length + v.length, 0);
  const store = {
    failReads: false,
    failWrites: false,
    writes: 0,
    data,
    get length() { return data.size; },
    key(i) { return [...data.keys()][i] ?? null; },
    getItem(k) {
      if (store.failReads) throw new StorageError('read');
      return data.has(String(k)) ? data.get(String(k)) : null;
    },
    setItem(k, v) {
      if (store.failWrites) throw new StorageError('write');
      const key = String(k);
      const old = data.get(key);
      const grow = key.length + String(v).length - (old === undefined ? 0 : key.length + old.length);
      if (size() + grow > quota) throw new StorageError('write');
      data.set(key, String(v));
      store.writes += 1;
    },
    removeItem(k) {
      if (store.failWrites) throw new StorageError('write');
      data.delete(String(k));
    },
    clear() { data.clear(); },
  };
  return store;
}

// Runs classic page scripts, in order, in a fresh context that is its own `window`.
// `globals` are put on it first (a `localStorage`, fakes for `document`, a clock...).
// Returns the context: what the scripts publish is read off it, as a page would.
function loadScripts(files, globals = {}) {
  const ctx = vm.createContext({ console, ...globals });
  ctx.window = ctx;
  ctx.self = ctx;
  for (const f of [].concat(files)) {
    const file = pagePath(f);
    vm.runInContext(fs.readFileSync(file, 'utf8'), ctx, { filename: file });
  }
  return ctx;
}

// Imports a page ES module (e.g. '3d/lib/chill-pause.js') with its own relative imports.
function importModule(rel) {
  return import(pathToFileURL(pagePath(rel)).href);
}

// Values made in a script context have that context's Array and Object prototypes, which
// deepStrictEqual tells apart from this realm's: compare plain(value) (a JSON copy) instead.
const plain = (v) => (v === undefined ? undefined : JSON.parse(JSON.stringify(v)));

module.exports = { ROOT, PAGES, memoryStorage, loadScripts, importModule, plain, StorageError };
