'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts, memoryStorage, plain } = require('../harness');

const S = loadScripts('settings3d.js').WobblinSettings3d;
const KEY = 'wobblin.settings.3d';
const NOW = 1_800_000_000_000;
const MIN = 60000;
const stored = (store) => JSON.parse(store.data.get(KEY));

test('sanitize: every field falls back to its default unless it survives', () => {
  const defaults = plain(S.DEFAULTS);
  assert.deepEqual(defaults, {
    powers: true, chill: false, chillUntil: 0, chillMin: 0, together: 'sometimes', battery: 'auto', screens: 'main',
    stayOff: { overFullscreen: false, hideWhileSharing: true, apps: [] },
  });
  for (const raw of [undefined, null, false, 0, 'x', [1, 2], { stayOff: 7 }]) assert.deepEqual(plain(S.sanitize(raw)), defaults, String(raw));
  const cases = [
    // [stored fields, expected fields]
    [{ chill: 'true', chillUntil: NOW, chillMin: 15 }, { chill: false, chillUntil: 0, chillMin: 0 }],
    [{ chill: 1, chillUntil: NOW, chillMin: 15 }, { chill: false, chillUntil: 0, chillMin: 0 }],
    [{ chill: true, chillUntil: NOW + 0.9, chillMin: 30 }, { chill: true, chillUntil: NOW, chillMin: 30 }],
    [{ chill: true, chillUntil: 0, chillMin: 30 }, { chill: true, chillUntil: 0, chillMin: 0 }],
    [{ chill: true, chillUntil: String(NOW), chillMin: 30 }, { chill: true, chillUntil: 0, chillMin: 0 }],
    [{ chill: true, chillUntil: Infinity, chillMin: 60 }, { chill: true, chillUntil: 0, chillMin: 0 }],
    [{ chill: true, chillUntil: NOW, chillMin: 45 }, { chill: true, chillUntil: NOW, chillMin: 0 }],
    [{ chill: true, chillUntil: NOW, chillMin: '15' }, { chill: true, chillUntil: NOW, chillMin: 0 }],
    [{ powers: 0, together: 'Often', battery: 'on', screens: 'all' }, { powers: true, together: 'sometimes', battery: 'on', screens: 'all' }],
    [{ powers: false, together: 'off' }, { powers: false, together: 'off' }],
  ];
  for (const [raw, want] of cases) {
    const got = S.sanitize(raw);
    for (const [k, v] of Object.entries(want)) assert.equal(got[k], v, `${JSON.stringify(raw)} → ${k}`);
  }
  const off = S.sanitize({ stayOff: { overFullscreen: true, hideWhileSharing: 'no', apps: 'Mail' } }).stayOff;
  assert.deepEqual(plain(off), { overFullscreen: true, hideWhileSharing: true, apps: [] });
});

test('sanitizeApps: trims, skips blanks, non-texts and repeats, caps count and length', () => {
  assert.deepEqual(plain(S.sanitizeApps(['  Mail ', 'Mail', 5, '', 'Notes'])), ['Mail', 'Notes']);
  const forty = Array.from({ length: 40 }, (_, i) => `App ${i}`);
  const mixed = [...forty.slice(0, 20), ' ', null, 'App 3', ...forty.slice(20)];
  assert.deepEqual(plain(S.sanitizeApps(mixed)), forty.slice(0, 32));
  assert.equal(S.sanitizeApps(['x'.repeat(70)])[0], 'x'.repeat(64));
  assert.deepEqual(plain(S.sanitizeApps({ 0: 'Mail', length: 1 })), []);
});

test('write keeps fields this build does not know, drops __proto__, replaces a stored non-record', () => {
  const store = memoryStorage({ [KEY]: '{"future":{"a":1},"__proto__":{"polluted":true},"stayOff":{"later":[1],"apps":["Mail"]},"chill":"true"}' });
  assert.equal(S.write(store, { together: 'often', stayOff: { overFullscreen: true } }), true);
  const rec = stored(store);
  assert.deepEqual(rec.future, { a: 1 });
  assert.deepEqual(rec.stayOff, { later: [1], apps: ['Mail'], overFullscreen: true, hideWhileSharing: true });
  assert.equal(rec.together, 'often');
  assert.equal(rec.chill, false, 'known fields are rewritten sanitised');
  assert.equal(Object.prototype.hasOwnProperty.call(rec, '__proto__'), false);
  assert.equal({}.polluted, undefined);

  for (const old of ['"text"', '[1,2,3]', '{not json']) {
    const s = memoryStorage({ [KEY]: old });
    assert.deepEqual(plain(S.read(s)), plain(S.DEFAULTS));
    assert.equal(S.write(s, { powers: false }), true);
    assert.deepEqual(stored(s), { ...plain(S.DEFAULTS), powers: false }, old);
  }
  // A change that breaks a rule stores the rule's fallback.
  const t = memoryStorage();
  S.write(t, { chill: true, chillUntil: NOW + MIN, chillMin: 45 });
  assert.equal(stored(t).chillMin, 0);
});

test('read and write on a store that throws or refuses', () => {
  const store = memoryStorage({ [KEY]: '{"powers":false,"keep":1}' });
  store.failReads = true;
  assert.deepEqual(plain(S.read(store)), plain(S.DEFAULTS));
  assert.equal(S.write(store, { battery: 'on' }), false, 'an unreadable store is not overwritten');
  store.failReads = false;
  store.failWrites = true;
  for (const call of [() => S.write(store, { battery: 'on' }), () => S.startChill(store, 15, NOW), () => S.stopChill(store)]) assert.equal(call(), false);
  assert.deepEqual(stored(store), { powers: false, keep: 1 });
  assert.equal(S.write(null, {}), false);
  assert.deepEqual(plain(S.read(undefined)), plain(S.DEFAULTS));
  const full = memoryStorage({}, { quota: 40 });
  assert.equal(S.write(full, {}), false);
});

test('chillState reads a TimeOut by its stored end', () => {
  const at = (fields) => plain(S.chillState(memoryStorage({ [KEY]: JSON.stringify(fields) }), NOW));
  assert.deepEqual(at({}), { on: false, timed: false, left: 0, until: 0, expired: false, picked: null });
  assert.deepEqual(at({ chill: 'true', chillUntil: NOW + MIN }), { on: false, timed: false, left: 0, until: 0, expired: false, picked: null });
  assert.deepEqual(at({ chill: true, chillUntil: 0 }), { on: true, timed: false, left: 0, until: 0, expired: false, picked: '0' });
  const picks = [[10 * MIN, '15'], [15 * MIN, '15'], [15 * MIN + 1, '30'], [45 * MIN, '60'], [60.5 * MIN, '60']];
  for (const [left, picked] of picks) assert.deepEqual(at({ chill: true, chillUntil: NOW + left }), { on: true, timed: true, left, until: NOW + left, expired: false, picked }, String(left));
  assert.equal(at({ chill: true, chillUntil: NOW + 10 * MIN, chillMin: 60 }).picked, '60', 'the stored length wins');
  for (const until of [NOW + 61.5 * MIN, NOW - 1, NOW]) {
    assert.deepEqual(at({ chill: true, chillUntil: until, chillMin: 30 }), { on: false, timed: true, left: 0, until, expired: true, picked: null });
  }
  assert.equal(S.chillState(undefined, NOW).on, false);
  assert.equal(S.chillState(memoryStorage({ [KEY]: JSON.stringify({ chill: true, chillUntil: Date.now() + MIN }) }), NaN).on, true, 'a non-finite now is the clock');
});

test('startChill, stopChill and extendChill', () => {
  const store = memoryStorage({ [KEY]: '{"keep":"me"}' });
  for (const bad of [45, '15', -15, NaN, undefined]) assert.equal(S.startChill(store, bad, NOW), false, String(bad));
  assert.equal(S.startChill(null, 15, NOW), false);
  assert.equal(store.writes, 0);

  assert.equal(S.startChill(store, 30, NOW), true);
  assert.deepEqual([stored(store).chill, stored(store).chillUntil, stored(store).chillMin, stored(store).keep], [true, NOW + 30 * MIN, 30, 'me']);
  assert.equal(S.startChill(store, 0, NOW), true);
  assert.deepEqual([stored(store).chillUntil, stored(store).chillMin], [0, 0]);

  S.startChill(store, 15, NOW);
  const end = NOW + 15 * MIN;
  assert.equal(S.extendChill(store, end, 20 * MIN), true);
  assert.equal(stored(store).chillUntil, end + 5 * MIN, 'a pause is made up for at most five minutes');
  assert.equal(S.extendChill(store, end, 60000), false, 'the end changed since the pause began');
  assert.equal(S.extendChill(store, end + 5 * MIN, 1000), true);
  assert.equal(stored(store).chillUntil, end + 5 * MIN + 1000);
  for (const [was, gap] of [[0, 1000], [end, 0], [end, -5], ['x', 5]]) assert.equal(S.extendChill(store, was, gap), false);

  assert.equal(S.stopChill(store), true);
  assert.deepEqual([stored(store).chill, stored(store).chillUntil, stored(store).chillMin], [false, 0, 0]);
  assert.equal(S.extendChill(store, end, 1000), false, 'no TimeOut running');
});

test('word tables and the apps line', () => {
  assert.deepEqual(plain(S.CHILL_FOR.map((r) => r.value)), ['off', '15', '30', '60', '0']);
  assert.equal(S.wordOf(S.TOGETHER, 'sometimes'), 'Now and then');
  assert.equal(S.wordOf(S.CHILL_FOR, '0'), 'Until I stop');
  assert.equal(S.wordOf(S.CHILL_FOR, 0), '');
  assert.equal(S.wordOf(S.SCREENS, 'elsewhere'), '');
  assert.deepEqual([0, 1, 2, 32].map(S.appsLine), ['No apps', '1 app', '2 apps', '32 apps']);
  assert.deepEqual(plain(S.CAST), ['bluebird', 'hero-korrin', 'cat-tufton', 'hero-tavish']);
  assert.ok(Object.isFrozen(S) && Object.isFrozen(S.DEFAULTS.stayOff));
});
