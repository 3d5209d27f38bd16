// Scripted matches for the golden fixtures: seeded input patterns (their own stream, never the
// match's) that run, jump, drop, use every kit's power and drag windows on every hand-made desk
// and on generated courses. Each gives {name, config, frames}.
'use strict';
const world = require('../../pages/arena/sim/world.js');
const courses = require('../../pages/arena/sim/courses.js');

const KIT_IDS = ['wrenna', 'tufton', 'korrin', 'tavish'];
const simpleConfig = { mode: 'perchrun', seed: 7, course: 'stairs', players: [{ id: 'solo', kit: 'korrin' }] };

// A wandering player: a held direction that changes now and then, jump and power presses (some
// held for a while), down presses, and an occasional window drag.
function wander(seed, seats, ticks, windowCount) {
  const R = { rng: world.seedRng(seed) };
  const st = [];
  for (let s = 0; s < seats; s++) st.push({ dir: 2, hold: 0, left: 0 });
  const frames = [];
  for (let t = 0; t < ticks; t++) {
    const f = [];
    for (let s = 0; s < seats; s++) {
      const p = st[s];
      if (p.left <= 0) {
        const r = world.rngInt(R, 10);
        p.dir = r < 6 ? 2 : r < 9 ? 1 : 0;
        p.left = 20 + world.rngInt(R, 60);
      }
      p.left--;
      let b = p.dir;
      if (p.hold > 0) { b |= p.holdBits; p.hold--; }
      const r = world.rngInt(R, 100);
      if (r < 6) b |= 4;
      else if (r < 8) { p.holdBits = 4; p.hold = 10 + world.rngInt(R, 30); }
      else if (r < 10) b |= 8;
      else if (r < 11) { p.holdBits = 8 | (world.rngInt(R, 2) ? 4 : 0); p.hold = 12 + world.rngInt(R, 60); }
      else if (r < 12) b |= 16;
      if (windowCount && world.rngInt(R, 200) === 0) {
        f.push({ b, drag: { w: world.rngInt(R, windowCount), x: world.rngInt(R, 1400), y: 200 + world.rngInt(R, 600) } });
      } else {
        f.push(b);
      }
    }
    frames.push(f);
  }
  return frames;
}

function scripted() {
  const list = [];
  courses.HAND_IDS.forEach((course, ci) => {
    KIT_IDS.forEach((kit, ki) => {
      const config = { mode: 'perchrun', seed: 1000 + ci * 10 + ki, course, players: [{ id: 'p-' + kit, kit }] };
      list.push({ name: 'perchrun ' + course + ' ' + kit, config, frames: wander(config.seed, 1, 1500, 6) });
    });
  });
  [3, -77, 424242].forEach((seed) => {
    const config = {
      mode: 'perchrun', seed, course: null,
      players: KIT_IDS.map((kit, i) => ({ id: i === 0 ? 7 : kit, kit, team: i & 1 })),
    };
    list.push({ name: 'perchrun seed ' + seed + ' four kits', config, frames: wander(seed, 4, 2400, 8) });
  });
  return list;
}

const lineUp = (n, shift) => Array.from({ length: n }, (_, i) => {
  const kit = KIT_IDS[(i + shift) % 4];
  return { id: 'bot-' + (i + 1), kit, team: [0, 1, 1, 0][i] };
});

// Whole matches played by the bots: every live mode, and the Perch Run bot on hand-made and
// generated courses (frames as the golden self-test replays them).
function botMatches() {
  const play = require('../../pages/arena/bots/play.js');
  const perch = require('../../pages/arena/bots/perchrun-bot.js');
  const list = [];
  [['raid', 2, 11, 0], ['raid', 2, -3, 2], ['hill', 4, 5, 0], ['hill', 2, 6, 1], ['hill', 3, 8, 3], ['relay', 4, 9, 0],
    ['relay', 4, 10, 2], ['dance', 2, 12, 0], ['dance', 2, 13, 3]].forEach(([mode, n, seed, shift]) => {
    const config = { mode, seed, course: null, players: lineUp(n, shift) };
    list.push({ name: mode + ' bots seed ' + seed, config, frames: play.playMatch(config).frames });
  });
  courses.HAND_IDS.concat([null, null]).forEach((course, i) => {
    const config = { mode: 'perchrun', seed: 300 + i, course, players: [{ id: 'runner', kit: KIT_IDS[i % 4] }] };
    list.push({ name: 'perchrun bot ' + (course || 'seed ' + config.seed) + ' ' + KIT_IDS[i % 4], config, frames: perch.runPerchBot(config).frames });
  });
  return list;
}

function all() {
  return scripted().concat(botMatches());
}

module.exports = { simpleConfig, wander, scripted, botMatches, all, KIT_IDS };
