// A small stand-in for Korrin's page in Node: the real companion core and look, clips that only
// keep time, and a pelvis and head that hang over the holder, so the travel tasks run frame by
// frame without a browser.
'use strict';
const { importModule } = require('../harness');

const PX = 120;

async function makeKorrin({ wins = [], scr = { w: 1600, h: 1000, floor: 0, menu: 25, left: 0, right: 1600 }, clips = {}, seed = 1, x = 500 } = {}) {
  const { createCore } = await importModule('3d/companion/body.js');
  const { SEGMENT_RULES } = await importModule('3d/companion/segments.js');
  const { wait, waitUnless } = await importModule('3d/companion/tasks.js');
  const { createLook } = await importModule('3d/companion/look.js');
  const { createAway } = await importModule('3d/companion/away.js');
  const { installTravel } = await importModule('3d/hero-korrin/travel-tasks.js');
  const { rollBack } = await importModule('3d/hero-korrin/edge-plan.js');
  let a = seed >>> 0;
  const rnd = () => { a = (a + 0x6d2b79f5) >>> 0; let t = a; t = Math.imul(t ^ (t >>> 15), t | 1); t ^= t + Math.imul(t ^ (t >>> 7), t | 61); return ((t ^ (t >>> 14)) >>> 0) / 4294967296; };
  const lines = [];
  const posts = [];
  const durations = {
    idle: 4, walk: 1, jump: 2.0, power_anticipate: 0.4, power_travel: 0.6, power_land: 0.7, land_recover: 0.6, cheer: 1, curious: 1,
    look_up: 1, look_down: 1, notice: 1, hop: 0.4, fall: 1, surprised: 0.5, dizzy: 1.2, korrin_up_anticipate: 0.3, korrin_up_travel: 0.8,
    korrin_up_land_b: 0.5, korrin_down: 0.8, ledge_sit_enter: 0.8, ledge_sit: 2, ledge_sit_exit: 0.8, wave: 1, ...clips,
  };
  for (const [k, v] of Object.entries(clips)) if (v === null) delete durations[k];
  const holder = { position: { x: 0, y: 0 }, rotation: { z: 0 }, updateMatrixWorld() {} };
  // A bone hanging at a fixed offset over the holder, turned with its roll.
  const bone = (ox, oy) => ({
    get matrixWorld() {
      const c = Math.cos(holder.rotation.z), s = Math.sin(holder.rotation.z);
      return { elements: Object.assign(new Array(16).fill(0), { 12: holder.position.x + ox * c - oy * s, 13: holder.position.y + ox * s + oy * c }) };
    },
  });
  const K = { lifeChecks: {}, actions: {}, current: null, lock: null, flight: null, plan: { on: false }, pressed: false, chillHeld: () => K.plan.on, atSeat: () => K.plan.on };
  for (const [name, d] of Object.entries(durations)) {
    K.actions[name] = {
      time: 0, ts: 1, paused: false, d,
      getClip() { return { duration: d }; },
      setEffectiveTimeScale(v) { this.ts = v; return this; },
      getEffectiveTimeScale() { return this.ts; },
    };
  }
  const log = (l) => lines.push(l);
  const post = (n, v) => posts.push([n, v]);
  const core = createCore({
    px: PX, lifeYaw: Math.PI / 2 - 0.42, g: 840, rule: SEGMENT_RULES.hero(PX), corners: true, hop: true, log, post,
    hooks: {
      life: () => (function* idle() { for (;;) yield; })(),
      onRun: () => K.travelEnd && K.travelEnd(),
      land: (impact, where, vx, height) => K.land(impact, where, vx, height),
    },
  });
  Object.assign(K, {
    core, body: core.body, log, post, view: { holder },
    bones: { Pelvis: bone(0, 0.5 * PX), Head: bone(0, 0.95 * PX) },
    M: { S: 100, SPEED: { walk: 90, up: 210, down: 180 }, JTD: [[0, 0.5 * PX], [0, 0.5 * PX]], PTRAV: [[0, 0.5 * PX], [0, 0.5 * PX]], TOE_JUMP: [20, 20], LAND_DEEP: { power_land: 0.3 }, lowDown: 25 },
    look: createLook({ px: PX, rnd }),
    away: createAway({ awayS: 90 }),
    electric: { setGlow() {}, trail() {}, burst() {} },
    play(name, fade = 0.3, ts = 1) {
      const act = K.actions[name];
      if (!act) { log(`missing clip ${name}`); return 0; }
      if (K.current === name && !['jump', 'power_land', 'land_recover', 'power_anticipate', 'korrin_up_anticipate', 'cheer', 'hop', 'dizzy'].includes(name)) return act.d / ts;
      act.time = 0; act.ts = ts; act.paused = false;
      K.current = name;
      return act.d / ts;
    },
    *once(name) { const d = K.play(name); yield* wait(K.body, Math.max(0.05, d - 0.08)); },
    wait: (t) => wait(K.body, t),
    waitG: (t) => waitUnless(K.body, t, () => K.away.greetPending),
  });
  core.scr = { ...scr };
  core.windows(wins);
  const body = core.body;
  body.started = true;
  core.place(x);
  body.supportSince = 0;
  const T = installTravel(K, { rnd, win: null });
  const frame = (dt = 1 / 30) => {
    body.dt = dt;
    body.clock += dt;
    body.frame += 1;
    core.taskFrame();
    core.ease(dt);
    holder.position.x = body.pos.x + body.ride.x;
    holder.position.y = body.pos.y + body.ride.y;
    if (!K.flight && holder.rotation.z) holder.rotation.z = rollBack(holder.rotation.z, dt);
    const act = K.current && K.actions[K.current];
    if (act && !act.paused) act.time = Math.min(act.time + dt * act.ts, act.d * 50);
    if (K.flight) K.flight.place(dt);
  };
  // Runs frames until done() or the time is up; returns the frames run.
  const runUntil = (done, seconds = 20) => {
    for (let i = 0; i < seconds * 30; i++) { frame(); if (done()) return i + 1; }
    return -1;
  };
  const run = (task) => core.run(task, 'test');
  const idle = () => core.runner.task && core.runner.name !== 'test';
  return { K, T, core, body, lines, posts, frame, runUntil, run, idle, holder, PX };
}

module.exports = { makeKorrin, PX };
