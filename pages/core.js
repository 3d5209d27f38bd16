// The older settings record ("nubbleton.settings"): its sanitiser and its write-back rule.
// Only the bar reads and writes it, and only Size is acted on; the other fields are carried
// so that nothing a user once stored is lost. No DOM, no timers.
(function (root) {
  'use strict';

  const SIZES = Object.freeze({ s: 'Small', m: 'Medium', l: 'Large' });
  const COMMANDS = Object.freeze(['feed', 'pet', 'trick', 'sing']);
  const PREFIXES = '!~$#?.';
  // The streaming service whose channel addresses a user may paste; nothing here reaches it.
  const STREAM_HOST = 'live.wobblin.invalid';
  const NOT_CHANNELS = Object.freeze([
    'directory', 'videos', 'settings', 'search', 'downloads', 'subscriptions', 'inventory', 'wallet',
    'drops', 'friends', 'turbo', 'p', 'u', 'jobs', 'store', 'prime',
  ]);

  const DEFAULTS = Object.freeze({
    character: 'bluebird',
    size: 'm',
    stream: false,
    channel: '',
    prefix: '!',
    commands: Object.freeze({ feed: true, pet: true, trick: true, sing: true }),
    userCooldownSec: 30,
    autostart: false,
    sounds: false,
    distance: 'near',
    custom: null,
    cuckoo: 'visual',
    snow: 'auto',
    visitors: true,
    moments: 'all',
    chicks: false,
    equipped: Object.freeze({ prop: null, plumage: null }),
    finds: true,
    swing: 'off',
  });

  const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
  const hasOwn = (o, k) => Object.prototype.hasOwnProperty.call(o, k);
  const oneOf = (v, words, fallback) => (typeof v === 'string' && words.includes(v) ? v : fallback);
  const isImageDataUrl = (v) => typeof v === 'string' && /^data:image\/(png|gif|webp);base64,[A-Za-z0-9+/=]+$/.test(v);
  const SLOT = /^[a-z][a-z0-9-]{0,39}$/;

  const hostPrefix = new RegExp(`^(?:www\\.|m\\.)?${STREAM_HOST.replace(/\./g, '\\.')}/`);

  function normalizeChannel(v) {
    if (typeof v !== 'string') return '';
    let s = v.trim().toLowerCase().replace(/^https?:\/\//, '');
    let address = false;
    const host = hostPrefix.exec(s);
    if (host) {
      address = true;
      s = s.slice(host[0].length).replace(/^(?:popout|moderator|embed)\//, '');
    }
    s = s.replace(/^#/, '').split(/[/?#]/)[0];
    if (address && NOT_CHANNELS.includes(s)) return '';
    return /^[a-z0-9_]{3,25}$/.test(s) ? s : '';
  }

  function cooldown(v) {
    let n = NaN;
    if (typeof v === 'number') n = v;
    else if (typeof v === 'string' && v.trim() !== '') n = Number(v);
    if (!Number.isFinite(n)) return DEFAULTS.userCooldownSec;
    return Math.min(600, Math.max(0, Math.round(n)));
  }

  function sanitizeSettings(stored, characterIds) {
    const s = isRecord(stored) ? stored : {};
    const ids = Array.isArray(characterIds) ? characterIds : ['bluebird'];
    const out = JSON.parse(JSON.stringify(DEFAULTS));

    if (typeof s.character === 'string' && (ids.includes(s.character) || s.character === 'custom')) out.character = s.character;
    out.size = typeof s.size === 'string' && hasOwn(SIZES, s.size) ? s.size : DEFAULTS.size;
    out.stream = s.stream === true;
    out.channel = typeof s.channel === 'string' ? normalizeChannel(s.channel) : DEFAULTS.channel;
    out.prefix = typeof s.prefix === 'string' && s.prefix.length === 1 && PREFIXES.includes(s.prefix) ? s.prefix : DEFAULTS.prefix;
    if (isRecord(s.commands)) for (const c of COMMANDS) out.commands[c] = s.commands[c] !== false;
    out.userCooldownSec = cooldown(s.userCooldownSec);
    out.autostart = s.autostart === true;
    out.sounds = s.sounds === true;
    out.distance = s.distance === 'far' ? 'far' : 'near';
    out.custom = isRecord(s.custom) && isImageDataUrl(s.custom.idle)
      ? { idle: s.custom.idle, sleep: isImageDataUrl(s.custom.sleep) ? s.custom.sleep : null }
      : null;
    if (out.character === 'custom' && out.custom === null) out.character = DEFAULTS.character;
    out.cuckoo = oneOf(s.cuckoo, ['off', 'visual', 'sound'], DEFAULTS.cuckoo);
    out.snow = oneOf(s.snow, ['auto', 'north', 'south', 'off'], DEFAULTS.snow);
    out.visitors = s.visitors !== false;
    out.moments = oneOf(s.moments, ['all', 'gentle', 'off'], DEFAULTS.moments);
    out.chicks = s.chicks === true;
    if (isRecord(s.equipped)) {
      for (const slot of ['prop', 'plumage']) {
        const v = s.equipped[slot];
        out.equipped[slot] = typeof v === 'string' && SLOT.test(v) ? v : null;
      }
    }
    out.finds = s.finds !== false;
    out.swing = s.swing === 'left' || s.swing === 'right' ? s.swing : DEFAULTS.swing;
    if (isRecord(s.inherit)) {
      const inherit = {};
      if ([0, 1, 2].includes(s.inherit.temper)) inherit.temper = s.inherit.temper;
      if (s.inherit.foot === 'near' || s.inherit.foot === 'far') inherit.foot = s.inherit.foot;
      if (Object.keys(inherit).length) out.inherit = inherit;
    }
    return out;
  }

  function settingsToStore(prev, shown, next, chosen) {
    const base = isRecord(prev) ? prev : {};
    const seen = isRecord(shown) ? shown : {};
    const picked = Array.isArray(chosen) ? chosen : [];
    const out = {};
    for (const k of Object.keys(base)) if (k !== '__proto__') out[k] = base[k];
    if (!isRecord(next)) return out;
    for (const k of Object.keys(next)) {
      if (k === '__proto__') continue;
      if (JSON.stringify(next[k]) !== JSON.stringify(seen[k]) || !hasOwn(base, k) || picked.includes(k)) out[k] = next[k];
    }
    return out;
  }

  const api = Object.freeze({
    DEFAULTS, SIZES, COMMANDS, NOT_CHANNELS, STREAM_HOST,
    sanitizeSettings, settingsToStore, normalizeChannel,
  });
  root.NubbletonCore = api;
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
})(typeof window !== 'undefined' ? window : globalThis);
