// The heroes' look layer, its pure part: what to look at (pointer, windows, the cat, glances,
// the viewer) and the spring that carries the head's turn. The view glue measures the head and
// applies the turn to the neck and head bones after the mixer, and puts them back after drawing.

export const LOOK = Object.freeze({
  near: 2.6, jump: 1.4, rate: 2.6, fastRate: 4.0, stiff: 10, fastStiff: 14, weightRate: 3,
  yawLimit: 1.15, pitchDown: -0.35, pitchUp: 0.5, neckShare: 0.4, behind: 1.9,
});

const span = (rnd, lo, hi) => lo + (hi - lo) * rnd();

// px: the page's height in points; rnd: the random source.
export function createLook({ px, rnd = Math.random }) {
  const L = {
    ptr: null, // {x, y, t}
    hist: [], // [t, x, y] of the last 0.3 s
    lastJumpAt: -Infinity,
    reaction: null, // {t, kind: 'stop' | 'double'}
    stopUntil: -Infinity, // a walk idles in place until then
    glance: null, // {x, y, z, end, kind}
    events: [], // [{x, y, t}] the last four window events
    cat: null, // {x, y, t}
    catNext: null,
    viewerNext: null,
    weight: 0,
    target: null,
  };

  L.pointer = (x, y, t) => {
    L.ptr = { x, y, t };
    L.hist.push([t, x, y]);
    while (L.hist.length && t - L.hist[0][0] > 0.3) L.hist.shift();
  };

  // A jump of the pointer near the head starts a reaction. Returns the log line or null.
  L.pointerJump = (t, head, walking) => {
    if (!L.ptr || L.hist.length < 2 || t - L.lastJumpAt <= 4) return null;
    let path = 0;
    for (let i = 1; i < L.hist.length; i++) path += Math.hypot(L.hist[i][1] - L.hist[i - 1][1], L.hist[i][2] - L.hist[i - 1][2]);
    const dNow = Math.hypot(L.ptr.x - head[0], L.ptr.y - head[1]);
    const old = L.hist[0];
    const dOld = Math.hypot(old[1] - head[0], old[2] - head[1]);
    if (path <= LOOK.jump * px || dNow > LOOK.near * px || dOld - dNow < 0.5 * px) return null;
    L.lastJumpAt = t;
    const stop = walking && rnd() < 0.5;
    L.reaction = { t, kind: stop ? 'stop' : 'double' };
    if (stop) L.stopUntil = t + 1.7;
    return `look: pointer jumped near, ${stop ? 'stop and look' : 'double-take'}`;
  };

  L.windowEvents = (points, t) => {
    for (const p of points) L.events.push({ x: p.x, y: p.y, t });
    while (L.events.length > 4) L.events.shift();
  };

  L.catBox = (box, t) => {
    L.cat = { x: (box[0] + box[1]) / 2, y: box[2] + 0.6 * (box[3] - box[2]), t };
    if (L.catNext === null) L.catNext = t + span(rnd, 3, 7);
  };

  // A glance set by the page or another part: a point (z out of the screen), a kind, a length.
  L.glanceAt = (x, y, dur, kind, t, z = 0) => { L.glance = { x, y, z, end: t + dur, kind }; };

  // The target now, the first that applies. ctx: {t, head [x, y], face, greeting (a greeting
  // clip plays)}. Returns {x, y, z, fast, kind} or null.
  L.choose = ({ t, head, face, greeting }) => {
    if (L.viewerNext === null) L.viewerNext = t + span(rnd, 5, 10);
    const seen = (s) => L.ptr && t - L.ptr.t <= s;
    const r = L.reaction;
    if (r && t - r.t < 2.1 && seen(2.5)) {
      const into = t - r.t;
      if (r.kind === 'double' && into >= 0.3 && into <= 0.6) return { x: head[0] + face * 3 * px, y: head[1], z: 0, fast: true, kind: 'ahead' };
      return { x: L.ptr.x, y: L.ptr.y, z: 0, fast: true, kind: 'pointer' };
    }
    if (seen(2) && Math.hypot(L.ptr.x - head[0], L.ptr.y - head[1]) <= LOOK.near * px) return { x: L.ptr.x, y: L.ptr.y, z: 0, fast: false, kind: 'pointer' };
    if (L.glance && t < L.glance.end) return { ...L.glance, fast: false };
    const ev = L.events.length ? L.events[L.events.length - 1] : null;
    if (ev && t - ev.t < 0.5) {
      L.events.length = 0;
      L.glanceAt(ev.x, ev.y, span(rnd, 1.1, 1.6), 'window', t);
      return { ...L.glance, fast: false };
    }
    if (L.cat && t - L.cat.t <= 3 && L.catNext !== null && t >= L.catNext) {
      const near = Math.abs(L.cat.x - head[0]) <= 3 * px;
      L.catNext = t + (near ? span(rnd, 2.5, 5) : span(rnd, 5, 10));
      L.glanceAt(L.cat.x, L.cat.y, span(rnd, 1.0, 2.0), 'cat', t);
      return { ...L.glance, fast: false };
    }
    const viewer = { x: head[0], y: head[1] + 0.05 * px, z: 10 * px, fast: false, kind: 'viewer' };
    if (greeting) return viewer;
    if (t >= L.viewerNext) {
      L.viewerNext = t + span(rnd, 6, 14);
      L.glanceAt(viewer.x, viewer.y, span(rnd, 0.8, 1.7), 'viewer', t, viewer.z);
      return { ...L.glance, fast: false };
    }
    return null;
  };

  return L;
}

// The wanted turn from the head's current direction to the target's, or null when the target
// is behind (more than 1.9 rad round). Angles in radians.
export function wantedTurn(curYaw, curPitch, tgtYaw, tgtPitch) {
  const d = wrap(tgtYaw - curYaw);
  if (Math.abs(wrap(tgtYaw)) > LOOK.behind) return null;
  return {
    yaw: Math.max(-LOOK.yawLimit, Math.min(LOOK.yawLimit, d)),
    pitch: Math.max(LOOK.pitchDown, Math.min(LOOK.pitchUp, tgtPitch - curPitch)),
  };
}
export const wrap = (a) => Math.atan2(Math.sin(a), Math.cos(a));

// A critically damped spring toward goal, its speed capped at rate, stepped in sub-steps of at
// most 1/60 s so a slow frame never rings. s: {v, x}.
export function springStep(s, goal, dt, om, rate) {
  const n = Math.max(1, Math.ceil(dt * 60 - 1e-9));
  const h = dt / n;
  for (let i = 0; i < n; i++) {
    s.v += (om * om * (goal - s.x) - 2 * om * s.v) * h;
    if (s.v > rate) s.v = rate;
    if (s.v < -rate) s.v = -rate;
    s.x += s.v * h;
  }
  return s.x;
}

// Eases a weight toward 1 (target) or 0 at rate per second.
export function easeWeight(w, on, dt, rate = LOOK.weightRate) {
  const goal = on ? 1 : 0;
  const step = rate * dt;
  return Math.abs(goal - w) <= step ? goal : w + Math.sign(goal - w) * step;
}
