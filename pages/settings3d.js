// The 3D settings record ("wobblin.settings.3d"): its sanitiser, the write rule that keeps the
// fields this build does not know, and the TimeOut helpers. Plain functions of their inputs and
// of the page storage object handed in; no DOM, no timers. Loaded by the bar and the stage.
(function (root) {
  'use strict';

  const KEY = 'wobblin.settings.3d';
  const MAX_APPS = 32;
  const MAX_APP_NAME = 64; // UTF-16 code units
  const CHILL_MAX_LEFT = 3660000; // the furthest-out TimeOut end the reader trusts (61 min)
  const CHILL_MAX_PAUSE = 300000; // the longest Playtime pause made up to a TimeOut (5 min)
  const CHILL_LENGTHS = [15, 30, 60];
  const MINUTE = 60000;

  const table = (pairs) => Object.freeze(pairs.map(([value, label]) => Object.freeze({ value, label })));
  const TOGETHER = table([['often', 'Often'], ['sometimes', 'Now and then'], ['off', 'Off']]);
  const BATTERY = table([['auto', 'Auto'], ['on', 'On'], ['off', 'Off']]);
  const SCREENS = table([['main', 'This one'], ['all', 'All']]);
  const CHILL_FOR = table([['off', 'Off'], ['15', '15 min'], ['30', '30 min'], ['60', '1 hour'], ['0', 'Until I stop']]);
  const CAST = Object.freeze(['bluebird', 'hero-korrin', 'cat-tufton', 'hero-tavish']);

  const DEFAULTS = Object.freeze({
    powers: true,
    chill: false,
    chillUntil: 0,
    chillMin: 0,
    together: 'sometimes',
    battery: 'auto',
    screens: 'main',
    stayOff: Object.freeze({ overFullscreen: false, hideWhileSharing: true, apps: Object.freeze([]) }),
  });

  const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
  const isWord = (tbl, v) => tbl.some((row) => row.value === v);
  const finiteNumber = (v) => typeof v === 'number' && Number.isFinite(v);

  // Own fields of a record; a field named "__proto__" is never copied (it would replace the
  // copy's prototype instead of becoming a field).
  function ownFields(src) {
    const out = {};
    if (!isRecord(src)) return out;
    for (const k of Object.keys(src)) if (k !== '__proto__') out[k] = src[k];
    return out;
  }

  function sanitizeApps(raw) {
    const out = [];
    if (!Array.isArray(raw)) return out;
    for (const el of raw) {
      if (out.length >= MAX_APPS) break;
      if (typeof el !== 'string') continue;
      const name = el.trim().slice(0, MAX_APP_NAME);
      if (name && !out.includes(name)) out.push(name);
    }
    return out;
  }

  function sanitize(raw) {
    const s = isRecord(raw) ? raw : {};
    const chill = s.chill === true;
    const timed = chill && finiteNumber(s.chillUntil) && s.chillUntil > 0;
    const off = isRecord(s.stayOff) ? s.stayOff : {};
    return {
      powers: typeof s.powers === 'boolean' ? s.powers : DEFAULTS.powers,
      chill,
      chillUntil: timed ? Math.floor(s.chillUntil) : 0,
      chillMin: timed && CHILL_LENGTHS.includes(s.chillMin) ? s.chillMin : 0,
      together: isWord(TOGETHER, s.together) ? s.together : DEFAULTS.together,
      battery: isWord(BATTERY, s.battery) ? s.battery : DEFAULTS.battery,
      screens: isWord(SCREENS, s.screens) ? s.screens : DEFAULTS.screens,
      stayOff: {
        overFullscreen: typeof off.overFullscreen === 'boolean' ? off.overFullscreen : DEFAULTS.stayOff.overFullscreen,
        hideWhileSharing: typeof off.hideWhileSharing === 'boolean' ? off.hideWhileSharing : DEFAULTS.stayOff.hideWhileSharing,
        apps: sanitizeApps(off.apps),
      },
    };
  }

  function toStore(raw, change) {
    const base = isRecord(raw) ? raw : {};
    const now = sanitize(base);
    const ch = ownFields(change);
    const merged = Object.assign({}, now, ch);
    merged.stayOff = Object.assign({}, now.stayOff, ownFields(ch.stayOff));
    const next = sanitize(merged);
    const out = Object.assign(ownFields(base), next);
    out.stayOff = Object.assign(ownFields(base.stayOff), next.stayOff);
    return out;
  }

  function read(store) {
    if (!store) return sanitize(null);
    try {
      const text = store.getItem(KEY);
      return sanitize(text == null ? null : JSON.parse(text));
    } catch (_) {
      return sanitize(null);
    }
  }

  function write(store, change) {
    if (!store) return false;
    let raw = null;
    try {
      const text = store.getItem(KEY);
      if (text != null) raw = parseOrNone(text);
    } catch (_) {
      // A store that cannot be read is not written either: writing would drop the fields
      // of the stored record that only the store could tell.
      return false;
    }
    try {
      store.setItem(KEY, JSON.stringify(toStore(raw, change)));
      return true;
    } catch (_) {
      return false;
    }
  }

  function parseOrNone(text) {
    try {
      return JSON.parse(text);
    } catch (_) {
      return null;
    }
  }

  function wordOf(tbl, value) {
    const row = Array.isArray(tbl) ? tbl.find((r) => r && r.value === value) : undefined;
    return row ? row.label : '';
  }

  function appsLine(n) {
    if (n === 0) return 'No apps';
    if (n === 1) return '1 app';
    return `${n} apps`;
  }

  const clock = (now) => (finiteNumber(now) ? now : Date.now());

  function chillState(store, now) {
    const t = clock(now);
    const rec = read(store);
    if (!rec.chill) return { on: false, timed: false, left: 0, until: 0, expired: false, picked: null };
    if (rec.chillUntil === 0) return { on: true, timed: false, left: 0, until: 0, expired: false, picked: '0' };
    const left = rec.chillUntil - t;
    if (left > 0 && left <= CHILL_MAX_LEFT) {
      let picked = rec.chillMin !== 0 ? String(rec.chillMin) : null;
      if (picked === null) {
        const fits = CHILL_LENGTHS.find((m) => left <= m * MINUTE);
        picked = String(fits === undefined ? 60 : fits);
      }
      return { on: true, timed: true, left, until: rec.chillUntil, expired: false, picked };
    }
    return { on: false, timed: true, left: 0, until: rec.chillUntil, expired: true, picked: null };
  }

  function startChill(store, minutes, now) {
    if (!store || !(minutes === 0 || CHILL_LENGTHS.includes(minutes))) return false;
    const until = minutes === 0 ? 0 : clock(now) + minutes * MINUTE;
    return write(store, { chill: true, chillUntil: until, chillMin: minutes });
  }

  function stopChill(store) {
    if (!store) return false;
    return write(store, { chill: false, chillUntil: 0 });
  }

  function extendChill(store, was, gap) {
    if (!store || !(finiteNumber(was) && was > 0) || !(finiteNumber(gap) && gap > 0)) return false;
    const rec = read(store);
    if (!rec.chill || rec.chillUntil !== was) return false;
    return write(store, { chillUntil: was + Math.min(gap, CHILL_MAX_PAUSE) });
  }

  const api = Object.freeze({
    KEY, DEFAULTS, TOGETHER, BATTERY, SCREENS, CHILL_FOR, MAX_APPS, MAX_APP_NAME, CHILL_MAX_LEFT,
    CHILL_MAX_PAUSE, CAST,
    sanitize, sanitizeApps, toStore, read, write, wordOf, appsLine,
    chillState, startChill, stopChill, extendChill,
  });
  root.WobblinSettings3d = api;
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
})(typeof window !== 'undefined' ? window : globalThis);
