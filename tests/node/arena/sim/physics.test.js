'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { A, match, run, place } = require('../helpers.js');

const L = 1, R = 2, J = 4, PW = 8, D = 16;
const TB = 852 * 16;
const types = (evs) => evs.map((e) => e.type);

function landingTick(state, inputs) {
  for (let t = 0; t < 200; t++) {
    A.step(state, [typeof inputs === 'function' ? inputs(t) : inputs]);
    if (state.events.some((e) => e.type === 'land')) return state.tick;
  }
  return -1;
}

test('jump buffer: a press in the air is kept for the 5 following ticks', () => {
  const probe = match(['korrin']);
  const landAt = landingTick(probe, (t) => (t === 0 ? J : 0));
  for (const [early, jumps] of [[4, true], [5, false]]) {
    const s = match(['korrin']);
    const press = landAt - early;
    const evs = run(s, landAt + 2, (t) => (t === 0 || t + 1 === press ? J : 0));
    const second = evs.filter((e) => e.type === 'jump' && e.tick > 1);
    assert.equal(second.length > 0, jumps, 'press ' + early + ' ticks before landing');
    if (jumps) assert.equal(second[0].tick, landAt + 1);
  }
});

test('coyote time: a jump in the 6 ticks after walking off a ledge is a ground jump', () => {
  for (const [after, jumps] of [[6, true], [7, false]]) {
    const s = match(['korrin'], [[200, 700, 100, 152, 1]]);
    place(s, 0, 290, 700, 0);
    let off = -1;
    const evs = run(s, 40, (t, st) => {
      if (off < 0 && st.players[0].gnd === -2) off = st.tick;
      return off >= 0 && st.tick + 1 === off + after ? J | R : R;
    });
    assert.ok(off > 0);
    assert.equal(evs.some((e) => e.type === 'jump'), jumps, 'jump ' + after + ' ticks after the walk-off');
  }
});

test('down drops through a window top but only crouches on the taskbar', () => {
  const s = match(['korrin'], [[100, 700, 300, 152, 1], [100, 800, 300, 52, 2]]);
  place(s, 0, 200, 700, 0);
  const evs = run(s, 40, (t) => (t === 0 ? D : 0));
  assert.deepEqual(evs.filter((e) => e.type !== 'land').map((e) => [e.type, e.w]), [['drop', 0]]);
  const landing = evs.find((e) => e.type === 'land');
  assert.equal(landing.w, 1, 'lands on the window below, not back on the one dropped through');

  const floor = match(['korrin']);
  const fevs = run(floor, 2, D);
  assert.deepEqual(types(fevs), []);
  assert.equal(A.view(floor).players[0].anim, 'crouch');
  assert.equal(floor.players[0].gnd, -1);
});

test('a fall crossing two tops lands on the higher; a top exactly reached is landed on', () => {
  const s = match(['korrin'], [[100, 500, 300, 100, 1], [100, 505, 300, 100, 2]]);
  place(s, 0, 200, 480, -2).vy = 320;
  run(s, 1);
  assert.equal(s.players[0].gnd, 0);
  assert.equal(s.players[0].y, 500 * 16);

  const e = match(['korrin'], [[100, 500, 300, 100, 1]]);
  const p = place(e, 0, 200, 0, -2);
  p.y = 500 * 16 - 100;
  p.vy = 88; // plus gravity: exactly 100 this tick
  run(e, 1);
  assert.equal(e.players[0].gnd, 0);
});

test('a stun of n ticks ignores input for n ticks', () => {
  const s = match(['korrin']);
  s.players[0].stun = 3;
  const xs = [];
  run(s, 5, (t, st) => { xs.push(st.players[0].x); return R; });
  xs.push(s.players[0].x);
  assert.deepEqual(xs.map((x) => x - xs[0]), [0, 0, 0, 0, 66, 132]);
});

test('blink: along the facing with no key, 156 px on both axes diagonally', () => {
  for (const [held, dx, dy] of [[0, 220, 0], [R | J, 156, -156], [L, -220, 0]]) {
    const s = match(['korrin']);
    place(s, 0, 800, 852, -1);
    const evs = run(s, 19, (t) => (t === 0 ? PW : held));
    assert.deepEqual(types(evs).filter((x) => x !== 'land'), ['power', 'blink']);
    const p = s.players[0];
    assert.equal(p.x - 800 * 16, dx * 16);
    assert.equal(p.y - TB, dy * 16);
    assert.equal(p.stun, 24);
    assert.equal(p.pw.cd, 300);
  }
});

test('door: stepping back after 12 ticks of fade, expiry with the short cooldown', () => {
  const s = match(['tavish']);
  place(s, 0, 400, 852, -1);
  let evs = run(s, 1, PW);
  assert.deepEqual(evs.map((e) => [e.type, e.power]), [['power', 'door']]);
  run(s, 150, R);
  assert.ok(s.players[0].x > 900 * 16);
  evs = run(s, 13, (t) => (t === 0 ? PW : R));
  assert.deepEqual(types(evs), ['power', 'doorArrive']);
  assert.equal(evs[1].tick - evs[0].tick, 12);
  assert.equal(s.players[0].x, 400 * 16);
  assert.equal(s.players[0].pw.cd, 240);

  const e = match(['tavish']);
  evs = run(e, 361, (t) => (t === 0 ? PW : 0));
  assert.deepEqual(types(evs), ['power', 'doorGone']);
  assert.equal(evs[1].tick - evs[0].tick, 360);
  assert.equal(e.players[0].pw.cd, 60);
});

test('a door on a window follows the window when it is dragged', () => {
  const s = match(['tavish'], [[100, 700, 300, 152, 1]]);
  place(s, 0, 200, 700, 0);
  run(s, 1, PW);
  s.players[0].pw.st = 1;
  assert.equal(s.players[0].pw.a, 0);
  s.windows[0].x += 100 * 16;
  s._seg = null;
  assert.deepEqual(A.view(s).players[0].door, { x: 300, y: 700 });
});

test('a heavy wrenna neither glides nor air-jumps and runs at the heavy speed', () => {
  const s = match(['wrenna']);
  s.players[0].heavy = 54;
  run(s, 1, R);
  assert.equal(s.players[0].vx, 54);
  const evs = run(s, 30, (t) => (t === 0 ? J : t === 10 ? J | R : J));
  assert.deepEqual(types(evs), ['jump']);
  assert.equal(s.players[0].gl, 0);
});

test('a light wrenna glides: fall capped at 40, glide ticks spent, refilled on landing', () => {
  const s = match(['wrenna']);
  const evs = run(s, 40, (t) => (t === 0 ? J : J));
  assert.deepEqual(types(evs), ['jump']);
  assert.equal(s.players[0].gl, 1);
  assert.equal(s.players[0].vy, 40);
  assert.equal(A.view(s).players[0].power.state, 'glide');
  assert.ok(s.players[0].glide < 150);
  run(s, 400, 0);
  assert.equal(A.view(s).players[0].power.t, 150);
});

test('a knocked player flies at kvx, cannot jump, still falls; a climber knocked lets go', () => {
  const s = match(['korrin', 'tufton'], [[600, 600, 200, 252, 1]]);
  A.K.knock(s, 0, 1, 100, 160, 18, true);
  const evs = run(s, 5, [J | L]);
  assert.deepEqual(types(evs), []);
  assert.equal(s.players[0].vx, 100);
  assert.ok(s.players[0].vy > -160);

  place(s, 1, 600, 852, -1);
  run(s, 3, [0, PW]);
  assert.equal(s.players[1].pw.st, 3);
  A.K.knock(s, 1, -1, 100, 160, 18, false);
  assert.equal(s.players[1].pw.st, 0);
  assert.equal(s.players[1].kvx, -100);
});

test('climb: grab a wall from the floor, climb 36 a tick, mantle onto the top', () => {
  const s = match(['tufton'], [[600, 700, 200, 152, 1]]);
  place(s, 0, 610, 852, -1);
  const evs = run(s, 80, PW);
  assert.deepEqual(types(evs).slice(0, 1), ['climb']);
  const mantle = evs.find((e) => e.type === 'mantle');
  assert.ok(mantle);
  // 152 px = 2432 sub-units at 36 a tick: the 68th climbing tick reaches the top.
  assert.equal(mantle.tick, 1 + Math.ceil(2432 / 36));
  assert.equal(s.players[0].gnd, 0);
  assert.equal(s.players[0].x, 616 * 16);
});

test('a climber pressing jump jumps and grabs the wall again in the same tick', () => {
  const s = match(['tufton'], [[600, 500, 200, 352, 1]]);
  place(s, 0, 600, 852, -1);
  run(s, 5, PW);
  const evs = run(s, 1, PW | J);
  assert.deepEqual(types(evs), ['jump', 'climb']);
  assert.equal(s.players[0].vy, 0);
});

test('pounce: a crouch held 10 ticks launches at 144 across and 176 up', () => {
  const s = match(['tufton']);
  place(s, 0, 800, 852, -1);
  let evs = run(s, 11, PW);
  assert.equal(A.view(s).players[0].anim, 'crouch');
  evs = run(s, 1, 0);
  assert.deepEqual(types(evs), ['pounce']);
  assert.equal(s.players[0].vx, 144);
  assert.equal(s.players[0].vy, -176 + 12);
  const short = match(['tufton']);
  run(short, 5, PW);
  assert.deepEqual(types(run(short, 1, 0)), []);
  assert.equal(short.players[0].pw.st, 0);
});
