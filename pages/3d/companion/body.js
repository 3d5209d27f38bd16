// A companion's body and the page-independent core that moves it: the screen record, the
// window list and its top segments, the one-task runner, the window watcher applied (rides and
// falls, a list skipped while falling read again on landing), and the fall of the skeleton.
// No three.js and no DOM: the page passes its clips and poses in as hooks.
import { topSegments, segmentUnder, floorBounds, clamp } from './segments.js';
import { watchDecision } from './watcher.js';
import { fallStep, predictLanding } from './fall.js';
import { createRunner, wait } from './tasks.js';

export function createBody({ lifeYaw }) {
  return {
    pos: { x: 0, y: 0 },
    support: null,
    mode: 'life',
    face: 1,
    yaw: lifeYaw,
    yawTo: lifeYaw,
    yawRate: 8,
    seated: false,
    clock: 0,
    frame: 0,
    ride: { x: 0, y: 0 },
    started: false,
    supportSince: 0, // clock when the body came onto its kind of support
  };
}

// opts: {px, lifeYaw, g (pt/s^2), rule (segment rule), corners, hop (hop clear of a closing
// window), log, post, hooks}. hooks (all optional but life):
//   life(): a life-loop generator;  onRun(old, next): end what the old task had under way;
//   fallStart(why, seated): pose at a fall's start;  fallPose(st, landIn): pose each frame;
//   land(impact, where, vx): a landing generator;  noticed(decision): a ride worth noticing.
export function createCore(opts) {
  const { px, lifeYaw, g = 840, rule, corners = false, hop = false, log, post, hooks } = opts;
  const core = {
    px,
    body: createBody({ lifeYaw }),
    scr: { w: 0, h: 0, floor: 0, menu: 25, left: 0, right: 0 },
    wins: [],
    prevWins: null,
    segs: [],
    skipped: false,
    runner: null,
  };
  const body = core.body;
  core.runner = createRunner({ life: () => hooks.life(), onRun: (old, next) => hooks.onRun && hooks.onRun(old, next) });

  core.bounds = () => floorBounds(core.scr, px);
  core.resegment = () => { core.segs = topSegments(core.wins, core.scr, rule, { corners }); };
  core.screen = (s) => {
    if (!s || typeof s !== 'object') return;
    for (const k of ['w', 'h', 'floor', 'menu', 'left', 'right', 'seamL', 'seamR']) if (Number.isFinite(s[k])) core.scr[k] = s[k];
    core.resegment();
  };
  core.segmentUnderFeet = () => {
    const s = body.support;
    return s && s.kind === 'win' ? segmentUnder(core.segs, s.id, body.pos.x) : null;
  };
  core.onWindowTop = () => !!(body.support && body.support.kind === 'win');
  core.run = (task, name) => core.runner.run(task, name);

  // The window watcher on the current list. Returns the decision it applied.
  core.watch = () => {
    const d = watchDecision(body, core.wins, core.segs, { px, hop });
    if (d.act === 'skip') core.skipped = true;
    else if (d.act !== 'none' && d.act !== 'wall') core.skipped = false;
    if (d.act === 'fall') core.run(core.fall(d.vx, d.why, d.vy), 'fall');
    else if (d.act === 'ride') {
      body.pos.x = d.x;
      body.pos.y += d.dy;
      body.ride.x -= d.dx;
      body.ride.y -= d.dy;
      body.support.x0 = d.x0;
      body.support.top = d.top;
      if (d.noticed && hooks.noticed) hooks.noticed(d);
    }
    return d;
  };

  core.windows = (list) => {
    if (!Array.isArray(list)) return null;
    core.prevWins = core.wins;
    core.wins = list;
    core.resegment();
    return core.watch();
  };

  // The frame's task step and the skipped-list check right after it: a list skipped while the
  // body fell is read on the first frame the watcher can act; a task it starts steps at once.
  core.taskFrame = () => {
    core.runner.step();
    if (core.skipped && body.support && body.support.kind === 'win' && body.mode !== 'fall' && body.mode !== 'drag') {
      const before = core.runner.task;
      const d = core.watch();
      if (d.act === 'fall' && core.runner.task !== before) core.runner.step();
    }
  };

  core.standOn = (where, x) => {
    body.pos.x = x;
    if (where.on === 'win') {
      const s = where.seg;
      body.support = { kind: 'win', id: s.id, x0: s.w.x0, top: s.top };
      body.pos.y = s.top;
    } else {
      body.support = { kind: 'floor' };
      body.pos.y = core.scr.floor;
    }
    body.supportSince = body.clock;
  };

  // The fall: support none, mode "fall", "poll" false; under gravity onto the highest top
  // crossed in a step, or the floor; then the landing by impact speed.
  core.fall = function* fall(vx = 0, why = 'fell', vy = 0) {
    log(`fall: ${why}`);
    const seated = body.seated;
    body.mode = 'fall';
    body.support = null;
    body.seated = false;
    body.yawRate = 6;
    post('poll', false);
    if (hooks.fallStart) hooks.fallStart(why, seated);
    const st = { x: body.pos.x, y: body.pos.y, vx, vy };
    const o = { g, px, w: core.scr.w, bounds: core.bounds(), floor: core.scr.floor };
    const start = body.pos.y;
    let landIn = predictLanding(st, core.segs, o).t;
    let where = null;
    while (!where) {
      yield;
      const dt = body.dt || 1 / 30;
      o.w = core.scr.w; o.bounds = core.bounds(); o.floor = core.scr.floor;
      where = fallStep(st, dt, core.segs, o);
      landIn = Math.max(0, landIn - dt);
      body.pos.x = st.x;
      body.pos.y = st.y;
      if (hooks.fallPose) hooks.fallPose(st, landIn);
    }
    core.standOn(where, st.x);
    body.mode = 'life';
    body.yawRate = 8;
    log(`fall: landed on ${where.on === 'win' ? `window ${where.seg.id}` : 'the floor'}`);
    post('poll', where.on === 'win');
    if (hooks.land) yield* hooks.land(st.impact || 0, where, st.vx, start - st.y);
  };

  // Yaw eased toward yawTo, the ride offset decayed.
  core.ease = (dt) => {
    const d = body.yawTo - body.yaw;
    const step = body.yawRate * dt;
    body.yaw = Math.abs(d) <= step ? body.yawTo : body.yaw + Math.sign(d) * step;
    const k = Math.pow(0.002, dt);
    body.ride.x *= k;
    body.ride.y *= k;
  };

  core.place = (x) => {
    const [lo, hi] = core.bounds();
    body.pos.x = clamp(x, lo, hi);
    body.pos.y = core.scr.floor;
    body.support = { kind: 'floor' };
  };
  core.wait = (t) => wait(body, t);
  return core;
}
