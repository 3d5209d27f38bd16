'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts, plain } = require('../harness');

const C = loadScripts('core.js').NubbletonCore;
const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const CAST = ['bluebird', 'hero-korrin', 'cat-tufton', 'hero-tavish'];

test('sanitizeSettings: field rules', () => {
  assert.deepEqual(plain(C.sanitizeSettings(undefined)), plain(C.DEFAULTS));
  assert.deepEqual(plain(C.sanitizeSettings([1])), plain(C.DEFAULTS));
  const cases = [
    // [stored, field, expected]
    [{ character: 'hero-korrin' }, 'character', 'bluebird'],
    [{ character: 'custom' }, 'character', 'bluebird'],
    [{ character: 'custom', custom: { idle: PNG } }, 'character', 'custom'],
    [{ custom: { idle: PNG, sleep: 'data:image/jpeg;base64,AA==' } }, 'custom', { idle: PNG, sleep: null }],
    [{ custom: { idle: 'data:image/png;base64,' } }, 'custom', null],
    [{ size: 'xl' }, 'size', 'm'],
    [{ size: 'toString' }, 'size', 'm'],
    [{ size: 'l' }, 'size', 'l'],
    [{ stream: 1 }, 'stream', false],
    [{ prefix: '~' }, 'prefix', '~'],
    [{ prefix: '!!' }, 'prefix', '!'],
    [{ prefix: '%' }, 'prefix', '!'],
    [{ commands: { pet: false, sing: 0 } }, 'commands', { feed: true, pet: false, trick: true, sing: true }],
    [{ userCooldownSec: ' 90.6 ' }, 'userCooldownSec', 91],
    [{ userCooldownSec: 9000 }, 'userCooldownSec', 600],
    [{ userCooldownSec: -3 }, 'userCooldownSec', 0],
    [{ userCooldownSec: '  ' }, 'userCooldownSec', 30],
    [{ userCooldownSec: Infinity }, 'userCooldownSec', 30],
    [{ distance: 'near-ish' }, 'distance', 'near'],
    [{ cuckoo: 'sound', snow: 'north', moments: 'gentle' }, 'snow', 'north'],
    [{ visitors: 0, finds: null }, 'visitors', true],
    [{ visitors: false }, 'visitors', false],
    [{ equipped: { prop: 'hat-2', plumage: '2hat' } }, 'equipped', { prop: 'hat-2', plumage: null }],
    [{ equipped: { prop: 'a'.repeat(41) } }, 'equipped', { prop: null, plumage: null }],
    [{ swing: 'up' }, 'swing', 'off'],
    [{ inherit: { temper: 2, foot: 'side' } }, 'inherit', { temper: 2 }],
    [{ inherit: { temper: 3 } }, 'inherit', undefined],
  ];
  for (const [raw, field, want] of cases) assert.deepEqual(plain(C.sanitizeSettings(raw, field === 'character' && raw.character === 'hero-korrin' ? undefined : CAST))[field], want, JSON.stringify(raw));
  assert.equal(C.sanitizeSettings({ character: 'hero-korrin' }, CAST).character, 'hero-korrin');
});

test('normalizeChannel', () => {
  const host = C.STREAM_HOST;
  const cases = [
    ['  #Some_Channel ', 'some_channel'],
    [`https://www.${host}/popout/Chan_1/chat?x=1`, 'chan_1'],
    [`m.${host}/videos`, ''],
    [`http://${host}/directory/game`, ''],
    ['videos', 'videos'],
    ['ab', ''],
    ['a'.repeat(26), ''],
    ['bad-name', ''],
    [42, ''],
  ];
  for (const [raw, want] of cases) assert.equal(C.normalizeChannel(raw), want, String(raw));
});

test('settingsToStore: what is shown differently stays as stored unless the user set it', () => {
  const prev = { size: 'huge', channel: '#BigChan', later: true, __proto__x: 1 };
  const shown = C.sanitizeSettings(prev, CAST);
  assert.equal(shown.size, 'm');
  const next = C.sanitizeSettings({ ...shown, sounds: true }, CAST);
  const out = C.settingsToStore(prev, shown, next);
  assert.equal(out.size, 'huge');
  assert.equal(out.channel, '#BigChan');
  assert.equal(out.sounds, true);
  assert.equal(out.later, true);
  assert.equal(C.settingsToStore(prev, shown, next, ['size']).size, 'm', 'choosing Medium stores "m"');

  const empty = C.settingsToStore(null, C.sanitizeSettings(null), C.sanitizeSettings(null));
  assert.deepEqual(Object.keys(empty).sort(), Object.keys(C.DEFAULTS).sort());
  assert.equal('inherit' in empty, false);

  const hostile = JSON.parse('{"__proto__":{"polluted":1},"size":"s"}');
  const kept = C.settingsToStore(hostile, C.sanitizeSettings(hostile), C.sanitizeSettings(hostile));
  assert.equal(Object.prototype.hasOwnProperty.call(kept, '__proto__'), false);
  assert.equal(kept.size, 's');
});
