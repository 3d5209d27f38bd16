// Korrin's page: the electric athlete on the shared companion core. This module wires the
// core, his model and clips, his frame step and the skeleton's words; his travel, moves and
// roles plug into `K` (the page's one state object) from their own modules.
import * as THREE from '../lib/three.module.js';
import { createPage, stagePoint } from '../companion/page.js';
import { createView } from '../companion/view.js';
import { createCore } from '../companion/body.js';
import { SEGMENT_RULES, clamp } from '../companion/segments.js';
import { lifeLoop } from '../companion/life.js';
import { wait, waitUnless } from '../companion/tasks.js';
import { createQuiet, quietWord, quietGone, quietBack, holds } from '../companion/quiet.js';
import { sanitizeChillPlan, createHomeWatch, chillReportGate, createStuckWatch, OFF_PLAN } from '../companion/chill.js';
import { createAway } from '../companion/away.js';
import { createLook, easeWeight } from '../companion/look.js';
import { createLookView } from '../companion/look-view.js';
import { edgeLookTarget, edgeTurn } from './edge-look.js';
import { windowEvents, PLANK_ID } from '../companion/watcher.js';
import { bodyBox } from '../companion/patch.js';
import { loadKorrin, measure, PX } from './korrin-load.js';
import { vetClip, ONE_SHOT, keepsLock, ownHead, GREETING_CLIPS, plantedAt } from './korrin-clips.js';
import { lockStep, FOOT_BONES } from './korrin-feet.js';
import { createElectric } from './korrin-electric.js';
import { createChains, CHAINS } from './korrin-chains.js';
import { installTravel } from './travel-tasks.js';
import { installMoves } from './move-tasks.js';
import { installEdge } from './edge-run.js';
import { rollBack } from './edge-plan.js';
import { pickUp } from './travel-pickers.js';
import { seatStep, seatKey, seatLines, HOP_REASON } from './chill-seat.js';
import { installRoles, TOY } from './roles.js';

const LIFE_YAW = Math.PI / 2 - 0.42;
const AWAY_S = 90;
const NO_SEAT_SAY_MS = 10000;
const BODY_POINTS = ['Pelvis', 'Head', 'L_Hand', 'R_Hand', 'L_ToeBase', 'R_ToeBase'];
const win = window;
const rnd = () => Math.random();

const K = {
  PX, LIFE_YAW,
  started: false,
  // tagRound: a Play Tag round is on, a getter roles.js defines on this object
  pressed: false,
  holdFeet: false, // the current task holds his feet (a window reaction)
  lock: null,
  flight: null, // a flight placement of the travel code: {place(dt)} while active
  current: null, // the clip playing
  plan: OFF_PLAN,
  noSeatSince: null,
  noSeatSaid: false,
  seatSaid: '', // the last reason said that keeps him from his seat
  seatRefused: '', // the seat (seatKey) a hop to it did not happen on
  lastWindowReaction: -Infinity,
  words: new Map(), // command word -> handler(args, fromStage) of his commands
  lifeChecks: {}, // life-loop slots the travel, move and role code fill: edge, tagInvite, power, cheer, edgeRun, dance, awayLife, windowLife
  reactions: {}, // 'moved', 'front': tasks the role code supplies
};
win.__korrin = K;

const page = createPage({ win, fps: () => (K.away && K.away.away ? 24 : 30), fallbackMs: 3000, onStart: start });
const { log, post } = page;
K.log = log;
K.post = post;
if (win.apart) win.apart.name = 'korrin';

const core = createCore({
  px: PX, lifeYaw: LIFE_YAW, g: 840, rule: SEGMENT_RULES.hero(PX), corners: true, hop: true, log, post,
  hooks: {
    life: () => life(),
    onRun: (old) => endUnderWay(old),
    fallStart: (why, seated) => {
      K.electric && (K.electric.trail(false), K.electric.setGlow(0));
      if (!seated && /closed|went away|jumped away|nothing under|nothing left|wall/.test(why)) play('surprised', 0.1);
      else play('jump', 0.15);
      K.fallT = 0;
    },
    fallPose: (st, landIn) => {
      K.fallT += K.body.dt || 0;
      const a = K.actions.jump;
      if (!a || K.fallT < 0.12) return;
      if (K.current !== 'jump') play('jump', 0.12);
      // Feet first: the jump's airborne part, timed to touch down when he does.
      a.paused = true;
      a.time = Math.min(1.3, 0.8 + Math.max(0, 0.5 - landIn));
    },
    land: (impact, where, vx, height) => K.land(impact, where, vx, height),
    noticed: (d) => {
      if (!inLife() || holds(K.quiet) || K.body.clock - K.lastWindowReaction <= 1.5) return;
      K.lastWindowReaction = K.body.clock;
      if (K.body.seated) K.look.glanceAt(K.body.pos.x, K.body.pos.y + 0.3 * PX, 1.2, 'window', K.body.clock);
      else if (K.body.mode === 'life' && K.reactions.moved) core.run(K.reactions.moved(d), 'moved');
    },
  },
});
K.core = core;
// A ride carries the planted feet with the window: the lock's stored x go along.
const watchList = core.watch;
core.watch = () => {
  const d = watchList();
  if (d.act === 'ride' && K.lock) K.lock.stored = K.lock.stored.map((x) => (x === null ? null : x + d.dx));
  return d;
};
K.body = core.body;
K.quiet = createQuiet();
K.away = createAway({ awayS: AWAY_S, skipByCommand: true });
K.home = createHomeWatch({ pet: 'he' });
K.chillHeld = () => K.home.holds(K.plan);
K.look = createLook({ px: PX, rnd });
K.edgeLook = { weight: 0, at: null }; // the look on a screen edge: its weight and last target
K.chillGate = chillReportGate();
K.stuck = createStuckWatch({ px: PX });
const body = core.body;
core.scr.w = win.innerWidth; core.scr.h = win.innerHeight; core.scr.right = win.innerWidth;
const inLife = () => body.mode === 'life';
const standing = () => !!body.support && body.mode !== 'fall' && body.mode !== 'drag';

// ---------------------------------------------------------------------------------------------
// Clips

function play(name, fade = 0.3, ts = 1) {
  const v = vetClip(name, { tagRound: K.tagRound });
  if (v.line) log(v.line);
  const clip = v.name;
  if (!(K.holdFeet || keepsLock(clip))) K.lock = null;
  const a = K.actions && K.actions[clip];
  if (!a) { log(`missing clip ${clip}`); return 0; }
  const dur = a.getClip().duration / ts;
  if (K.current === clip && !ONE_SHOT.has(clip) && a.isRunning() && !a.paused) return dur;
  const prev = K.current && K.actions[K.current];
  a.reset();
  a.enabled = true;
  a.paused = false;
  a.setEffectiveTimeScale(ts);
  a.setEffectiveWeight(1);
  if (ONE_SHOT.has(clip)) { a.setLoop(THREE.LoopOnce, 1); a.clampWhenFinished = true; } else a.setLoop(THREE.LoopRepeat, Infinity);
  a.play();
  if (prev && prev !== a) { if (fade > 0) a.crossFadeFrom(prev, fade, false); else prev.stop(); }
  K.current = clip;
  return dur;
}
K.play = play;

// A one-shot clip, waited out (its length less 0.08 s). A wave turned away first faces us.
function* once(name, fade = 0.3) {
  const turned = name === 'wave' && Math.abs(body.yaw) > 0.3 ? body.yawTo : null;
  if (turned !== null) { body.yawTo = 0; while (Math.abs(body.yaw) > 0.05) yield; }
  const d = play(name, fade);
  yield* wait(body, Math.max(0.05, d - 0.08));
  if (turned !== null) body.yawTo = turned;
}
K.once = once;
const waitG = (t) => waitUnless(body, t, () => K.away.greetPending);
K.wait = (t) => wait(body, t);
K.waitG = waitG;

// Walking is his travel's (travel-tasks.js).
const goTo = (...args) => K.goTo(...args);

// The range he may stand in where he is: his segment less 0.1 PX + 1, or the floor bounds.
function rangeHere() {
  const s = core.segmentUnderFeet();
  if (s) return [s.a + 0.1 * PX + 1, s.b - 0.1 * PX - 1];
  return core.bounds();
}

// ---------------------------------------------------------------------------------------------
// What a new task ends

function endUnderWay() {
  if (K.travelEnd) K.travelEnd();
  if (K.moveEnd) K.moveEnd();
  if (body.mode === 'dash' || body.mode === 'wall') body.mode = 'life';
  body.yawRate = 8;
  K.flight = null;
  K.holdFeet = false;
  if (K.electric) { K.electric.trail(false); K.electric.setGlow(0); }
  if (win.apart) win.apart.release();
  if (win.dancePeer && win.dancePeer.dancing && win.dancePeer.dancing()) {
    log('dance: cancelled, another task took over');
    win.dancePeer.cancel();
  }
  post('poll', core.onWindowTop());
}

// ---------------------------------------------------------------------------------------------
// Life

function life() {
  const checks = [
    () => quietStep(),
    () => K.lifeChecks.edge && K.lifeChecks.edge(),
    () => K.lifeChecks.tagInvite && K.lifeChecks.tagInvite(),
    () => !K.chillHeld() && K.lifeChecks.power && K.lifeChecks.power(),
    () => greeting(),
    () => K.lifeChecks.cheer && K.lifeChecks.cheer(),
    () => !K.chillHeld() && makingRoom(),
    () => !K.chillHeld() && K.lifeChecks.edgeRun && K.lifeChecks.edgeRun(),
    () => chill(),
    () => K.lifeChecks.dance && K.lifeChecks.dance(),
    () => K.away.away && K.lifeChecks.awayLife(),
    () => K.lifeChecks.windowLife(),
  ];
  return lifeLoop(body, checks, {
    log,
    begin: () => {
      body.mode = 'life';
      post('poll', core.onWindowTop());
      play('idle', 0.3);
      if (!body.support) body.support = { kind: 'floor' };
    },
  });
}

// The quiet from the top of the life loop: out by the dash's travel off the side, back in by
// it, a power landing and a wave.
function quietStep() {
  const q = K.quiet;
  if (!holds(q)) return null;
  if (q.phase === 'gone') return (function* gone() { yield; })();
  const side = q.side === 'left' ? -1 : 1;
  const [lo, hi] = core.bounds();
  if (q.phase === 'out') {
    return (function* out() {
      yield* standUp();
      if (core.onWindowTop()) {
        if (K.lifeChecks.comeDown) yield* K.lifeChecks.comeDown('quiet');
        else { yield* core.fall(body.face * 0.8 * PX, 'hopped off', 0); return; }
      }
      const edge = side < 0 ? -1.5 * PX : core.scr.w + 1.5 * PX;
      yield* zip(edge);
      for (const l of quietGone(q, body.pos.x).lines) log(l);
      post('quiet', ['gone', q.side]);
    })();
  }
  return (function* back() {
    const inside = side < 0 ? clamp(1.5 * PX, lo, hi) : clamp(core.scr.w - 1.5 * PX, lo, hi);
    if (Math.abs(body.pos.x - inside) > 2) {
      if (body.pos.x > 0 && body.pos.x < core.scr.w) body.pos.x = side < 0 ? -1.5 * PX : core.scr.w + 1.5 * PX;
      body.pos.y = core.scr.floor;
      body.support = { kind: 'floor' };
      yield* zip(inside);
      if (K.electric) K.electric.burst(body.pos.x, body.pos.y, body.clock);
      yield* once('power_land', 0.1);
    }
    const r = quietBack(q, body.pos.x);
    for (const l of r.lines) log(l);
    for (const [n, v] of r.posts) post(n, v);
    yield* once('wave');
    if (r.greet && !K.away.greetPending) K.away.greet = { clap: false };
  })();
}

// The dash's travel along the floor: power_travel with the trail, a straight line at 6.5 PX/s.
function* zip(x) {
  body.face = x > body.pos.x ? 1 : -1;
  body.yawTo = body.face * (Math.PI / 2 - 0.18);
  body.mode = 'dash';
  if (K.electric) { K.electric.setGlow(1); K.electric.trail(true); }
  play('power_travel', 0.15);
  const v = 6.5 * PX;
  while (Math.abs(x - body.pos.x) > 0.5) {
    yield;
    const step = v * (body.dt || 0);
    body.pos.x = Math.abs(x - body.pos.x) <= step ? x : body.pos.x + Math.sign(x - body.pos.x) * step;
  }
  if (K.electric) { K.electric.trail(false); K.electric.setGlow(0); }
  body.mode = 'life';
  body.yawTo = body.face * LIFE_YAW;
}

function greeting() {
  const g = K.away.greetPending && !holds(K.quiet) ? K.away.takeGreeting() : null;
  if (!g) return null;
  return (function* greet() {
    log('greet: the user is back');
    yield* standUp();
    body.yawTo = 0;
    yield* once('notice');
    // A clap after an absence of ten minutes or more.
    yield* once(g.clap && K.actions.move_clap ? 'move_clap' : 'wave');
    body.yawTo = body.face * LIFE_YAW;
  })();
}

function makingRoom() {
  const ap = win.apart;
  const p = ap && standing() && ap.crowded();
  if (!p) return null;
  return (function* room() {
    log(`apart: ${p.name} was here first, making room`);
    const [lo, hi] = rangeHere();
    const x = ap.spot(body.pos.x, body.pos.y, lo, hi);
    if (x !== null && Number.isFinite(x)) {
      ap.claim(x, body.pos.y);
      yield* goTo(x, 'walk', 'making room');
      yield* wait(body, 0.3);
    } else if (core.onWindowTop()) {
      if (K.lifeChecks.comeDown) yield* K.lifeChecks.comeDown('making room');
      else yield* core.fall(body.face * 0.8 * PX, 'hopped off to make room', 0);
    } else yield* wait(body, 0.5);
  })();
}

// Chill: reach and hold the seat by his own ways up (chill-seat.js chooses; his travel moves
// him), say once what keeps him from it, and sit there with no timer.
function chill() {
  const plan = K.plan;
  if (!K.chillHeld()) { K.noSeatSince = null; return null; }
  const now = Date.now();
  if (plan.win === null) {
    if (K.noSeatSince === null) K.noSeatSince = now;
    if (!K.noSeatSaid && now - K.noSeatSince >= NO_SEAT_SAY_MS) {
      K.noSeatSaid = true;
      log('chill: no seat for him on any window or the branch; he waits on the floor');
    }
    return idleHalf(); // no pacing while he has no seat
  }
  K.noSeatSince = null;
  K.noSeatSaid = false;
  const d = seatHere();
  if (d.do === 'stay') {
    if (body.seated) return idleHalf();
    return (function* sitHere() {
      log(`chill: seated on window ${plan.win} at x ${Math.round(body.pos.x)}`);
      K.seatSaid = '';
      yield* K.travel.sitSpell();
    })();
  }
  if (d.do === 'covered') { seatSay(d.line); return idleHalf(); }
  return toSeat(d, plan);
}
const seatHere = () => seatStep({
  plan: K.plan, segs: core.segs, onWin: core.onWindowTop() ? body.support.id : null, x: body.pos.x, refused: K.seatRefused === seatKey(K.plan), px: PX,
});
// He holds his seat where he stands: his ledge sit there has no timer.
K.atSeat = () => K.chillHeld() && K.plan.win !== null && seatHere().do === 'stay';
const idleHalf = () => (function* idle() { yield* waitG(0.5); })();
// Each reason he cannot reach his seat is said once, until it changes or he sits.
function seatSay(line) {
  if (K.seatSaid === line) return;
  K.seatSaid = line;
  log(line);
}
function* toSeat(d, plan) {
  yield* standUp();
  const T = K.travel;
  const target = { kind: 'win', id: plan.win, seg: d.seg, x: d.x, y: d.seg.top };
  let moved = false;
  if (d.do === 'hop') {
    // Not shared: a hop with no room beside another pet does not happen, and he sits instead.
    moved = yield* T.jump(target, HOP_REASON);
    if (!moved && inLife() && !K.away.greetPending) K.seatRefused = seatKey(plan);
    return;
  }
  if (d.do === 'leap') moved = yield* T.leap(target, true);
  else if (pickUp({ segs: core.segs, scr: core.scr, px: PX }, plan.win, d.x)) moved = yield* T.goUp(plan.win, plan.home ? 'up to his home seat' : 'up to his seat to chill', d.x, true);
  else {
    const c = T.pickClimb(plan.win);
    if (c) moved = yield* T.climb(c);
    else seatSay(seatLines.noWay(plan.win));
  }
  if (!moved) yield* waitG(0.5);
}

// Up from a sit, the ledge sit or the plain one, before whatever moves him; he ends facing as
// in life.
function* standUp() {
  if (!body.seated) return;
  body.seated = false;
  K.seatDrop = 0;
  yield* once(K.actions.ledge_sit_exit ? 'ledge_sit_exit' : 'sit_exit');
  body.yawTo = body.face * LIFE_YAW;
}
K.standUp = standUp;

// ---------------------------------------------------------------------------------------------
// Words

function command(text, fromStage) {
  if (typeof text !== 'string') return;
  const words = text.trim().split(/\s+/).filter(Boolean);
  if (!words.length) return;
  const [word, ...args] = words;
  log(`command ${words.join(' ')}`);
  if (word === 'quiet') return quietCommand(args);
  if (word === 'glance') return glance(args);
  if (word === 'toy') return toy(args);
  if (holds(K.quiet)) { log(`quiet: ${word} held`); return; }
  // The stage's own words are not the user's: only a user's pick counts toward the greeting.
  if (fromStage !== true) K.away.command(Date.now());
  // A word not his does nothing beyond its "command" line.
  const h = K.words.get(word);
  if (h) h(args, fromStage === true);
}

function quietCommand(args) {
  const r = quietWord(K.quiet, args, { greetPending: K.away.greetPending });
  for (const l of r.lines) log(l);
  for (const [n, v] of r.posts) post(n, v);
  if (!r.ok) return;
  if (K.lifeChecks.dropQueued) K.lifeChecks.dropQueued('quiet');
  if (K.lifeChecks.chaseGone) K.lifeChecks.chaseGone('quiet');
  if (r.ok && K.quiet.greet) K.away.takeGreeting();
  if (inLife() && standing()) core.run(life(), 'life');
}

function glance(args) {
  const x = Number(args[0]), y = Number(args[1]);
  if (args.length < 2 || !Number.isFinite(x) || !Number.isFinite(y)) { log('glance: say glance x y'); return; }
  if (!K.started || holds(K.quiet)) { log('glance: not now'); return; }
  K.look.glanceAt(x, y, 1.4, 'glance', body.clock);
  log(`glance: at ${Math.round(x)},${Math.round(y)}`);
}

function toy(args) {
  if (args[0] === 'off') {
    K.toyOff = true;
    log('toy: a press or a key, he stops');
    return;
  }
  const why = toyRefusal();
  if (why) { log(`toy refused: ${why}`); return; }
  if (K.lifeChecks.toy) K.lifeChecks.toy();
}

function toyRefusal() {
  if (!K.started) return 'not started';
  if (holds(K.quiet)) return 'quiet';
  if (K.away.away) return 'away';
  if (K.plan.on && !K.plan.home) return 'chill';
  if (K.pressed) return 'pressed';
  if (K.away.greetPending) return 'greeting';
  if (body.mode === 'wall') return 'busy: wall';
  if (body.mode !== 'life') return `busy: ${body.mode}`;
  if (!core.runner.idle()) return 'busy: a move, an edge command or a chase';
  if (!standing()) return 'mid-air';
  const p = K.look.ptr;
  if (!p || body.clock - p.t > TOY.fresh) return 'the pointer is not seen';
  return null;
}

// ---------------------------------------------------------------------------------------------
// Chill report

function chillReport() {
  if (!K.started) return;
  const air = !body.support || body.support.kind === 'air';
  let rep;
  if (air) {
    if (K.airSaid || !K.lastReport) return;
    K.airSaid = true;
    rep = { ...K.lastReport, busy: true };
  } else {
    K.airSaid = false;
    const ways = K.travel.chillWays();
    const at = core.onWindowTop() ? [body.support.id, Math.round(body.pos.x / 5) * 5] : null;
    const seat = K.plan.on && K.plan.mode === 'branch' && K.plan.win === PLANK_ID;
    const plankTop = seat ? (core.wins.find((w) => w && w.id === PLANK_ID) || { top: body.pos.y }).top : 0;
    const stuck = K.stuck.report(Date.now(), {
      plankSeat: seat, onIt: !!(at && at[0] === PLANK_ID), way: ways.some((w) => w[0] === PLANK_ID),
      dist: Math.hypot(body.pos.x - K.plan.x, body.pos.y - plankTop),
    });
    rep = { w: 0.6 * PX, ways, at, stuck, busy: body.mode === 'wall' || K.away.away || body.mode !== 'life' || K.pressed };
    K.lastReport = rep;
  }
  if (K.chillGate.offer(JSON.stringify(rep), Date.now())) post('chill', rep);
}

function homeCheck() {
  const moving = !body.support || body.support.kind === 'air' || body.mode === 'fall' || body.mode === 'drag';
  const r = K.home.check(Date.now(), { onWin: body.support && body.support.kind === 'win' ? body.support.id : null, moving });
  if (!r) return;
  for (const l of r.lines) log(l);
  post('homeOff', true);
  if (body.seated && body.support) { body.seated = false; play('idle', 0.3); }
}

// ---------------------------------------------------------------------------------------------
// Page functions the stage calls

win.korrinScreen = (s) => {
  core.screen(s);
  page.screenCalled();
};
win.korrinWindows = (list) => {
  if (!Array.isArray(list)) return;
  const prev = core.wins;
  const first = !K.seenWindows;
  K.seenWindows = true;
  const under = body.support && body.support.kind === 'win' ? body.support.id : null;
  const frontBefore = prev.length ? prev[0].id : null;
  core.windows(list);
  if (!first && K.started) K.look.windowEvents(windowEvents(prev, list, under, body.pos.x, core.scr.h - core.scr.menu), body.clock);
  if (K.started && under !== null && list.length && list[0].id === under && frontBefore !== under && inLife() && !body.seated && !holds(K.quiet) &&
      body.clock - K.lastWindowReaction > 1.5 && K.reactions.front) {
    K.lastWindowReaction = body.clock;
    core.run(K.reactions.front(), 'front');
  }
  chillReport();
};
win.korrinPointer = (x, y) => {
  if (!Number.isFinite(x) || !Number.isFinite(y)) return;
  K.look.pointer(x, y, body.clock);
};
win.korrinIdle = (s) => {
  for (const l of K.away.hear(s, Date.now(), { block: K.tagRound })) log(l);
};
win.korrinKeys = (s) => { if (Number.isFinite(s)) K.typing = s < 10; };
win.korrinCommand = (text, fromStage) => command(text, fromStage);
win.korrinRelease = () => release();
win.peerState = (p) => {
  const box = p && p.actors && p.actors.cat && p.actors.cat.box;
  if (Array.isArray(box) && box.length === 4 && box.every(Number.isFinite) && box[0] <= box[1] && box[2] <= box[3]) {
    K.look.catBox(box, body.clock);
    if (K.catLanded) K.catLanded(box);
  }
};
win.chillPlan = (p) => {
  const plan = sanitizeChillPlan(p);
  if (!plan.on) K.noSeatSaid = false;
  if (plan.win !== K.plan.win || plan.x !== K.plan.x) K.seatSaid = '';
  // A refusal is of one seat while the plan lasts.
  if (!plan.on || plan.win !== K.plan.win || plan.x !== K.plan.x) K.seatRefused = '';
  for (const l of K.home.plan(plan, Date.now())) log(l);
  K.plan = plan;
};
win.chaseOrder = (o) => { if (K.lifeChecks.chase) K.lifeChecks.chase(o); };
win.tagOrder = (o) => { if (K.lifeChecks.tag) K.lifeChecks.tag(o); };
win.addEventListener('pagehide', () => { if (K.lifeChecks.chaseGone) K.lifeChecks.chaseGone('the page went'); });

// A plain primary press on his body holds him; its end (or the stage's let-go) releases.
function inBox(x, y) {
  const b = K.box;
  return b && x >= b[0] && x <= b[1] && y >= b[2] && y <= b[3];
}
win.addEventListener('mousedown', (e) => {
  if (e.button !== 0 || !K.started) return;
  const [x, y] = stagePoint(e, core.scr);
  if (!inBox(x, y)) return;
  K.pressed = true;
  K.pressAt = [x, y];
  post('grab', true);
});
win.addEventListener('mouseup', (e) => { if (e.button === 0) release(); });
function release() {
  if (!K.pressed) return;
  K.pressed = false;
  post('grab', false);
  if (K.lifeChecks.released) K.lifeChecks.released(K.pressAt);
}

// ---------------------------------------------------------------------------------------------
// Frames

const v = new THREE.Vector3();
const worldXY = (b) => { b.getWorldPosition(v); return [v.x, v.y]; };

function frame(dt) {
  body.dt = dt;
  body.clock += dt;
  body.frame += 1;
  // A task that throws is gone (life takes over next frame); the pose, the drawing and the box
  // of this frame still happen, and the error is the frame loop's to count and log.
  let stepError = null;
  try {
    core.taskFrame();
    if (K.afterTask) K.afterTask();
    // A refused hop pins him only while he stays on that window: once off it (carried, fallen,
    // gone down or away) the next pass tries the seat again.
    if (K.seatRefused && !(core.onWindowTop() && body.support.id === K.plan.win)) K.seatRefused = '';
  } catch (err) { stepError = err; }
  core.ease(dt);
  const view = K.view;
  // The plain sit lowers his seat onto the edge (K.seatDrop, set by the sit); eased, never snapped.
  K.seatOff = (K.seatOff || 0) + ((K.seatDrop || 0) - (K.seatOff || 0)) * Math.min(1, 8 * dt);
  view.holder.position.set(body.pos.x + body.ride.x, body.pos.y + body.ride.y - K.seatOff, 0);
  view.yawGroup.rotation.y = body.yaw;
  // A cut edge run leaves him rolled: he turns back upright at a bounded rate, never snaps.
  if (!K.flight && view.holder.rotation.z) view.holder.rotation.z = rollBack(view.holder.rotation.z, dt);
  view.holder.updateMatrixWorld(true);
  K.mixer.update(dt);
  view.holder.updateMatrixWorld(true);
  if (K.flight) K.flight.place(dt);
  else if (K.lock && body.mode !== 'wall' && standing()) footLock();
  const look = inLife() && standing() && !ownHead(K.current)
    ? K.look.choose({ t: body.clock, head: worldXY(K.bones.Head), face: body.face, greeting: GREETING_CLIPS.has(K.current) }) : null;
  if (look) {
    const line = K.look.pointerJump(body.clock, worldXY(K.bones.Head), K.current === 'walk');
    if (line) log(line);
  }
  K.lookView.apply(look, dt, !!look);
  edgeLook(dt);
  // Rolled on the edge, his scarf and hair hang down rather than follow the pose.
  K.chains.step(dt, body.clock, view.holder.rotation.z);
  const pts = BODY_POINTS.map((n) => worldXY(K.bones[n]));
  K.toes = [(pts[4][0] + pts[5][0]) / 2, (pts[4][1] + pts[5][1]) / 2];
  K.hand = pts[3];
  K.electric.step(dt, body.clock, K.toes, K.hand);
  const box = bodyBox(pts, { left: 0.18 * PX, right: 0.18 * PX, below: 0.08 * PX, above: 0.26 * PX });
  // His hair stands higher over the head bone than the box's top margin reaches: the box takes
  // in the hair's top tip too, so a press on his hair is a press on him.
  if (K.bones.HairTopTip) box[3] = Math.max(box[3], worldXY(K.bones.HairTopTip)[1] + 0.04 * PX);
  K.box = box;
  const area = [box[0] - 0.25 * PX, box[1] + 0.25 * PX, box[2] - 0.2 * PX, box[3] + 0.2 * PX];
  K.electric.extend(area, body.clock);
  view.fit(area, core.scr);
  view.render();
  K.lookView.restore();
  K.rectIn = (K.rectIn || 0) - dt;
  if (K.rectIn <= 0) {
    K.rectIn += 0.1;
    if (K.rectIn <= 0) K.rectIn = 0.1;
    const r = box.map((n) => Math.round(n * 10) / 10);
    post('rect', r);
    if (win.apart) win.apart.mine(r, body.pos.x, body.pos.y);
  }
  if (stepError) throw stepError;
}

// On a screen edge his look works in world space, since he may be upside down: toward the
// pointer near his head or the point of a click on him, eased in and out by its own weight.
const hv = new THREE.Vector3(), fv = new THREE.Vector3(), hq = new THREE.Quaternion();
function edgeLook(dt) {
  const L = K.edgeLook;
  const head = K.bones.Head;
  if (!head) return;
  head.getWorldPosition(hv);
  const onEdge = !!body.support && body.support.kind === 'edge';
  const tgt = onEdge ? edgeLookTarget({ t: body.clock, head: [hv.x, hv.y], ptr: K.look.ptr, click: K.edge && K.edge.look, px: PX }) : null;
  if (tgt) L.at = tgt;
  L.weight = easeWeight(L.weight, !!tgt, dt);
  if (!(L.weight > 0) || !L.at) return;
  const dir = [L.at.x - hv.x, L.at.y - hv.y, -hv.z];
  const n = Math.hypot(...dir) || 1;
  fv.set(0, 0, 1).applyQuaternion(head.getWorldQuaternion(hq));
  const turn = edgeTurn([fv.x, fv.y, fv.z], dir.map((c) => c / n), L.weight);
  if (turn) K.lookView.turnWorld(turn.axis, turn.neck, turn.head);
}

function footLock() {
  // In the body's own frame: a window ride's easing offset is no slide of the feet.
  const pts = FOOT_BONES.map((n) => { const p = worldXY(K.bones[n]); return [p[0] - body.ride.x, p[1] - body.ride.y]; });
  const a = K.current && K.actions[K.current];
  const flags = K.current && K.current.startsWith('move_') && a ? plantedAt(K.meta[K.current], a.time, a.getClip().duration, !ONE_SHOT.has(K.current)) : null;
  const d = lockStep(K.lock, pts, flags);
  if (d) {
    K.view.holder.position.x += d;
    body.pos.x += d;
    K.view.holder.updateMatrixWorld(true);
  }
}

function start() {
  K.started = true;
  body.started = true;
  core.place(0.35 * core.scr.w);
  body.face = 1;
  body.yaw = body.yawTo = LIFE_YAW;
  core.run(life(), 'life');
  log(`started: screen ${core.scr.w}x${core.scr.h} floor ${core.scr.floor} menu ${core.scr.menu}`);
}

// ---------------------------------------------------------------------------------------------
// Loading

async function boot() {
  const view = createView({ px: PX });
  K.view = view;
  view.scene.add(new THREE.HemisphereLight(0xffffff, 0x283040, 2.1));
  const sun = new THREE.DirectionalLight(0xffffff, 2.0);
  sun.position.set(0.4, 1, 0.9);
  view.scene.add(sun);
  const loaded = await loadKorrin({ base: new URL('./', win.location.href), log });
  const { model, clips } = loaded;
  K.meta = loaded.meta;
  view.yawGroup.add(model);
  const M = view.untilted(() => measure({ model, clips, yawGroup: view.yawGroup, lifeYaw: LIFE_YAW, log }));
  K.M = M;
  const bones = {};
  model.traverse((o) => { if (o.isBone) bones[o.name] = o; });
  K.bones = bones;
  K.mixer = new THREE.AnimationMixer(model);
  K.actions = {};
  for (const [name, c] of Object.entries(clips)) K.actions[name] = K.mixer.clipAction(c);
  K.electric = createElectric({ scene: view.scene, materials: loaded.materials, px: PX, rnd });
  K.chains = createChains({ bone: (n) => bones[n], model, px: PX, rnd });
  K.lookView = createLookView({ model, neck: bones.NeckTwist01, head: bones.Head });
  const f = (n) => n.toFixed(1);
  log(`seat ${f(M.SEAT)} pt above his soles`);
  log(`wall run clip ${clips.korrin_up_travel ? 'loaded' : 'missing'}: up ${f(M.SPEED.up)} pt/s, down ${f(M.SPEED.down)} pt/s`);
  log(`speeds pt/s walk ${f(M.SPEED.walk)}${M.SPEED.run ? ` run ${f(M.SPEED.run)}` : ''}${M.SPEED.sprint ? ` sprint ${f(M.SPEED.sprint)}` : ''} up ${f(M.SPEED.up)} down ${f(M.SPEED.down)} (S ${M.S.toFixed(2)} pt/unit)`);
  log(`joins: toe at take-off ${f(M.TOE_JUMP[0])}/${f(M.TOE_JUMP[1])}, touchdown pelvis ${f(M.JTD[1][1])}, travel pelvis ${f(M.PTRAV[1][1])}, landings ${Object.entries(M.LAND_DEEP).map(([n, t]) => `${n} ${t.toFixed(2)} s`).join(', ') || 'none'}`);
  log(`spring chains ${K.chains.count} (${K.chains.names.join(', ') || 'none'}; of ${CHAINS.length})`);
  log(`look layer: neck ${bones.NeckTwist01 ? 'NeckTwist01' : 'missing'}, head ${bones.Head ? 'Head' : 'missing'}`);
  if (loaded.richUsed) log(`rich colours on ${loaded.richUsed} materials`);
  page.frames(frame);
  K.loop = page.loop;
  play('idle', 0);
  chillReport();
  win.setInterval(() => { chillReport(); homeCheck(); }, 500);
  page.ready();
}

installTravel(K, { rnd, win });
installMoves(K, { rnd, win, THREE });
installEdge(K, { rnd, win });
installRoles(K, { rnd, win });
boot().catch((err) => log(`error: ${err && err.message} line 0`));
