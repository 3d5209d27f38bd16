'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const A = require('../../../../pages/arena/sim/index.js');
const P = require('../../../../pages/arena/bots/play.js');
const dance = require('../../../../pages/arena/bots/dance-bot.js');
const raid = require('../../../../pages/arena/modes/raid.js');

const lineUp = (n) => ['tavish', 'korrin', 'wrenna', 'tufton'].slice(0, n).map((kit, i) => ({ id: 'bot' + i, kit, team: [0, 1, 1, 0][i] }));

test('a bot-only match of every mode ends with a result, and its replay reproduces its hash', () => {
  for (const [mode, n] of [['raid', 2], ['hill', 2], ['hill', 4], ['relay', 4], ['dance', 2]]) {
    const config = { mode, seed: 21, players: lineUp(n) };
    const r = P.playMatch(config);
    assert.ok(r.result, mode);
    assert.ok(r.ticks <= A.MODES[mode].timeCapTicks);
    const again = A.replay(A.encodeReplay(config, r.frames));
    assert.equal(again.finalHash, r.hash, mode);
    assert.deepEqual(again.result, r.result);
  }
});

test('the same config played twice gives the same frames and hash', () => {
  const config = { mode: 'raid', seed: 4, players: lineUp(2) };
  const a = P.playMatch(config);
  const b = P.playMatch(config);
  assert.deepEqual(a.frames, b.frames);
  assert.equal(a.hash, b.hash);
});

test('botFor knows the live modes only', () => {
  assert.deepEqual(P.MODES_WITH_BOTS, ['raid', 'hill', 'relay', 'dance']);
  assert.throws(() => P.botFor('perchrun'), { message: 'no bot for mode perchrun' });
  assert.throws(() => P.botFor('sandbox'), { message: 'no bot for mode sandbox' });
});

test('the raid defender waits left of the item, outside the guard ring, until the lift', () => {
  const config = { mode: 'raid', seed: 3, players: lineUp(2) };
  const r = P.playMatch(config);
  const s = A.createMatch(config);
  let waited = 0;
  for (const f of r.frames) {
    A.step(s, f);
    if (s.m.pause > 0 || s.m.item.c >= 0 || s.m.rt < 200) continue;
    const d = s.players[1 - s.m.att];
    const item = raid.itemBox(s);
    if (d.gnd === -2) continue;
    assert.ok(d.x < item.x - raid.GUARD_W, 'outside the ring on the exit side at tick ' + s.tick);
    waited++;
  }
  assert.ok(waited > 50);
});

test('a Perch Hill bot never presses power on two consecutive ticks', () => {
  const r = P.playMatch({ mode: 'hill', seed: 8, players: lineUp(4) }, 3000);
  let presses = 0;
  for (let t = 1; t < r.frames.length; t++) {
    for (let i = 0; i < 4; i++) {
      if (r.frames[t][i].b & 8) {
        presses++;
        assert.equal(r.frames[t - 1][i].b & 8, 0);
      }
    }
  }
  assert.ok(presses > 0);
});

test('the dance bot\'s timing: about 70% within 3 ticks, 22% 4 to 7 off, 8% 9 late, 4% wrong keys', () => {
  const n = 20000;
  const count = { perfect: 0, good: 0, late: 0, wrong: 0 };
  for (let k = 0; k < n; k++) {
    const p = dance.pressFor(77, k & 1, k, 1000, k % 4);
    const off = p.start - 1000;
    if (Math.abs(off) <= 3) count.perfect++;
    else if (Math.abs(off) <= 7) count.good++;
    else if (off === 9) count.late++;
    if (p.bit !== [1, 2, 4, 16][k % 4]) count.wrong++;
  }
  const pct = (v) => Math.round((v * 100) / n);
  assert.deepEqual([pct(count.perfect), pct(count.good), pct(count.late), pct(count.wrong)], [70, 22, 8, 4]);
  assert.equal(count.perfect + count.good + count.late, n);
});

test('the dance bot presses for two ticks from its planned start', () => {
  const s = A.createMatch({ mode: 'dance', seed: 3, players: lineUp(2) });
  const bot = dance.createDanceBot(s, 0);
  const first = bot.presses[0];
  const out = [];
  while (s.tick < first.start + 1) {
    out.push(bot.input(s).b);
    A.step(s, [out[out.length - 1], 0]);
  }
  assert.deepEqual(out.slice(-3), [0, first.bit, first.bit]);
});
