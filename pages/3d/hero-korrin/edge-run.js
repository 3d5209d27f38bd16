// The screen-edge run as tasks on his page: up a screen edge with the wall-run clip, the hop
// round the corner onto the underside of the menu bar, upside down along it, and off it round
// the far corner and down, or by a half-roll drop; the leap onto a window top on the way up;
// the queued "edge" command. The plan and the geometry are edge-plan.js's.
import * as THREE from '../lib/three.module.js';
import { clamp } from '../companion/segments.js';
import { smoothstep } from './travel-flight.js';
import { PX, G, WALL, LIFE_YAW } from './travel-constants.js';
import { edgePlan, edgeLine, downOpen, edgeDropTarget, edgeLeapPick, cornerHop, sig, screenKey, edgeQueue, queueExpired, edgeDue, edgeNextAt, edgeRetryAt, targetLost, soleOvershoot, EDGE } from './edge-plan.js';
import { FOOT_BONES } from './korrin-feet.js';
import { EDGE_LOOK } from './edge-look.js';

const r0 = (v) => Math.round(v);
const v3 = new THREE.Vector3();

export function installEdge(K, { rnd = Math.random, win = typeof window !== 'undefined' ? window : null } = {}) {
  const body = K.body;
  const core = K.core;
  const log = (l) => K.log(l);
  const has = (n) => !!(K.actions && K.actions[n]);
  const S = () => (K.M && K.M.S) || PX;
  const apart = () => (win && win.apart) || null;
  const E = { nextAt: EDGE.first, queued: null, lastBig: '', clicks: [], letGo: false };
  K.edge = E;

  const wallClips = () => has('korrin_up_travel') && has('korrin_up_anticipate');
  const hiUp = () => (K.M && Number.isFinite(K.M.hiUp) ? K.M.hiUp : 0.5 * PX);
  const hip = () => (K.M && K.M.JTD ? K.M.JTD[1][1] : 0.5 * PX);
  // His last big move: the travel's diary (jumps, climbs, dashes) or an edge run of his.
  const lastBig = () => {
    const recs = (K.travel && K.travel.records) || [];
    for (let i = recs.length - 1; i >= 0; i--) if (['jump', 'climb', 'dash', 'leap', 'edge'].includes(recs[i].kind)) return recs[i].kind;
    return '';
  };
  const ctx = (o = {}) => ({
    wallClips: wallClips(), onFloor: !!body.support && body.support.kind === 'floor' && body.mode === 'life', x: body.pos.x,
    scr: core.scr, wins: core.wins, segs: core.segs, bounds: core.bounds(), WS: WALL * S(), hiUp: hiUp(), hip: hip(), px: PX,
    typing: !!K.typing, rnd, pets: apart() ? apart().live().flatMap((p) => [p.rect, p.goal].filter(Boolean)) : [],
    clear: (x, y) => !apart() || apart().free(x, y), ...o,
  });

  // A refusal: its line, a short wait, and his own next try at least 10 s on.
  function* refuse(reason) {
    log(`edge: ${reason}`);
    E.nextAt = edgeRetryAt(E.nextAt, body.clock);
    yield* K.wait(0.3);
  }

  // The holder carried by the run: x, y and the roll, after the mixer each frame.
  const place = { x: 0, y: 0, roll: 0 };
  const holder = () => K.view.holder;
  const soles = () => FOOT_BONES.filter((n) => K.bones && K.bones[n]).map((n) => { K.bones[n].getWorldPosition(v3); return [v3.x, v3.y]; });
  function carry() {
    K.flight = {
      place() {
        const h = holder();
        h.position.set(place.x, place.y, 0);
        h.rotation.z = place.roll;
        h.updateMatrixWorld(true);
        // After the mixer: no sole pokes past the edge he is on or above the ceiling.
        const [dx, dy] = soleOvershoot(soles(), core.scr);
        if (dx || dy) {
          h.position.x += dx;
          h.position.y += dy;
          h.updateMatrixWorld(true);
        }
      },
    };
  }
  const set = (x, y, roll) => {
    place.x = x;
    place.y = y;
    place.roll = roll;
    body.pos.x = x;
    body.pos.y = y;
  };
  const changed = (plan) => screenKey(core.scr) !== plan.key;

  function* run(plan) {
    log(edgeLine(plan));
    const [lo, hi] = core.bounds();
    const range = [Math.min(lo, body.pos.x, plan.ax), Math.max(hi, body.pos.x, plan.ax)];
    yield* K.goTo(plan.ax, 'walk', `to the ${plan.name} screen edge to run up it`, range);
    if (Math.abs(body.pos.x - plan.ax) > 1 || body.mode !== 'life' || core.onWindowTop()) return yield* refuse('could not reach the edge');
    body.face = plan.f;
    body.yawTo = (plan.f * Math.PI) / 2;
    yield* K.wait(0.22);
    if (changed(plan)) {
      const [a, b] = core.bounds();
      if (body.pos.x < a || body.pos.x > b) yield* K.goTo(clamp(body.pos.x, a, b), 'walk', 'back onto the screen after it changed', [Math.min(a, body.pos.x), Math.max(b, body.pos.x)]);
      return yield* refuse('the screen changed');
    }
    if (K.typing && !plan.user) return yield* refuse('typing');
    // From here it is a run.
    if (K.travel && K.travel.records) K.travel.records.push({ t: body.clock, kind: 'edge', from: 'the floor', to: plan.name, reason: 'edge run' });
    E.nextAt = edgeNextAt(body.clock, rnd);
    E.clicks = [];
    E.letGo = false;
    E.phase = 'up';
    body.mode = 'wall';
    body.support = { kind: 'edge' };
    K.post('poll', true);
    if (K.electric) { K.electric.trail(true); K.electric.setGlow(1); }
    set(plan.ax, body.pos.y, 0);
    carry();
    const up = (K.M && K.M.SPEED && K.M.SPEED.up) || 2.1 * S();
    let d = K.play('korrin_up_anticipate', 0.15);
    yield* K.wait(d);
    K.play('korrin_up_travel', 0.1);
    const runClip = K.actions.korrin_up_travel;
    const y1 = plan.yC - plan.r;
    let lookAt = body.clock;
    while (body.pos.y < y1) {
      yield;
      if (changed(plan)) return yield* offEdge('the screen changed');
      const v = up * sig(y1 - body.pos.y);
      if (runClip) runClip.setEffectiveTimeScale(v / up);
      set(plan.ax, Math.min(y1, body.pos.y + v * (body.dt || 0)), 0);
      if (body.clock - lookAt >= 0.5) {
        lookAt = body.clock;
        const t = edgeLeapPick(ctx(), plan, body.pos.y);
        if (t) return yield* leapOff(t);
      }
    }
    // The corner hop onto the ceiling.
    E.phase = 'corner';
    const R = plan.WS + plan.r;
    const hop = cornerHop(R, up);
    for (let t = 0; t < hop.T;) {
      yield;
      if (changed(plan)) return yield* offEdge('the screen changed');
      t = Math.min(hop.T, t + (body.dt || 0));
      const [x1, y1c] = hop.pointAt(hop.dist(t));
      const a = (Math.PI / 2) * hop.turn(t);
      if (runClip) runClip.setEffectiveTimeScale(hop.speed(t) / up);
      set(plan.wallX - plan.f * x1 - plan.f * plan.WS * Math.cos(a), plan.ceil - y1c - plan.WS * Math.sin(a), plan.f * a);
    }
    // Upside down along the ceiling.
    E.phase = 'ceiling';
    const endX = plan.exit === 'drop' ? plan.drop.x : plan.xe;
    const startX = body.pos.x;
    while (-plan.f * (endX - body.pos.x) > 0.5) {
      yield;
      if (changed(plan)) return yield* offEdge('the screen changed');
      if (E.letGo) return yield* drop('three clicks', plan);
      const v = up * Math.min(sig(Math.abs(body.pos.x - startX)), sig(Math.abs(endX - body.pos.x)));
      if (runClip) runClip.setEffectiveTimeScale(v / up);
      const step = v * (body.dt || 0);
      set(Math.abs(endX - body.pos.x) <= step ? endX : body.pos.x - plan.f * step, plan.yC, (plan.f * Math.PI) / 2);
    }
    if (plan.exit === 'drop') return yield* drop('the planned drop', plan);
    if (!farClear(plan)) return yield* drop('another pet on the other edge', plan);
    // Round the far corner (the hop mirrored) and down the far edge, rolled half round.
    E.phase = 'corner2';
    for (let t = 0; t < hop.T;) {
      yield;
      if (changed(plan)) return yield* offEdge('the screen changed');
      t = Math.min(hop.T, t + (body.dt || 0));
      const [y1c, x1] = hop.pointAt(hop.dist(t));
      const a = (Math.PI / 2) * hop.turn(t);
      set(plan.farX + plan.f * x1 + plan.f * plan.WS * Math.sin(a), plan.ceil - y1c - plan.WS * Math.cos(a), plan.f * (Math.PI / 2 + a));
    }
    E.phase = 'down';
    const yEnd = core.scr.floor + 0.6 * PX + hiUp();
    const yTop = body.pos.y;
    while (body.pos.y > yEnd) {
      yield;
      if (changed(plan)) return yield* offEdge('the screen changed');
      const v = up * Math.min(sig(yTop - body.pos.y), sig(body.pos.y - yEnd));
      if (runClip) runClip.setEffectiveTimeScale(v / up);
      set(plan.xF, Math.max(yEnd, body.pos.y - v * (body.dt || 0)), plan.f * Math.PI);
    }
    // The push-off at the bottom: out from the wall, rolling back upright.
    E.phase = 'push';
    const [lo2, hi2] = core.bounds();
    let x = clamp(plan.farX + plan.f * (hip() + 0.45 * PX), lo2, hi2);
    if (apart()) {
      const c = apart().spot(x, core.scr.floor, lo2, hi2);
      if (c !== null && Number.isFinite(c)) x = c;
    }
    return yield* flyTo({ kind: 'floor', x, y: core.scr.floor }, { vy: 200, roll0: plan.f * Math.PI, share: 0.8, clip: 'jump' });
  }

  // The far edge's band still free of pets.
  const farClear = (plan) => downOpen(ctx(), plan.f);

  // A flight to a target, rolling from roll0 to upright over a share of it; landing feet first.
  function* flyTo(t, o) {
    const x0 = body.pos.x;
    const y0 = body.pos.y;
    const vy = o.vy || 0;
    const h = y0 - t.y;
    const T = (vy + Math.sqrt(vy * vy + 2 * G * Math.max(0, h))) / G;
    if (has(o.clip)) K.play(o.clip, 0.15);
    body.mode = 'dash';
    body.support = { kind: 'air' };
    // The window watcher leaves him alone up here: only the target window counts.
    const w0 = t.kind === 'win' ? core.wins.find((w) => w && w.id === t.id) : null;
    const watched = { ...t, x0: w0 ? w0.x0 : undefined };
    for (let s = 0; s < T;) {
      yield;
      const lost = targetLost(watched, core.wins, PX);
      if (lost) return yield* offEdge(lost);
      s = Math.min(T, s + (body.dt || 0));
      const u = s / T;
      set(x0 + (t.x - x0) * u, y0 + vy * s - (G * s * s) / 2, o.roll0 * (1 - smoothstep(u / o.share)));
    }
    return yield* landOn(t, G * T - vy);
  }

  // Every landing of the run ends it: back in life on the target, or a fall when it went.
  function* landOn(t, impact) {
    K.flight = null;
    set(body.pos.x, body.pos.y, 0);
    holder().rotation.z = 0;
    if (K.electric) K.electric.trail(false);
    body.mode = 'life';
    body.yawRate = 8;
    body.yawTo = body.face * LIFE_YAW;
    E.phase = '';
    if (t.kind === 'win') {
      const w = core.wins.find((v) => v && v.id === t.id);
      if (!w || body.pos.x < w.x0 || body.pos.x > w.x1) { yield* core.fall(0, 'the window went away', 0); return false; }
      body.support = { kind: 'win', id: w.id, x0: w.x0, top: w.top };
      body.pos.y = w.top;
      body.supportSince = body.clock;
    } else core.standOn({ on: 'floor' }, clamp(body.pos.x, ...core.bounds()));
    if (K.electric) K.electric.burst(body.pos.x, body.pos.y, body.clock);
    K.post('poll', core.onWindowTop());
    log(`edge: landed on ${t.kind === 'win' ? `window ${t.id}` : 'the floor'} at x ${r0(body.pos.x)}`);
    yield* K.land(impact, { on: t.kind === 'win' ? 'win' : 'floor' }, 0);
    if (K.electric) K.electric.setGlow(0);
    if (K.travel && K.travel.power) K.travel.power.restart(body.clock);
    if (core.onWindowTop() && !core.segmentUnderFeet()) { yield* core.fall(0, 'nothing under his feet', 0); return false; }
    return true;
  }

  function* leapOff(t) {
    E.phase = 'leap';
    log(`edge: leap onto window ${t.id} at x ${r0(t.x)} y ${r0(t.y)}`);
    if (apart()) apart().claim(t.x, t.y);
    const apex = Math.max(body.pos.y + hip(), t.y + hip()) + 0.3 * PX;
    const vy = Math.sqrt(2 * G * Math.max(1, apex - body.pos.y - hip()));
    return yield* flyTo(t, { vy, roll0: 0, share: 0.9, clip: 'jump' });
  }

  // Off the ceiling: the target under him, else the floor when the fall allows the half roll.
  function* drop(reason, plan) {
    E.phase = 'drop';
    const c = ctx();
    const t = edgeDropTarget(c, plan, body.pos.x) || edgeDropTarget({ ...c, segs: [] }, plan, body.pos.x);
    if (!t) {
      log(`edge: drop from the ceiling (${reason}): no room to land under the ceiling`);
      K.flight = null;
      body.mode = 'life';
      yield* core.fall(0, 'no room to land under the ceiling', 0);
      return false;
    }
    if (apart()) apart().claim(t.x, t.y);
    log(`edge: drop from the ceiling (${reason}) onto ${t.kind === 'win' ? `window ${t.id}` : 'the floor'} at x ${r0(t.x)}`);
    return yield* flyTo(t, { vy: 0, roll0: plan.f * Math.PI, share: 0.9, clip: 'jump' });
  }

  // A screen change or a lost target: he falls from where he is, upright.
  function* offEdge(why) {
    log(`edge: ${why}`);
    K.flight = null;
    body.mode = 'life';
    yield* core.fall(0, why, 0);
    return false;
  }

  // The plan and its run, or the refusal.
  function* attempt(o) {
    const p = edgePlan(ctx(o));
    if (p.refuse) return yield* refuse(o.user ? p.refuse : `not now, ${p.refuse}`);
    return yield* run(p);
  }

  // The life loop's slots: the queued command first; his own runs when due.
  const free = () => body.mode === 'life' && !!body.support && body.support.kind !== 'air';
  K.lifeChecks.edge = () => {
    const q = E.queued;
    if (!q) return null;
    if (queueExpired(q, body.clock)) {
      E.queued = null;
      return (function* late() { yield* refuse('the command waited too long (he was busy)'); })();
    }
    return (function* queued() {
      if (core.onWindowTop()) {
        log('command: down for an edge run');
        yield* K.lifeChecks.comeDown('down for an edge run');
        return;
      }
      if (!free()) { yield* K.wait(0.2); return; }
      E.queued = null;
      yield* attempt({ side: q.side, exit: q.exit, user: true });
    })();
  };
  K.lifeChecks.dropQueued = () => { E.queued = null; };
  const due = () => edgeDue({ wallClips: wallClips(), now: body.clock, nextAt: E.nextAt, lastBig: lastBig(), keyAge: K.typing ? 0 : Infinity, greetDue: K.away.greetPending });
  K.lifeChecks.edgeRun = () => (!core.onWindowTop() && due() ? attempt({}) : null);
  K.edgeRun = { due, task: () => attempt({}), later: (s) => { E.nextAt = Math.max(E.nextAt, body.clock + s); } };

  // The "edge" words: queued for 15 s; a task takes over at once when he is free.
  E.command = (args) => {
    E.queued = edgeQueue(args, body.clock);
    const air = !body.support || body.support.kind === 'air' || body.mode === 'fall' || body.mode === 'drag' || body.mode === 'wall';
    if (body.mode !== 'life' || air) {
      log(`edge: queued until he is free (busy: ${air && body.mode === 'life' ? 'leaping' : body.mode})`);
      return;
    }
    core.run((function* take() {
      if (K.travel && K.travel.cut) yield* K.travel.settle();
      yield* K.standUp();
    })(), 'cmd edge');
  };

  // Three clicks within 2 s while on the ceiling make him let go.
  // One click turns his look to the click point for a while (EDGE_LOOK.click).
  E.click = (at) => {
    if (body.mode !== 'wall') return false;
    const t = body.clock;
    if (Array.isArray(at) && at.every(Number.isFinite)) E.look = { x: at[0], y: at[1], until: t + EDGE_LOOK.click };
    E.clicks = E.clicks.filter((c) => t - c <= 2).concat(t);
    if (E.phase === 'ceiling' && E.clicks.length >= 3) E.letGo = true;
    return true;
  };
  return E;
}
