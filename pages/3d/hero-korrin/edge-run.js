// The screen-edge run as tasks on his page: up a screen edge with the wall-run clip, the hop
// round the corner onto the underside of the menu bar, upside down along it, and off it round
// the far corner and down, or by a half-roll drop; the leap onto a window top on the way up;
// the queued "edge" command. The plan and the geometry are edge-plan.js's.
import * as THREE from '../lib/three.module.js';
import { clamp } from '../companion/segments.js';
import { planFlight, pushOffX } from './travel-flight.js';
import { PX, WALL, PUSH, LIFE_YAW } from './travel-constants.js';
import { edgePlan, edgeLine, downOpen, edgeDropLanding, edgeLeapPick, cornerHop, hopPlace, sig, screenKey, edgeQueue, queueExpired, edgeDue, edgeNextAt, edgeRetryAt, targetLost, soleOvershoot, rollFrom, screenSides, EDGE } from './edge-plan.js';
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
    clear: (x, y) => !apart() || apart().free(x, y),
    spot: (x, y, lo, hi) => (apart() ? apart().spot(x, y, lo, hi) : clamp(x, lo, hi)),
    ...o,
  });

  // A refusal: its line, a short wait, and his own next try at least 10 s on.
  function* edgeRefuse(reason) {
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
  // The wall clip's time scale for a body speed: over the clip's own measured wall speed, so the
  // planted foot stays put (the built-in speed when the clip's could not be measured).
  const wallScale = (v, up) => {
    const m = K.M && K.M.measured && K.M.measured.up;
    return v / (m > 0 ? m : up);
  };

  function* edgeRun(plan) {
    log(edgeLine(plan));
    const [lo, hi] = core.bounds();
    const range = [Math.min(lo, body.pos.x, plan.ax), Math.max(hi, body.pos.x, plan.ax)];
    yield* K.goTo(plan.ax, 'walk', `to the ${plan.name} screen edge to run up it`, range);
    if (Math.abs(body.pos.x - plan.ax) > 1 || body.mode !== 'life' || core.onWindowTop()) return yield* edgeRefuse('could not reach the edge');
    body.face = plan.f;
    body.yawTo = (plan.f * Math.PI) / 2;
    yield* K.wait(0.22);
    if (changed(plan)) {
      const [a, b] = core.bounds();
      if (body.pos.x < a || body.pos.x > b) yield* K.goTo(clamp(body.pos.x, a, b), 'walk', 'back onto the screen after it changed', [Math.min(a, body.pos.x), Math.max(b, body.pos.x)]);
      return yield* edgeRefuse('the screen changed');
    }
    if (K.typing && !plan.user) return yield* edgeRefuse('typing');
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
    const d = K.play('korrin_up_anticipate', 0.15);
    yield* K.wait(d);
    K.play('korrin_up_travel', 0.1);
    const runClip = K.actions.korrin_up_travel;
    const y1 = plan.yC - plan.r;
    let lookAt = body.clock;
    while (body.pos.y < y1) {
      yield;
      if (changed(plan)) return yield* offEdge('the screen changed');
      const v = up * sig(y1 - body.pos.y);
      if (runClip) runClip.setEffectiveTimeScale(wallScale(v, up));
      set(plan.ax, Math.min(y1, body.pos.y + v * (body.dt || 0)), 0);
      if (body.clock - lookAt >= 0.5) {
        lookAt = body.clock;
        const t = edgeLeapPick(ctx(), plan, body.pos.y);
        if (t) return yield* edgeLeap(t, plan, v);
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
      const at = hopPlace(plan, hop, t);
      if (runClip) runClip.setEffectiveTimeScale(wallScale(hop.speed(t), up));
      set(at.x, at.y, at.roll);
    }
    // Upside down along the ceiling.
    E.phase = 'ceiling';
    const endX = plan.exit === 'drop' ? plan.drop.x : plan.xe;
    const startX = body.pos.x;
    while (-plan.f * (endX - body.pos.x) > 0.5) {
      yield;
      if (changed(plan)) return yield* offEdge('the screen changed');
      if (E.letGo) return yield* edgeDrop('three clicks', plan);
      const v = up * Math.min(sig(Math.abs(body.pos.x - startX)), sig(Math.abs(endX - body.pos.x)));
      if (runClip) runClip.setEffectiveTimeScale(wallScale(v, up));
      const step = v * (body.dt || 0);
      set(Math.abs(endX - body.pos.x) <= step ? endX : body.pos.x - plan.f * step, plan.yC, (plan.f * Math.PI) / 2);
    }
    if (plan.exit === 'drop') return yield* edgeDrop('the planned drop', plan);
    if (!farClear(plan)) return yield* edgeDrop('another pet on the other edge', plan);
    // Round the far corner (the hop mirrored) and down the far edge, rolled half round.
    E.phase = 'corner2';
    for (let t = 0; t < hop.T;) {
      yield;
      if (changed(plan)) return yield* offEdge('the screen changed');
      t = Math.min(hop.T, t + (body.dt || 0));
      const at = hopPlace(plan, hop, t, true);
      if (runClip) runClip.setEffectiveTimeScale(wallScale(hop.speed(t), up));
      set(at.x, at.y, at.roll);
    }
    E.phase = 'down';
    const yEnd = core.scr.floor + 0.6 * PX + hiUp();
    const yTop = body.pos.y;
    while (body.pos.y > yEnd) {
      yield;
      if (changed(plan)) return yield* offEdge('the screen changed');
      const v = up * Math.min(sig(yTop - body.pos.y), sig(body.pos.y - yEnd));
      if (runClip) runClip.setEffectiveTimeScale(wallScale(v, up));
      set(plan.xF, Math.max(yEnd, body.pos.y - v * (body.dt || 0)), plan.f * Math.PI);
    }
    // The push-off at the bottom: out from the wall to the hip's distance from it + 0.45 PX,
    // rolling back upright.
    E.phase = 'push';
    const [lo2, hi2] = core.bounds();
    let x = clamp(pushOffX(plan.farX, plan.f, S()), lo2, hi2);
    if (apart()) {
      // No clear x: he lands where he pushes off, on a spot that is not his to claim.
      const c = apart().spot(x, core.scr.floor, lo2, hi2);
      if (Number.isFinite(c)) {
        x = c;
        apart().claim(x, core.scr.floor);
      }
    }
    return yield* edgeFly({ kind: 'floor', x, y: core.scr.floor }, plan, { V: PUSH.hop, share: 0.8, face: plan.f });
  }

  // The far edge's band still free of pets.
  const farClear = (plan) => downOpen(ctx(), plan.f);

  // A flight off the edge on his travel's flight placement: the jump clip from its take-off,
  // time-scaled to touch down at the end; the pelvis on a path solved at take-off; his measured
  // body axis rolled from the pose he had to upright over a share of the flight; his soles kept
  // inside the screen edges, under the ceiling and out of wall (a window's side) when given.
  // Only the target window counts while he flies; a change of the screen drops him. Every
  // landing ends the run, as the travel's arrival (or a fall when the window went away).
  // o: {V (upward speed) or over (the apex over the higher of his pelvis and the landing
  // pelvis), vs (his vertical speed now), share, face, wall}.
  function* edgeFly(t, plan, o) {
    const T = K.travel;
    const end = T.landEnd(o.face);
    const a0 = rollFrom(holder().rotation.z, T.bodyAxis());
    const scaleTo = T.fromTakeoff();
    const from = T.pelvisWorld();
    const to = { x: t.x + end.x, y: t.y + end.y };
    const fp = planFlight({ from, vs: o.vs || 0, to, ...(Number.isFinite(o.V) ? { V: o.V } : { apex: Math.max(from.y, to.y) + o.over }) });
    scaleTo(fp.T);
    body.mode = 'dash';
    body.support = { kind: 'air' };
    body.face = o.face;
    body.yawTo = o.face * LIFE_YAW;
    body.yawRate = 12;
    const f = T.flightOf(fp, {
      end, roll: { a0, a1: 0, u0: 0, u1: o.share }, wall: o.wall || undefined, sides: screenSides(core.scr),
      track: t.kind === 'win' ? t.id : undefined,
    });
    // The window watcher leaves him alone up here: only the target window counts.
    const w0 = t.kind === 'win' ? core.wins.find((w) => w && w.id === t.id) : null;
    const watched = { ...t, x0: w0 ? w0.x0 : undefined };
    K.flight = f;
    while (!f.done) {
      yield;
      const lost = changed(plan) ? 'the screen changed' : targetLost(watched, core.wins, PX);
      if (lost) {
        const v = fp.speed(f.t);
        return yield* offEdge(lost, v.vx, v.vy);
      }
    }
    K.flight = null;
    E.phase = '';
    const ok = yield* T.arrive(t, f);
    if (ok) log(`edge: landed on ${t.kind === 'win' ? `window ${t.id}` : 'the floor'} at x ${r0(body.pos.x)}`);
    return ok;
  }

  // The leap onto a window top on the way up, apex 0.3 PX over the higher of his pelvis and the
  // landing pelvis, from his run's rising speed. His soles stay out of the window's side he
  // flies over; a window whose body they already overlap (run past in front of it) has none.
  function* edgeLeap(t, plan, vs) {
    E.phase = 'leap';
    log(`edge: leap onto window ${t.id} at x ${r0(t.x)} y ${r0(t.y)}`);
    if (apart()) apart().claim(t.x, t.y);
    const w = t.wall;
    const over = w && soles().every(([x, y]) => w.out * (x - w.x) >= 0 || y >= w.top) ? w : undefined;
    return yield* edgeFly(t, plan, { over: 0.3 * PX, vs, share: 0.9, face: -plan.f, wall: over });
  }

  // Off the ceiling with no upward speed: the target under him, else the floor when the fall
  // allows the half roll; with no clear landing he falls.
  function* edgeDrop(reason, plan) {
    E.phase = 'drop';
    const t = edgeDropLanding(ctx(), plan, body.pos.x);
    if (!t) return yield* offEdge('no room to land under the ceiling');
    if (apart()) apart().claim(t.x, t.y);
    log(`edge: drop from the ceiling (${reason}) onto ${t.kind === 'win' ? `window ${t.id}` : 'the floor'} at x ${r0(t.x)}`);
    return yield* edgeFly(t, plan, { V: 0, share: 0.9, face: -plan.f });
  }

  // A screen change, a lost target or no room to land: he falls from where he is (the fall's
  // own line says why), turning back upright as he goes.
  function* offEdge(why, vx = 0, vy = 0) {
    K.flight = null;
    E.phase = '';
    body.mode = 'life';
    yield* core.fall(vx, why, vy);
    return false;
  }

  // The plan and its run, or the refusal.
  function* attempt(o) {
    const p = edgePlan(ctx(o));
    if (p.refuse) return yield* edgeRefuse(o.user ? p.refuse : `not now, ${p.refuse}`);
    return yield* edgeRun(p);
  }

  // The life loop's slots: the queued command first; his own runs when due.
  const free = () => body.mode === 'life' && !!body.support && body.support.kind !== 'air';
  K.lifeChecks.edge = () => {
    const q = E.queued;
    if (!q) return null;
    if (queueExpired(q, body.clock)) {
      E.queued = null;
      return (function* late() { yield* edgeRefuse('the command waited too long (he was busy)'); })();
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
