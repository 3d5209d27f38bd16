// Korrin's ways of travel as tasks (generators run by the one-task runner): the walk and the
// turn, the landing, the standing jump up, down and across, the power leap, the wall run up a
// side with its corner jump, the head-first run down, the dash and the settle after a cut one,
// the drag, the ledge sit, and the passes of his window and away life. They act on the page's
// state object K (body, core, clips, electric look, measures) and place his holder through
// K.flight while a flight or a drag carries him.
//
// What the other parts of his page may plug in (each optional): K.moves.draw() gives a move task
// for a pass up top, or null; K.edgeRun {due(), task(), later(s)} is the screen-edge run, its due
// test, its task and a delay of its next try; K.lifeChecks.click(at) is a press released without
// a drag. installTravel fills K.lifeChecks power, windowLife, awayLife, comeDown and released,
// K.goTo, K.turnTo, K.land, K.travelEnd, the drag's K.dragPress / dragMove / dragRelease, and
// K.travel with every task (and the flight placement and arrival the screen-edge run flies by).
import { clamp } from '../companion/segments.js';
import { stagePoint } from '../companion/page.js';
import { armLock, FOOT_BONES } from './korrin-feet.js';
import { PX, LIFE_YAW, JUMP, FLY, CORNER, WALL, LIP, TOPF, DOWN0, PUSH, RECORDS, cornerX } from './travel-constants.js';
import { planFlight, holderAt, clipScale, pushOffX, cornerJump, wallRunPhase, wallSide, dashPath, settleTime, dragStep, dragLength, easeHand, throwSpeed, rollAt, planWeight, grabLocal, holderUnder, rightingRoll, soleGuard } from './travel-flight.js';
import {
  pickUp, takeOffSpot, pickZip, pickLeap, pickClimb, roomAhead, landTier, landClip, lipStop, lipRange, nearerEnd, jumpDownX, downSide,
  dashPlan, dashSide, powerClock, downClock, upWay, windowLifeChoice, awayChoice, landRange, chillWays, LOOKS, FLOOR_SIT,
} from './travel-pickers.js';

const r0 = (v) => Math.round(v);
const f2 = (v) => v.toFixed(2);
const span = (r, lo, hi) => lo + (hi - lo) * r;

// K: the page state; rnd: the random source; doc: where pointer moves are heard (drags).
export function installTravel(K, { rnd = Math.random, win = typeof window !== 'undefined' ? window : null } = {}) {
  const body = K.body;
  const core = K.core;
  const log = (l) => K.log(l);
  const has = (n) => !!(K.actions && K.actions[n]);
  const act = (n) => K.actions && K.actions[n];
  const S = () => (K.M && K.M.S) || 1;
  const speed = (g) => (K.M && K.M.SPEED && K.M.SPEED[g]) || 0;
  const k01 = (face) => (face > 0 ? 1 : 0);
  const pair = (v, dflt) => (Array.isArray(v) ? { x: v[0], y: v[1] } : v && Number.isFinite(v.x) ? v : dflt);
  const wait = (t) => K.wait(t);
  const world = () => ({ segs: core.segs, wins: core.wins, scr: core.scr, bounds: core.bounds(), px: PX, S: S() });
  const apart = () => (win && win.apart) || null;
  const T = {
    power: powerClock(rnd),
    down: downClock(rnd),
    lastUp: null,
    floorWait: span(rnd(), 1.5, 4),
    records: [],
    walks: [],
    drag: null,
    cut: false, // a dash was cut mid-hop
  };
  K.travel = T;

  // The diagnostics list: every walk, jump, way up, landing and reaction.
  function record(kind, from, to, reason) {
    const list = kind === 'walk' ? T.walks : T.records;
    list.push({ t: body.clock, kind, from, to, reason });
    const max = kind === 'walk' ? RECORDS.walks : RECORDS.max;
    if (list.length > max) list.splice(0, list.length - max);
  }
  const whereNow = () => (body.support && body.support.kind === 'win' ? `window ${body.support.id}` : 'the floor');
  const whereOf = (t) => (t.kind === 'win' ? `window ${t.id}` : 'the floor');
  const ground = () => (body.support && body.support.kind === 'win' ? body.support.top : core.scr.floor);
  const rangeHere = () => {
    const s = core.segmentUnderFeet();
    return s ? lipRange(s, PX) : core.bounds();
  };

  // The pelvis and head over the holder, read after the mixer (world minus holder position).
  const at = (name) => {
    const b = K.bones && K.bones[name];
    if (!b) return null;
    const e = b.matrixWorld.elements;
    return { x: e[12], y: e[13] };
  };
  const holder = () => K.view.holder;
  function pelvisRel() {
    const p = at('Pelvis');
    const h = holder().position;
    return p ? { x: p.x - h.x, y: p.y - h.y } : { x: 0, y: 0.5 * PX };
  }
  const soles = () => FOOT_BONES.map(at).filter(Boolean).map((p) => [p.x, p.y]);
  const pelvisWorld = () => at('Pelvis') || { x: body.pos.x, y: body.pos.y + 0.5 * PX };
  function bodyAxis() {
    const p = at('Pelvis');
    const h = at('Head');
    return p && h ? Math.atan2(-(h.x - p.x), h.y - p.y) : 0;
  }
  function setHolder(x, y, roll) {
    const h = holder();
    h.position.x = x;
    h.position.y = y;
    if (roll !== undefined) h.rotation.z = roll;
    h.updateMatrixWorld(true);
    body.pos.x = x;
    body.pos.y = y;
  }
  // What a cut task leaves behind: the holder's roll and a flight's placement. Cut on a screen
  // edge or let go from a drag, the roll is left to the frame, which turns him back upright at
  // a bounded rate.
  K.travelEnd = () => {
    K.flight = null;
    if (K.view && K.view.holder.rotation.z && body.mode !== 'wall' && body.mode !== 'fall') { K.view.holder.rotation.z = 0; K.view.holder.updateMatrixWorld(true); }
    if (body.mode === 'dash' && body.support && body.pos.y > ground() + 0.5) T.cut = true;
  };

  // ---------------------------------------------------------------------------------------------
  // Walking and turning

  // A walk to x along the surface he stands on. range: where he may walk (default his bounds);
  // stop(): the caller's test to end early; through: a leg that keeps running at its end.
  function* goTo(x, gait = 'walk', reason = '', range = null, stop = null, through = false) {
    const rg = range || rangeHere();
    const to = clamp(x, rg[0], rg[1]);
    if (Math.abs(to - body.pos.x) <= 1) { body.pos.x = to; return true; }
    log(`walk: to x ${r0(to)} on ${whereNow()} (${reason || 'NO REASON'})${gait !== 'walk' ? ` [${gait}]` : ''}`);
    record('walk', r0(body.pos.x), r0(to), reason || 'NO REASON');
    const dir = to > body.pos.x ? 1 : -1;
    body.face = dir;
    body.yawTo = dir * LIFE_YAW;
    const clip = speed(gait) ? gait : 'walk';
    const v = speed(clip) || 80;
    const ts = K.gaitScale ? K.gaitScale(clip, v) : 1;
    K.lock = null;
    K.play(clip, 0.25, ts);
    let reached = false;
    for (;;) {
      yield;
      if (K.away.greetPending) break;
      if (stop && stop()) break;
      if (body.clock < K.look.stopUntil) { K.play('idle', 0.2); continue; }
      const a = act(clip);
      if (K.current !== clip) K.play(clip, 0.25, ts);
      const now = a && a.getEffectiveTimeScale ? a.getEffectiveTimeScale() : 1;
      const step = v * now * Math.abs(Math.sin(body.yaw)) * (body.dt || 0);
      const rest = to - body.pos.x;
      if (Math.abs(rest) <= step) { body.pos.x = to; reached = true; break; }
      body.pos.x += dir * step;
      // Only going further out of the range stops him (a pet behind may push its edge past him).
      const r = range || rangeHere();
      if ((dir < 0 && body.pos.x < r[0]) || (dir > 0 && body.pos.x > r[1])) break;
    }
    if (!through) K.play('idle', 0.25);
    return reached;
  }

  // A turn on the spot: he pivots on his planted feet.
  function* turnTo(face) {
    if (body.face === face && Math.abs(body.yaw - face * LIFE_YAW) <= 0.05) return;
    body.face = face;
    body.yawTo = face * LIFE_YAW;
    K.lock = armLock();
    K.play('idle', 0.25);
    yield* wait(0.45);
  }

  // ---------------------------------------------------------------------------------------------
  // Landing

  // The landing by impact speed. height: how far a fall came down (dizzy after more than 4 PX).
  function* land(impact, where, vx = 0, height = 0, named = null) {
    const room = roomAhead(world(), body, body.face);
    const tier = landTier(impact, room, vx, PX);
    const own = K.current === 'jump';
    const clip = named || landClip(tier, has, own) || 'land_recover';
    log(`land: ${r0(impact)} pt/s, ${tier}, ${clip}`);
    record('land', whereNow(), tier, clip);
    K.lock = armLock();
    if (K.electric) K.electric.burst(body.pos.x, body.pos.y, body.clock);
    const a = act(clip);
    if (clip === 'jump' && a) {
      a.setEffectiveTimeScale(1);
      yield* wait(Math.max(0.1, a.getClip().duration - JUMP.touchdown - 0.15));
    } else {
      const d = K.play(clip, K.current === clip ? 0.08 : 0.2);
      const deep = K.M && K.M.LAND_DEEP && K.M.LAND_DEEP[clip];
      if ((tier === 'hero' || tier === 'roll') && a && Number.isFinite(deep) && deep < d) {
        yield* wait(deep);
        a.paused = true;
        yield* wait(0.3);
        a.paused = false;
        yield* wait(Math.max(0.05, d - deep - 0.08));
      } else yield* wait(Math.max(0.05, d - 0.08));
    }
    if (where && where.on === 'floor') T.floorWait = span(rnd(), 1.5, 4);
    if (height > 4 * PX && rnd() < 0.4 && has('dizzy')) yield* K.once('dizzy');
    body.mode = 'life';
    K.play('idle', 0.3);
  }
  K.land = land;

  // ---------------------------------------------------------------------------------------------
  // Flights

  // The pelvis over the soles at a jump's touchdown, facing face (measured from his clip).
  const landEnd = (face) => pair(K.M && K.M.JTD && K.M.JTD[k01(face)], { x: 0, y: 0.5 * PX });
  // The jump clip from its take-off, for a flight with no crouch before it; the returned
  // function time-scales it to touch down at the end of a flight of T seconds.
  function fromTakeoff() {
    K.play('jump', 0.15);
    const j = act('jump');
    if (j) j.time = JUMP.takeoff;
    return (T) => { if (j) j.setEffectiveTimeScale(clipScale(JUMP.takeoff, JUMP.touchdown, T)); };
  }

  // The placement of a flight, run each frame after the mixer: the pelvis on the planned path,
  // handing over to the clip near the end, his soles and toes kept below the ceiling (and out
  // of a window's side when asked). o: {end (pelvis over the soles at touchdown), weight,
  // track (window id whose top moves the landing), roll ({a0, a1, u0, u1} on the measured axis),
  // wall ({x, out, top}: the window side his soles stay out of), sides ({minX, maxX}: the screen
  // edges his soles stay inside)}.
  function flightOf(plan, o = {}) {
    const f = { t: 0, done: false, plan, shift: { x: 0, y: 0 }, roll: K.view ? holder().rotation.z : 0 };
    const start = o.track !== undefined ? trackedTop(o.track) : null;
    f.place = (dt) => {
      f.t = Math.min(plan.T, f.t + dt);
      const u = f.t / plan.T;
      if (start) {
        const now = trackedTop(o.track);
        if (now) f.shift = { x: (now.x0 - start.x0) * u, y: (now.top - start.top) * u };
      }
      if (o.roll) {
        const clipAxis = bodyAxis() - f.roll;
        f.roll = rollAt(u, o.roll.a0, o.roll.a1, o.roll.u0, o.roll.u1) - clipAxis;
        if (o.roll.fade) f.roll *= 1 - o.roll.fade(u);
        holder().rotation.z = f.roll;
        holder().updateMatrixWorld(true);
      }
      const pel = pelvisRel();
      const h = o.holder ? plan.at(f.t) : holderAt(plan, f.t, pel, o.end, o.weight || planWeight);
      const x = h.x + f.shift.x;
      const y = h.y + f.shift.y;
      setHolder(x, y);
      const [dx, dy] = soleGuard(soles(), { ...o.sides, wall: o.wall, ceil: core.scr.h - core.scr.menu });
      if (dx || dy) setHolder(x + dx, y + dy);
      if (f.t >= plan.T) f.done = true;
    };
    return f;
  }
  function trackedTop(id) {
    const w = core.wins.find((v) => v && v.id === id);
    return w ? { x0: w.x0, top: w.top } : null;
  }
  function* carry(f) {
    K.flight = f;
    while (!f.done) yield;
    K.flight = null;
  }
  // Plays a one-shot to its end (power_anticipate, korrin_up_anticipate).
  function* toEnd(name, fade = 0.15) {
    const d = K.play(name, fade);
    if (d > 0) yield* wait(d);
  }

  // The landing spot made clear with the spacing library: the clear spot nearest x within the
  // target's landing range, then claimed. A Chill seat may be shared. Returns x or null.
  function landSpot(target, seat, what) {
    const ap = apart();
    const [lo, hi] = target.kind === 'win' && target.seg ? landRange(target.seg, PX) : core.bounds();
    if (!ap) return clamp(target.x, lo, hi);
    const x = ap.spot(target.x, target.y, lo, hi);
    if (x === null || !Number.isFinite(x)) {
      if (seat) { log(`${what}: chill seat shared with another pet`); return target.x; }
      log(`${what}: no room beside another pet there`);
      return null;
    }
    ap.claim(x, target.y);
    return x;
  }

  // Arrival of a jump or leap: onto the window top (or a fall when it went away), or the floor;
  // a burst and the landing by impact speed; then back in life.
  function* arrive(target, f, named) {
    const v = f.plan.end;
    const x = body.pos.x;
    if (target.kind === 'win') {
      const w = core.wins.find((o) => o && o.id === target.id);
      if (!w || x < w.x0 || x > w.x1) {
        body.mode = 'life';
        yield* core.fall(v.vx, 'the window went away', v.vy);
        return false;
      }
      body.support = { kind: 'win', id: w.id, x0: w.x0, top: w.top };
      body.pos.y = w.top;
      body.supportSince = body.clock;
    } else core.standOn({ on: 'floor' }, clamp(x, ...core.bounds()));
    setHolder(body.pos.x, body.pos.y, 0);
    K.post('poll', core.onWindowTop());
    if (K.electric) { K.electric.trail(false); K.electric.burst(body.pos.x, body.pos.y, body.clock); }
    yield* land(Math.max(0, -v.vy), target.kind === 'win' ? { on: 'win' } : { on: 'floor' }, v.vx, 0, named);
    afterPower();
    if (core.onWindowTop() && !core.segmentUnderFeet()) { yield* core.fall(0, 'nothing under his feet', 0); return false; }
    return true;
  }
  function afterPower() {
    if (K.electric) K.electric.setGlow(0);
    body.mode = 'life';
    body.yawRate = 8;
    body.yawTo = body.face * LIFE_YAW;
    K.play('idle', 0.3);
    T.power.restart(body.clock);
    T.power.redraw();
  }

  // Crouches in the jump clip on planted feet until its take-off, measuring the pelvis speed.
  function* crouch() {
    const a = act('jump');
    let last = null;
    let vs = 0;
    while (a && a.time < JUMP.crouchTo) {
      yield;
      const p = at('Pelvis');
      if (p && last && body.dt > 0) vs = (p.y - last.y) / body.dt;
      last = p;
    }
    return vs;
  }

  // The standing jump onto a top, across, or down. target {kind, id, seg, x, y}.
  function* jump(target, reason, seat = false) {
    if (!target || !has('jump')) return false;
    if (target.kind === 'win' && !target.seg) target.seg = core.segs.find((s) => s.id === target.id && target.x >= s.a && target.x <= s.b);
    const x = landSpot(target, seat, 'jump');
    if (x === null) return false;
    target.x = x;
    if (K.away.greetPending && body.mode === 'life') return false;
    const dx = target.x - body.pos.x;
    const dy = target.y - body.pos.y;
    if (Math.abs(dx) + Math.abs(dy) < 0.3 * PX) return false;
    log(`jump: to ${whereOf(target)} x ${r0(target.x)} y ${r0(target.y)} (${reason})`);
    record('jump', whereNow(), whereOf(target), reason);
    body.face = dx >= 0 ? 1 : -1;
    body.yawTo = body.face * (Math.PI / 2 - 0.3);
    body.yawRate = 12;
    body.mode = 'dash';
    if (K.electric) K.electric.setGlow(0.5);
    K.lock = armLock();
    K.play('jump', 0.2);
    const vs = yield* crouch();
    K.lock = null;
    const end = landEnd(body.face);
    const from = pelvisWorld();
    const to = { x: target.x + end.x, y: target.y + end.y };
    const down = dy < -0.3 * PX;
    const plan = down
      ? planFlight({ from, vs, to, V: FLY.hopDown })
      : planFlight({ from, vs, to, apex: Math.max(body.pos.y, target.y) + end.y + (dy > 0.3 * PX ? FLY.clearUp : FLY.clearZip) * PX });
    if (K.electric) { K.electric.trail(true); K.electric.setGlow(1); }
    body.support = { kind: 'air' };
    K.post('poll', true);
    const a = act('jump');
    a.setEffectiveTimeScale(clipScale(a.time, JUMP.touchdown, plan.T));
    const f = flightOf(plan, { end, track: target.kind === 'win' ? target.id : undefined });
    yield* carry(f);
    return yield* arrive(target, f);
  }

  // Landed on a top: one time in four a cheer (the move set's rule when it is there); never in
  // a Play Tag round.
  function* landedCheer() {
    if (K.tagRound) return;
    const c = K.landingCheer ? K.landingCheer() : rnd() < 0.25 ? K.once('cheer') : null;
    if (c) yield* c;
  }

  // Up from the floor by a standing jump. want: the landing x wanted (his own, or a seat's).
  // how: a caller's own way to the take-off spot, walk(tx, c) (a task), and landAt(c), the
  // landing read again once there (null: no jump).
  function* goUp(id, reason = 'up onto a window', want = body.pos.x, seat = false, how = {}) {
    const c = pickUp(world(), id, want);
    if (!c) {
      log('jump: no window top in reach');
      yield* K.once('look_up');
      return false;
    }
    const tx = takeOffSpot(world(), c.x, body.pos.x, body.face);
    const why = `to the take-off spot under window ${c.seg.id}`;
    yield* (how.walk ? how.walk(tx, why) : goTo(tx, 'walk', why));
    if (Math.abs(body.pos.x - tx) > 0.5 * PX) {
      log('jump: abort before take-off, did not reach the take-off spot');
      return false;
    }
    const x = how.landAt ? how.landAt(c) : c.x;
    if (x === null) return false;
    K.look.glanceAt(x, c.seg.top + 0.3 * PX, 0.45, 'move', body.clock);
    yield* wait(0.45);
    const ok = yield* jump({ kind: 'win', id: c.seg.id, seg: c.seg, x, y: c.seg.top }, reason, seat);
    if (ok && core.onWindowTop()) yield* landedCheer();
    return ok;
  }

  // Down from a top by a standing jump off the nearer end (toward: a side asked for).
  function* comeDown(reason = 'down to the floor', toward = 0) {
    const seg = core.segmentUnderFeet();
    if (!seg) return false;
    const side = toward === 1 || toward === -1 ? toward : nearerEnd(seg, body.pos.x);
    const toe = K.M && K.M.TOE_JUMP ? K.M.TOE_JUMP[k01(side)] || 0 : 0;
    const stop = lipStop(seg, side, toe, PX);
    yield* goTo(stop, 'walk', 'to the edge to jump down', lipRange(seg, PX));
    yield* turnTo(side);
    K.look.glanceAt(body.pos.x + side * 0.8 * PX, core.scr.floor, 0.6, 'move', body.clock);
    yield* wait(0.3);
    const edge = side < 0 ? seg.a : seg.b;
    const x = jumpDownX(world(), {
      x: body.pos.x, side, h: body.pos.y - core.scr.floor, r: rnd(),
      round: side < 0 ? seg.leftCorner : seg.rightCorner, toEdge: Math.abs(edge - body.pos.x),
    });
    return yield* jump({ kind: 'floor', x, y: core.scr.floor }, reason);
  }

  // Across to a nearby top (that window's when id is given), or a look (curious unless the
  // caller names its own) when there is none.
  function* zipOrLook(reason = 'across to another window', id = undefined, look = 'curious') {
    const z = pickZip(world(), body, id);
    if (!z) {
      yield* K.once(look);
      K.play('idle', 0.3);
      return false;
    }
    yield* goTo(z.from, 'walk', `to the edge facing window ${z.seg.id}`);
    const ok = yield* jump({ kind: 'win', id: z.seg.id, seg: z.seg, x: z.x, y: z.seg.top }, reason);
    if (ok && core.onWindowTop()) yield* landedCheer();
    return ok;
  }

  // The power wind-up of a leap or dash: a quick turn on planted feet, glow, power_anticipate to
  // its end, then the trail and power_travel.
  function* windUp(face) {
    body.face = face;
    body.yawTo = face * (Math.PI / 2 - 0.18);
    body.yawRate = 12;
    K.lock = armLock();
    K.play('idle', 0.2);
    yield* wait(0.18);
    body.mode = 'dash';
    if (K.electric) K.electric.setGlow(1);
    yield* toEnd('power_anticipate');
    K.lock = null;
    if (K.electric) K.electric.trail(true);
    K.play('power_travel', 0.1);
  }

  // The power leap: an electric arc onto another top or down to the floor.
  function* leap(target, share = false) {
    const t = target || pickLeap(world(), body, rnd);
    if (!t) return false;
    const x = landSpot(t, share, 'leap');
    if (x === null) return false;
    t.x = x;
    const dx = t.x - body.pos.x;
    const dy = t.y - body.pos.y;
    if (Math.abs(dx) + Math.abs(dy) < 0.5 * PX) return false;
    log(`leap: to ${whereOf(t)} x ${r0(t.x)} y ${r0(t.y)}`);
    record('leap', whereNow(), whereOf(t), 'power');
    yield* windUp(dx >= 0 ? 1 : -1);
    const end = pair(K.M && K.M.PTRAV && K.M.PTRAV[k01(body.face)], { x: 0, y: 0.5 * PX });
    const from = pelvisWorld();
    const plan = planFlight({ from, vs: 0, to: { x: t.x + end.x, y: t.y + end.y }, apex: Math.max(body.pos.y, t.y) + end.y + (dy > 0.3 * PX ? FLY.clearUp : FLY.clearZip) * PX });
    body.support = { kind: 'air' };
    K.post('poll', true);
    const f = flightOf(plan, { end, track: t.kind === 'win' ? t.id : undefined });
    yield* carry(f);
    return yield* arrive(t, f, 'power_land');
  }

  // ---------------------------------------------------------------------------------------------
  // The wall run up a side, and the run down head first

  const wallLen = () => (act('korrin_up_travel') ? act('korrin_up_travel').getClip().duration : 0);
  const occupied = (x, y, m) => {
    const ap = apart();
    return !!ap && !ap.free(x, y, m);
  };
  const climbable = () => has('korrin_up_travel') && has('korrin_up_anticipate');
  const climbFacts = () => ({ x: body.pos.x, S: S(), wallLen: wallLen(), occupied });
  const findClimb = (id) => (climbable() && !core.onWindowTop() ? pickClimb(world(), climbFacts(), id) : null);
  // The tops his own ways up reach from where he stands, for his Chill report.
  T.chillWays = () => chillWays(world(), !core.onWindowTop(), climbable() ? climbFacts() : null);

  // Rules while he is on a side: a wall that moves more than 0.3 PX across or a window that
  // closes drops him; a top that moves up or down moves his goal with it. Returns the fall's
  // reason or null, and the top's shift.
  function wallCheck(w0) {
    const w = core.wins.find((o) => o && o.id === w0.id);
    if (!w) return { why: 'the window closed' };
    if (Math.abs(w.x0 - w0.x0) > 0.3 * PX) return { why: 'the wall moved' };
    return { why: null, dy: w.top - w0.top, w };
  }

  function* climb(target) {
    const c = target || findClimb();
    if (!c) return false;
    const w0 = { ...c.w };
    yield* goTo(c.startX, 'walk', `to the foot of window ${c.seg.id} to climb it`);
    if (Math.abs(body.pos.x - c.startX) > 1) { log('climb: could not reach the wall'); return false; }
    record('climb', whereNow(), `window ${c.seg.id}`, 'wall run');
    body.face = c.face;
    body.yawTo = c.face * (Math.PI / 2);
    body.yawRate = 14;
    yield* wait(0.22);
    body.mode = 'wall';
    body.support = { kind: 'air' };
    K.post('poll', true);
    if (K.electric) { K.electric.trail(true); K.electric.setGlow(1); }
    yield* toEnd('korrin_up_anticipate');
    const floor = core.scr.floor;
    const up = speed('up') || 2.1 * S();
    const run = act('korrin_up_travel');
    K.play('korrin_up_travel', 0.1);
    let from = body.pos.y;
    let chk;
    if (c.from > floor + 0.5) {
      // A raised side: a hop up and in, the run clip already playing.
      const rise = c.from - from;
      const th = Math.max(0.25, rise / up);
      for (let t = 0; t < th;) {
        yield;
        chk = wallCheck(w0);
        if (chk.why) return yield* wallDrop(chk.why);
        t += body.dt || 0;
        const u = Math.min(1, t / th);
        body.pos.y = from + rise * (1 - (1 - u) * (1 - u));
        body.pos.x = c.startX - c.face * 0.2 * PX * Math.sin(Math.PI * u);
      }
      from = c.from;
    }
    const p0 = run ? run.time : 0;
    const D = wallSide({ top: c.seg.top, from, lipPt: LIP * S(), cornerX: cornerX(c.w) });
    const ph = wallRunPhase({ D, up, p0, len: wallLen(), half: has('korrin_up_land_b') });
    log(`climb: travel ${f2(ph.cycles)} cycles from phase ${f2(p0)}, speed x${ph.k.toFixed(3)}, time scale ${ph.ts.toFixed(3)}, then the corner jump`);
    if (run) run.setEffectiveTimeScale(ph.ts);
    let topShift = 0;
    for (let t = 0; t < ph.T;) {
      yield;
      chk = wallCheck(w0);
      if (chk.why) return yield* wallDrop(chk.why);
      topShift = chk.dy;
      t += body.dt || 0;
      body.pos.x = c.startX;
      body.pos.y = from + (D + topShift) * Math.min(1, t / ph.T);
    }
    // The corner jump onto the top.
    const top = c.seg.top + topShift;
    const q0 = pelvisWorld();
    const vs = ph.k * up;
    const nx = body.pos.x + c.face * (TOPF * S() + cornerX(c.w));
    const cj = cornerJump({ q0, vs, nx, top, px: PX });
    log(`climb: corner jump, push ${r0(vs)} to ${r0(cj.V)} pt/s, ${f2(cj.T)} s in the air`);
    const j = act('jump');
    K.play('jump', CORNER.fade);
    if (j) {
      j.time = CORNER.start;
      j.setEffectiveTimeScale(clipScale(CORNER.start, JUMP.touchdown, cj.T));
    }
    body.mode = 'dash';
    const f = flightOf(cj, { end: { x: 0, y: CORNER.pel * PX }, weight: cj.weight, track: c.seg.id });
    yield* carry(f);
    const w = core.wins.find((o) => o && o.id === c.seg.id);
    if (!w) { body.mode = 'life'; yield* core.fall(cj.end.vx, 'the window went away', cj.end.vy); return false; }
    body.support = { kind: 'win', id: w.id, x0: w.x0, top: w.top };
    body.pos.y = w.top;
    body.supportSince = body.clock;
    setHolder(body.pos.x, body.pos.y, 0);
    K.post('poll', true);
    if (K.electric) { K.electric.trail(false); K.electric.burst(body.pos.x, body.pos.y, body.clock); }
    body.mode = 'life';
    if (K.electric) K.electric.setGlow(0);
    log(`climb: on top of window ${w.id} at x ${r0(body.pos.x)} y ${r0(body.pos.y)}`);
    if (j) { j.setEffectiveTimeScale(1); yield* wait(Math.max(0.1, j.getClip().duration - JUMP.touchdown - 0.15)); }
    afterPower();
    if (!core.segmentUnderFeet()) { yield* core.fall(0, 'nothing under his feet', 0); return false; }
    yield* wait(0.3);
    yield* landedCheer();
    return true;
  }
  // Dropped off a side (head first on the way down, perhaps): the fall starts from his pose and
  // the frame turns him back upright.
  function* wallDrop(why) {
    if (K.electric) { K.electric.trail(false); K.electric.setGlow(0); }
    body.mode = 'life';
    yield* core.fall(0, why, 0);
    return false;
  }

  // Down a side head first, pushing off near the bottom; or a hop off the end without a corner.
  function* down() {
    const seg = core.segmentUnderFeet();
    if (!seg) return false;
    const side = has('korrin_down') && has('jump') ? downSide(world(), seg, body.pos.x) : 0;
    if (!side) {
      const end = nearerEnd(seg, body.pos.x);
      yield* goTo(end < 0 ? seg.a : seg.b, 'walk', 'to the end of the window to hop off', [seg.a, seg.b]);
      yield* K.once('hop');
      yield* core.fall(end * 0.8 * PX, 'hopped off', 0);
      return false;
    }
    const w0 = { ...seg.w };
    const toe = K.M && K.M.TOE_JUMP ? K.M.TOE_JUMP[k01(side)] || 0 : 0;
    yield* goTo(lipStop(seg, side, toe, PX), 'walk', 'to the edge to run down', lipRange(seg, PX));
    yield* turnTo(side);
    K.look.glanceAt(body.pos.x + side * 0.6 * PX, core.scr.floor, 0.6, 'move', body.clock);
    yield* wait(0.3);
    log('down: over the edge');
    record('down', whereNow(), 'the floor', 'run down');
    body.mode = 'wall';
    K.lock = armLock();
    K.play('jump', 0.2);
    yield* crouch();
    K.lock = null;
    const edge = side < 0 ? w0.x0 : w0.x1;
    const wx = edge + side * WALL * S();
    const wy = w0.top - DOWN0 * S();
    body.support = { kind: 'air' };
    K.post('poll', true);
    if (K.electric) { K.electric.trail(true); K.electric.setGlow(1); }
    const plan = planFlight({ from: { x: body.pos.x, y: body.pos.y }, vs: 0, to: { x: wx, y: wy }, apex: body.pos.y + 8, xout: true });
    // The run-down axis is the clip's own: he runs down with his soles on the wall, his body out
    // from it and head first, as the wall run up holds him out from the side.
    const clipDown = K.M && K.M.AXIS_DOWN ? K.M.AXIS_DOWN[k01(side)] : null;
    const axisDown = Number.isFinite(clipDown) ? clipDown : side > 0 ? -Math.PI : Math.PI;
    body.yawTo = -side * (Math.PI / 2);
    body.yawRate = 12;
    let faded = false;
    const f = flightOf(plan, {
      holder: true,
      roll: { a0: bodyAxis(), a1: axisDown, u0: 0.15, u1: 0.85 },
      wall: { x: edge, out: side, top: w0.top },
    });
    K.flight = f;
    while (!f.done) {
      yield;
      if (!faded && f.t >= 0.2 * plan.T && has('korrin_down')) {
        faded = true;
        K.play('korrin_down', 0.3 * plan.T);
        act('korrin_down').paused = true;
      }
    }
    K.flight = null;
    // Running down: the roll the flight left stays until the push-off rights him.
    const dn = act('korrin_down');
    if (dn) dn.paused = false;
    const lowDown = (K.M && Number.isFinite(K.M.lowDown)) ? K.M.lowDown : 0.25 * S();
    const floor = core.scr.floor;
    const bottomUp = w0.bottom - floor > 0.8 * PX;
    const stopAt = bottomUp ? w0.bottom : floor + PUSH.h * PX;
    const vdown = speed('down') || 1.801 * S();
    while (body.pos.y + lowDown > stopAt) {
      yield;
      const chk = wallCheck(w0);
      if (chk.why) return yield* wallDrop(chk.why);
      body.pos.y -= vdown * (body.dt || 0);
      body.pos.x = wx;
    }
    log('down: push off the wall');
    if (bottomUp) {
      const pf = planFlight({ from: { ...body.pos }, vs: 0, to: { x: body.pos.x + side * 0.4 * PX, y: body.pos.y - 0.1 * PX }, V: PUSH.hop, T: 0.42 });
      yield* carry(flightOf(pf, { holder: true, roll: { a0: bodyAxis(), a1: 0, u0: 0, u1: 1 } }));
      if (K.electric) { K.electric.trail(false); K.electric.setGlow(0); }
      body.mode = 'life';
      setHolder(body.pos.x, body.pos.y, 0);
      yield* core.fall(side * 0.5 * PX, 'jumped off the bottom of the window', 0);
      return false;
    }
    const scaleTo = fromTakeoff();
    const end = landEnd(side);
    const lx = clamp(pushOffX(wx - side * WALL * S(), side, S()), ...core.bounds());
    const pf = planFlight({ from: pelvisWorld(), vs: 0, to: { x: lx + end.x, y: floor + end.y }, V: PUSH.hop });
    scaleTo(pf.T);
    body.face = side;
    body.yawTo = side * (Math.PI / 2 - 0.3);
    const f2b = flightOf(pf, { end, roll: { a0: bodyAxis(), a1: 0, u0: 0, u1: 0.8 } });
    yield* carry(f2b);
    return yield* arrive({ kind: 'floor', x: body.pos.x, y: floor }, f2b);
  }

  // ---------------------------------------------------------------------------------------------
  // The dash and the settle after a cut one

  function* dash(direction = 0) {
    const side = dashSide(world(), body, direction);
    const plan = dashPlan(roomAhead(world(), body, side), rnd(), PX);
    if (!plan) { log('dash: no room'); return false; }
    log(`dash: ${side > 0 ? 'right' : 'left'} ${f2(plan.d / PX)} H in ${f2(plan.T)} s`);
    record('dash', r0(body.pos.x), r0(body.pos.x + side * plan.d), 'power');
    yield* windUp(side);
    const g = ground();
    const path = dashPath({ x0: body.pos.x, d: plan.d, dir: side, ground: g, T: plan.T, hmax: plan.hmax });
    for (let t = 0; t < plan.T;) {
      yield;
      t += body.dt || 0;
      const p = path(t);
      body.pos.x = p.x;
      body.pos.y = p.y - g + ground(); // a riding top carries the hop
    }
    body.pos.y = ground();
    if (K.electric) { K.electric.trail(false); K.electric.burst(body.pos.x, body.pos.y, body.clock); }
    K.lock = armLock();
    yield* K.once('power_land', 0.1);
    afterPower();
    return true;
  }

  function* settle() {
    T.cut = false;
    const drop = body.pos.y - ground();
    if (!(drop > 0.5) || !body.support) return;
    log(`settle: down ${r0(drop)} pt from a cut dash`);
    const y0 = body.pos.y;
    const t1 = settleTime(drop, PX);
    for (let t = 0; t < t1;) {
      yield;
      t += body.dt || 0;
      body.pos.y = y0 - drop * Math.min(1, t / t1);
    }
    if (body.support.kind === 'air') core.standOn({ on: 'floor' }, body.pos.x);
    body.pos.y = ground();
    if (K.electric) K.electric.burst(body.pos.x, body.pos.y, body.clock);
    yield* K.once('power_land', 0.1);
  }
  // A free task begins with the settle when a dash was cut above ground.
  function* free(task) {
    if (T.cut) yield* settle();
    yield* task;
  }

  // ---------------------------------------------------------------------------------------------
  // Held and dragged

  function* dragged() {
    const d = T.drag;
    log('drag');
    record('drag', whereNow(), 'the hand', 'grabbed');
    body.mode = 'drag';
    body.support = null;
    body.seated = false;
    K.post('poll', false);
    if (K.electric) { K.electric.trail(false); K.electric.setGlow(0); }
    K.play('fall', 0.2);
    body.yawTo = 0.35 * body.face;
    const st = { a: 0, w: 0 };
    const L = dragLength(Math.hypot(d.off.x, d.off.y), PX);
    let lastX = d.hand.x;
    let lastV = 0;
    let held = 0;
    K.flight = {
      place(dt) {
        if (!(dt > 0)) return;
        const v = (d.hand.x - lastX) / dt;
        const acc = (v - lastV) / dt;
        lastX = d.hand.x;
        lastV = v;
        d.v = easeHand(d.v, v);
        dragStep(st, dt, L, acc);
        held += dt;
        // He hangs from the grab point: his body swings round it by the angle, and a roll he
        // was grabbed in rights itself round it too.
        const roll = st.a + rightingRoll(d.roll, held);
        const h = holderUnder(d.hand, d.off, roll);
        setHolder(h.x, h.y, roll);
        K.dragTilt = roll;
      },
    };
    for (;;) yield;
  }
  function startDrag() {
    if (!T.drag || T.drag.on) return;
    T.drag.on = true;
    core.run(dragged(), 'drag');
  }
  // The page's pointer moves while pressed; a release ends a drag in a fall with the hand's speed.
  K.dragMove = (x, y) => {
    const d = T.drag;
    if (!d || !K.pressed) return;
    d.hand = { x, y };
    if (!d.on && Math.hypot(x - d.at.x, y - d.at.y) > 5) startDrag();
  };
  // The grab point is kept in his own frame: the holder's, rolled as he is at the press.
  K.dragPress = (x, y) => {
    const h = K.view ? holder() : null;
    const roll = h ? h.rotation.z : 0;
    const at0 = h ? { x: h.position.x, y: h.position.y } : body.pos;
    T.drag = { at: { x, y }, hand: { x, y }, off: grabLocal({ x, y }, at0, roll), roll, v: 0, on: false };
  };
  // The fall starts from the pose he had: the tilt is left to ease back upright.
  K.dragRelease = () => {
    const d = T.drag;
    T.drag = null;
    if (!d || !d.on) return false;
    K.flight = null;
    body.mode = 'fall';
    core.run(core.fall(throwSpeed(d.v, PX), 'let go', 0), 'fall');
    return true;
  };

  // ---------------------------------------------------------------------------------------------
  // The ledge sit

  // Down into the ledge sit, turned a little so the swinging lower legs read from the side.
  function* ledgeSitDown() {
    body.yawTo = body.face * 0.55;
    log('seat: clip ledge_sit_enter');
    yield* K.once('ledge_sit_enter');
    body.seated = true;
    K.play('ledge_sit', 0.2, span(rnd(), 0.9, 1.1));
  }
  function* sitSpell() {
    if (!core.onWindowTop()) {
      yield* K.once(FLOOR_SIT[Math.min(FLOOR_SIT.length - 1, Math.floor(rnd() * FLOOR_SIT.length))]);
      return;
    }
    const id = body.support.id;
    const ledge = has('ledge_sit_enter') && has('ledge_sit') && has('ledge_sit_exit');
    const hold = K.away.away ? span(rnd(), 12, 30) : ledge ? span(rnd(), 6, 14) : span(rnd(), 5, 12);
    // On his Chill or home seat the sit has no timer: it lasts while the seat holds him there.
    const ended = (t0) => K.away.greetPending || !body.support || body.support.id !== id || (K.chillHeld() ? !K.atSeat() : body.clock - t0 >= hold);
    if (ledge) yield* ledgeSitDown();
    else {
      body.yawTo = 0;
      K.seatDrop = 0.17 * PX;
      yield* K.once('sit_enter');
      body.seated = true;
      K.play('sit', 0.2);
    }
    const t0 = body.clock;
    while (!ended(t0)) yield;
    K.seatDrop = 0;
    if (!body.support || body.support.id !== id) return;
    body.seated = false;
    if (ledge) { log('seat: clip ledge_sit_exit'); yield* K.once('ledge_sit_exit'); } else yield* K.once('sit_exit');
    body.yawTo = body.face * LIFE_YAW;
    K.play('idle', 0.3);
  }

  // ---------------------------------------------------------------------------------------------
  // Window life and away life

  function* lookRound(quick = 1) {
    yield* K.once(LOOKS[Math.min(LOOKS.length - 1, Math.floor(rnd() * LOOKS.length))]);
    K.play('idle', 0.3);
    yield* K.waitG(span(rnd(), 1, 2) * quick);
  }
  const idleFor = (range, quick) => (function* idle() { K.play('idle', 0.3); yield* K.waitG(Math.min(K.away.away ? 1.6 : Infinity, span(rnd(), range[0], range[1]) * quick)); })();
  const edgeRun = () => K.edgeRun || null; // the screen-edge run of his edge code, when present
  function* up(way) {
    const u = way;
    const c = u.way === 'climb' ? findClimb() : null;
    const j = u.way === 'jump' ? pickUp(world(), null, body.pos.x) : null;
    const id = c ? c.seg.id : j ? j.seg.id : null;
    log(`up: ${u.way === 'climb' ? 'wall run' : 'jump'} to window ${id}${u.only ? ' (the only way up there)' : ''}`);
    T.lastUp = u.way;
    if (u.way === 'climb') return yield* climb(c);
    return yield* goUp(id);
  }
  function state(quick) {
    const onTop = core.onWindowTop();
    const seg = core.segmentUnderFeet();
    const where = !body.support || body.support.kind === 'air' ? 'air' : onTop ? (seg ? 'top' : 'bare') : 'floor';
    const p = K.look.ptr;
    const pointer = p ? {
      ago: body.clock - p.t, dist: Math.abs(p.x - body.pos.x) / PX,
      overSeg: !!seg && p.x >= seg.a && p.x <= seg.b && p.y >= seg.top, alongDist: Math.abs(p.x - body.pos.x) / PX,
    } : null;
    const c = K.look.cat;
    const cat = c ? { ago: body.clock - c.t, dist: Math.abs(c.x - body.pos.x) / PX } : null;
    let upW = null;
    if (where === 'floor' && core.segs.length) {
      const jumpOk = !!pickUp(world(), null, body.pos.x);
      const climbOk = !!findClimb();
      upW = upWay(jumpOk, climbOk, T.lastUp, rnd());
    }
    const er = edgeRun();
    return {
      where, floorTime: body.clock - body.supportSince, floorWait: T.floorWait * quick, away: K.away.away, up: upW, pointer, cat,
      edgeDue: !!(er && er.due && er.due()), topTime: body.clock - body.supportSince, downAfter: T.down.gap,
      moveDrawn: where === 'top' && K.moves && K.moves.draw ? K.moves.draw() : null, zip: where === 'top' ? pickZip(world(), body) : null,
    };
  }
  function* windowLife(quick = 1) {
    const s = state(quick);
    const c = windowLifeChoice(s, rnd(), rnd(), rnd());
    switch (c.act) {
      case 'wait': yield* wait(c.t); break;
      case 'up': yield* up(c); break;
      case 'walkPointer': {
        const p = K.look.ptr;
        yield* goTo(p.x - Math.sign(p.x - body.pos.x) * c.short * PX, 'walk', 'to see the pointer');
        break;
      }
      case 'walkCat': {
        const k = K.look.cat;
        yield* goTo(k.x - Math.sign(k.x - body.pos.x) * c.short * PX, 'walk', 'to see the cat');
        break;
      }
      case 'edge': {
        const er = edgeRun();
        if (er && er.task) yield* er.task();
        break;
      }
      case 'downEdge': {
        yield* comeDown(c.reason);
        const er = edgeRun();
        if (er && er.task && !core.onWindowTop()) yield* er.task();
        break;
      }
      case 'dash': yield* dash(0); break;
      case 'down': {
        T.down.redraw();
        yield* comeDown(c.reason);
        break;
      }
      case 'move': yield* s.moveDrawn; break;
      case 'zip': yield* zipOrLook(); break;
      case 'walkTop': yield* goTo(K.look.ptr.x, 'walk', 'along the top toward the pointer'); break;
      case 'zipLook': {
        yield* goTo(s.zip.from, 'walk', `to the edge facing window ${s.zip.seg.id}`);
        K.look.glanceAt(s.zip.x, s.zip.seg.top + 0.3 * PX, 1.2, 'move', body.clock);
        yield* wait(1.2);
        break;
      }
      case 'look': yield* lookRound(quick); break;
      default: yield* idleFor(c.t, quick);
    }
  }
  // Away: window life, quicker, with window tops about; else the away draws.
  function* awayStep() {
    const onTop = core.onWindowTop();
    if (onTop || (core.segs.length && (pickUp(world(), null, body.pos.x) || findClimb()))) { yield* windowLife(0.4); return; }
    const c = awayChoice({ onTop, edgeDue: !!(edgeRun() && edgeRun().due && edgeRun().due()) }, rnd(), rnd());
    switch (c.act) {
      case 'edge': yield* edgeRun().task(); break;
      case 'leap': {
        const ok = yield* leap();
        if (ok && core.onWindowTop() && rnd() < c.sitAfter) yield* sitSpell();
        break;
      }
      case 'sit': yield* sitSpell(); break;
      case 'trick':
        if (has('trick_windup')) { yield* K.once('trick_windup'); yield* K.once('trick_hold'); yield* K.once('trick_return'); } else yield* dash(0);
        break;
      case 'dash': yield* dash(0); break;
      case 'look':
        if (c.edgeLater && edgeRun() && edgeRun().later) edgeRun().later(10);
        yield* lookRound(0.5);
        break;
      default: yield* idleFor(c.t, 1);
    }
  }

  // The power clock: with Chill off and no greeting due, a dash once its gap has passed.
  function powerCheck() {
    if (K.away.greetPending || !T.power.due(body.clock)) return null;
    // Restarted on the try too: a dash refused for room must not be tried again every pass.
    T.power.restart(body.clock);
    T.power.redraw();
    return free((function* auto() { log('auto power: dash'); yield* dash(0); })());
  }

  // The pointer while pressed on him (the page's own press handler sets K.pressed first).
  if (win && win.addEventListener) {
    const point = (e) => stagePoint(e, core.scr);
    win.addEventListener('mousedown', (e) => { if (K.pressed && e.button === 0) K.dragPress(...point(e)); });
    win.addEventListener('mousemove', (e) => K.dragMove(...point(e)));
  }

  Object.assign(K.lifeChecks, {
    power: powerCheck,
    windowLife: () => free(windowLife(1)),
    awayLife: () => free(awayStep()),
    comeDown: (reason) => comeDown(reason),
    released: (at) => { if (!K.dragRelease() && K.lifeChecks.click) K.lifeChecks.click(at); },
  });
  Object.assign(T, { goTo, turnTo, land, jump, goUp, comeDown, zipOrLook, leap, climb, down, dash, settle, dragged, sitSpell, ledgeSitDown, windowLife, awayStep, pickClimb: findClimb, flightOf, arrive, pelvisWorld, bodyAxis, landEnd, fromTakeoff });
  K.goTo = goTo;
  K.turnTo = turnTo;
  return T;
}
