// The screen-edge run's plan and its geometry: which edge he runs up and how he leaves the
// ceiling (round the far corner and down, or a drop), the drop spots, the leap onto a window
// top on the way up, the corner hop's curve and speed, the slowing near ends, and the "edge"
// command's words and queue. Pure: the screen, windows, pets and random draws come in.
import { G, PX } from './travel-constants.js';
import { smoothstep, soleGuard } from './travel-flight.js';

export const EDGE = Object.freeze({ ease: 50, slow: 0.55, corner: 2, gap: [90, 180], first: 135 });
export const HOP = Object.freeze({ k: 0.85, vpk: 1.4, t: 0.42 });
export const DROP_T = 0.944; // the half roll at no more than 12 degrees a frame
export const DROP_MIN = (G * DROP_T * DROP_T) / 2; // 374.3 pt of fall
export const QUEUE_S = 15; // how long an "edge" command waits for him to be free
export const RETRY_S = 10; // a refusal moves his own next try this far on
export const MARGIN = 16; // the spacing margin around pets

const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
const finite = Number.isFinite;
const NAME = { 1: 'right', '-1': 'left' };

// The slowing toward an end: full speed from 50 pt off, 0.55 of it at the end.
export const sig = (d) => EDGE.slow + (1 - EDGE.slow) * smoothstep(d / EDGE.ease);

// The screen record's fields a run depends on; any change drops him.
export const screenKey = (s) => [s.w, s.h, s.floor, s.menu, s.left, s.right, !!s.seamL, !!s.seamR].join(' ');

// The screen's usable side edges (the whole width when the stage gives none).
export const screenSides = (scr) => ({ minX: finite(scr.left) ? scr.left : 0, maxX: finite(scr.right) ? scr.right : scr.w });

// A window covering the whole usable screen, each side within 1 pt.
export function fullScreenUp(wins, scr) {
  const { minX: left, maxX: right } = screenSides(scr);
  return (wins || []).some((w) => w && w.x0 <= left + 1 && w.x1 >= right - 1 && w.bottom <= scr.floor + 1 && w.top >= scr.h - scr.menu - 1);
}

// The geometry of a run up side f (1 right, -1 left).
function sideGeometry(c, f) {
  const { scr, WS } = c;
  const { minX: left, maxX: right } = screenSides(scr);
  const wallX = f > 0 ? right : left;
  const farX = f > 0 ? left : right;
  const r = Math.max(0, c.hiUp - WS) + EDGE.corner;
  const ceil = scr.h - scr.menu;
  const yC = ceil - WS;
  const ax = wallX - f * WS;
  const xF = farX + f * WS;
  return { f, name: NAME[f], WS, wallX, farX, ax, r, ceil, yC, xs: ax - f * r, xe: xF + f * r, xF, seam: f > 0 ? !!scr.seamR : !!scr.seamL, farSeam: f > 0 ? !!scr.seamL : !!scr.seamR };
}

// A pet's box [x0, x1, y0, y1] or claimed spot {x, y} within the margin of the far edge's band.
function farEdgeTaken(c, g) {
  const px = c.px || PX;
  const lo = Math.min(g.farX, g.farX + g.f * 1.1 * px) - MARGIN;
  const hi = Math.max(g.farX, g.farX + g.f * 1.1 * px) + MARGIN;
  const bot = c.scr.floor - MARGIN;
  const top = g.ceil + MARGIN;
  for (const b of c.pets || []) if (Array.isArray(b) && b[1] >= lo && b[0] <= hi && b[3] >= bot && b[2] <= top) return true;
  for (const p of c.claims || []) if (p && p.x >= lo && p.x <= hi && p.y >= bot && p.y <= top) return true;
  return false;
}

// The far edge of a run up side f is still free: no screen beyond it, no pet near it.
export const downOpen = (c, f) => {
  const g = sideGeometry(c, f);
  return !g.farSeam && !farEdgeTaken(c, g);
};

// The landing under a ceiling x: the highest top under it (0.2 PX inside), else the floor; null
// when the fall is too short for the half roll, a top's landing is under 0.45 PX inside, or the
// spacing says the spot is taken. The landing x lies 0.35 PX on in his direction of travel.
export function edgeDropTarget(c, g, x) {
  const px = c.px || PX;
  const [lo, hi] = c.bounds;
  const lx = clamp(x - g.f * 0.35 * px, lo, hi);
  const seg = topUnder(c, lx);
  const y = seg ? seg.top : c.scr.floor;
  if (g.yC - (y + (c.hip || 0)) < DROP_MIN) return null;
  if (seg && (lx < seg.a + 0.45 * px || lx > seg.b - 0.45 * px)) return null;
  if (c.clear && !c.clear(lx, y)) return null;
  return seg ? { kind: 'win', id: seg.id, x: lx, y } : { kind: 'floor', x: lx, y };
}

// The highest top a fall at x meets: x 0.2 PX inside its ends; null over the floor.
function topUnder(c, x) {
  const px = c.px || PX;
  let seg = null;
  for (const s of c.segs || []) if (x >= s.a + 0.2 * px && x <= s.b - 0.2 * px && (!seg || s.top > seg.top)) seg = s;
  return seg;
}

// A drop spot along the ceiling, 1.5 PX in from both ends of the ceiling run (so never round a
// corner; nothing when the run is shorter than 3 PX): eight spots; a
// window top seven times in ten when there is one (always when no floor spot), else the floor.
export function edgeDropPick(c, g, rnd = Math.random) {
  const px = c.px || PX;
  const s0 = g.xs - g.f * 1.5 * px;
  const s1 = g.xe + g.f * 1.5 * px;
  if (g.f * (s0 - s1) <= 0) return null;
  const tops = [];
  const floors = [];
  for (let i = 0; i < 8; i++) {
    const x = s0 + ((s1 - s0) * (i + 0.5)) / 8;
    const target = edgeDropTarget(c, g, x);
    if (target) (target.kind === 'win' ? tops : floors).push({ x, target });
  }
  const pool = tops.length && (!floors.length || rnd() < 0.7) ? tops : floors;
  return pool.length ? pool[Math.min(pool.length - 1, Math.floor(rnd() * pool.length))] : null;
}

// The plan, or {refuse: reason}. c: {wallClips, onFloor, x, scr, wins, segs, bounds, WS, hiUp,
// hip (his pelvis height standing), px, typing, user, side, exit, pets, claims, clear, rnd}.
export function edgePlan(c) {
  const px = c.px || PX;
  const rnd = c.rnd || Math.random;
  const { scr } = c;
  if (!c.wallClips) return { refuse: 'no wall clips' };
  if (!c.onFloor) return { refuse: 'not on the floor' };
  if (fullScreenUp(c.wins, scr)) return { refuse: 'a full-screen window is up' };
  if (c.typing && !c.user) return { refuse: 'typing' };
  const g0 = sideGeometry(c, 1);
  if (g0.yC - g0.r - scr.floor < 3 * px) return { refuse: 'the screen is too short' };
  if (g0.wallX - g0.farX - 2 * (c.WS + g0.r) < 2 * px) return { refuse: 'the ceiling is too short' };
  let order;
  if (c.side === 'right' || c.side === 'left') order = c.side === 'right' ? [1, -1] : [-1, 1];
  else order = Math.abs(g0.wallX - c.x) <= Math.abs(c.x - g0.farX) ? [1, -1] : [-1, 1];
  const reasons = [];
  for (const f of order) {
    const g = sideGeometry(c, f);
    if (g.seam) {
      reasons.push(`the ${g.name} edge touches another screen`);
      continue;
    }
    const down = !g.farSeam && !farEdgeTaken(c, g);
    const drop = edgeDropPick(c, g, rnd);
    const possible = [...(down ? ['down'] : []), ...(drop ? ['drop'] : [])];
    if (!possible.length) {
      reasons.push(`no way off the ceiling from the ${g.name} edge (the other edge is taken and there is no room to drop)`);
      continue;
    }
    let exit;
    let exitInstead = '';
    if (c.exit === 'down' || c.exit === 'drop') {
      exit = possible.includes(c.exit) ? c.exit : possible[0];
      if (exit !== c.exit) exitInstead = c.exit;
    } else exit = possible[Math.min(possible.length - 1, Math.floor(rnd() * possible.length))];
    const { seam, farSeam, ...geo } = g;
    // Only a side he was asked for is worth a word when the other is taken instead.
    const instead = c.side === 'right' || c.side === 'left' ? reasons[0] || '' : '';
    return { ...geo, exit, drop: exit === 'drop' ? drop : null, key: screenKey(scr), instead, exitInstead, user: !!c.user };
  }
  const first = reasons[0];
  const last = reasons[reasons.length - 1];
  return { refuse: first === last ? first : `${first}; ${last}` };
}

// The run's opening log line.
export function edgeLine(p) {
  let s = `edge: up the ${p.name} screen edge, along the ceiling, then ${p.exit === 'down' ? 'down the other edge' : 'a drop'}`;
  if (p.instead) s += ` (asked for the other edge: ${p.instead})`;
  if (p.exitInstead) s += ` (asked to ${p.exitInstead}: not possible)`;
  return s;
}

// The landing under a ceiling x when he lets go: the target of a drop spot, else the floor below
// when the fall allows the half roll, its x made clear with the spacing within 1 PX of it (c.spot:
// the clear x nearest within a range, or null): he lets go with no sideways speed. Never the
// floor through a top under him (one too near the ceiling or its end, or taken) nor one under
// the clear spot. Null when there is no such landing: he falls, onto that top or the floor.
export function edgeDropLanding(c, g, x) {
  const t = edgeDropTarget(c, g, x);
  if (t) return t;
  const floor = edgeDropTarget({ ...c, segs: [], clear: null }, g, x);
  if (!floor || topUnder(c, floor.x)) return null;
  const px = c.px || PX;
  const lo = Math.max(c.bounds[0], floor.x - px);
  const hi = Math.min(c.bounds[1], floor.x + px);
  const lx = c.spot ? c.spot(floor.x, floor.y, lo, hi) : floor.x;
  return finite(lx) && !topUnder(c, lx) ? { ...floor, x: lx } : null;
}

// A top to leap onto on the way up: from 0.2 PX below to 1 PX above his feet, at least 1 PX of
// it on screen, its near end from 1 pt past to 4 PX in from the edge; landing 0.45 PX in from
// that end, made clear with the spacing (c.spot). The lowest such top (the first he passes)
// wins. When the top's near end lies inward of the edge (his soles run on the edge) he flies
// over the window's side: wall is that side, for the flight's sole guard (his soles would cut
// through its body).
export function edgeLeapPick(c, g, feetY) {
  const px = c.px || PX;
  const { minX: left, maxX: right } = screenSides(c.scr);
  let best = null;
  for (const s of c.segs || []) {
    if (s.top < feetY - 0.2 * px || s.top > feetY + px) continue;
    if (Math.min(s.b, right) - Math.max(s.a, left) < px) continue;
    const end = g.f > 0 ? s.b : s.a;
    const d = g.f * (g.wallX - end);
    if (d < -1 || d > 4 * px) continue;
    const x0 = end - g.f * 0.45 * px;
    const x = c.spot ? c.spot(x0, s.top, s.a + 0.45 * px, s.b - 0.45 * px) : x0;
    if (!finite(x)) continue;
    const wall = d > 0 ? { x: end, out: g.f, top: s.top } : null;
    if (!best || s.top < best.y) best = { kind: 'win', id: s.id, seg: s, x, y: s.top, wall };
  }
  return best;
}

// The corner hop. The feet follow a quadratic curve from (0, R) below the corner to (R, 0) along
// the ceiling (measured from the corner point) through (K, K), K = 0.85 R. The curve's middle is
// a quarter of each end plus half the control point, so the control point is (2K - R/2, 2K - R/2)
// = (1.2 R, 1.2 R). The feet leave and arrive at the slow speed and peak at 1.4 times the run
// speed mid-hop: s(t) = vs t + A T / pi (1 - cos(pi t / T)).
export function cornerHop(R, up) {
  const K = HOP.k * R;
  const C = 2 * K - R / 2;
  const bez = (u) => [2 * (1 - u) * u * C + u * u * R, (1 - u) * (1 - u) * R + 2 * (1 - u) * u * C];
  const N = 64;
  const us = [0];
  const ls = [0];
  let prev = bez(0);
  for (let i = 1; i <= N; i++) {
    const p = bez(i / N);
    ls.push(ls[i - 1] + Math.hypot(p[0] - prev[0], p[1] - prev[1]));
    us.push(i / N);
    prev = p;
  }
  const L = ls[N];
  const vs = EDGE.slow * up;
  const vp = HOP.vpk * up;
  const T = Math.max(HOP.t, L / (vs + ((vp - vs) * 2) / Math.PI));
  const A = ((L / T - vs) * Math.PI) / 2;
  const dist = (t) => vs * t + ((A * T) / Math.PI) * (1 - Math.cos((Math.PI * clamp(t, 0, T)) / T));
  const speed = (t) => vs + A * Math.sin((Math.PI * clamp(t, 0, T)) / T);
  // The curve point at a distance along it, from the arc-length table.
  const pointAt = (s) => {
    const d = clamp(s, 0, L);
    let i = 1;
    while (i < N && ls[i] < d) i++;
    const k = ls[i] > ls[i - 1] ? (d - ls[i - 1]) / (ls[i] - ls[i - 1]) : 0;
    return bez(us[i - 1] + k * (us[i] - us[i - 1]));
  };
  return { R, K, C, L, T, vs, vp, bez, dist, speed, pointAt, turn: (t) => smoothstep(t / T) };
}

// Where the hop round a corner puts him at t: the feet on the curve, measured from the corner
// point, his body turning its quarter with smoothstep(t / T), his origin WS off the surface it
// turns onto. The first corner goes from his run line up the edge (ax, yC - r, roll 0) to the
// ceiling run's start (xs, yC, roll f pi/2); the second, its mirror, from the ceiling run's end
// (xe, yC) to the far edge's run line (xF, yC - r), rolled from f pi/2 to f pi.
export function hopPlace(p, hop, t, second = false) {
  const [u, v] = hop.pointAt(hop.dist(t));
  const a = (Math.PI / 2) * hop.turn(t);
  if (!second) return { x: p.wallX - p.f * u - p.f * p.WS * Math.cos(a), y: p.ceil - v - p.WS * Math.sin(a), roll: p.f * a };
  return { x: p.farX + p.f * v + p.f * p.WS * Math.sin(a), y: p.ceil - u - p.WS * Math.cos(a), roll: p.f * (Math.PI / 2 + a) };
}

// "edge" words: left or right, down or drop, in any order.
export function edgeWords(args) {
  const out = { side: '', exit: '' };
  for (const a of args || []) {
    if (a === 'left' || a === 'right') out.side = a;
    else if (a === 'down' || a === 'drop') out.exit = a;
  }
  return out;
}

// The queued command and whether it is past its time.
export const edgeQueue = (args, now) => ({ ...edgeWords(args), until: now + QUEUE_S });
export const queueExpired = (q, now) => !!q && now > q.until;

// His own runs: the clips there, the time come, the last big move not an edge run, no key in
// the last 10 s, no greeting due.
export const edgeDue = (s) => !!s.wallClips && s.now >= s.nextAt && s.lastBig !== 'edge' && !(s.keyAge < 10) && !s.greetDue;
export const edgeNextAt = (now, rnd = Math.random) => now + EDGE.gap[0] + (EDGE.gap[1] - EDGE.gap[0]) * rnd();
// A refusal moves the next try at least 10 s on, never earlier than already set.
export const edgeRetryAt = (nextAt, now) => Math.max(nextAt, now + RETRY_S);

// While on the edge: the leap or drop target is the one window that matters. It closing, or
// its left edge moving more than 0.3 PX, loses it (the reason); otherwise null.
export function targetLost(t, wins, px = PX) {
  if (!t || t.kind !== 'win') return null;
  const w = (wins || []).find((v) => v && v.id === t.id);
  if (!w) return 'the leap target closed';
  if (finite(t.x0) && Math.abs(w.x0 - t.x0) > 0.3 * px) return 'the leap target moved';
  return null;
}

// The sole guard: how far to move him back so no sole pokes past a screen edge or above the
// ceiling (the largest overshoot on each axis). soles: [x, y] points.
export const soleOvershoot = (soles, scr) => soleGuard(soles, { ...screenSides(scr), ceil: scr.h - scr.menu });

// The body axis a flight off the edge rolls upright from: the holder's roll plus the clip's own
// axis, so it carries on from the pose he has, brought within about half a turn of upright
// (the half roll off the ceiling keeps the side his roll gave it, whatever the last digits).
export function rollFrom(holderRoll, axis) {
  let a = holderRoll + Math.atan2(Math.sin(axis - holderRoll), Math.cos(axis - holderRoll));
  while (a > Math.PI + 0.2) a -= 2 * Math.PI;
  while (a < -Math.PI - 0.2) a += 2 * Math.PI;
  return a;
}

// A roll left behind (a cut run, a let-go drag, a rolled flight ending in a fall) turning back
// toward upright the short way (a flight's roll may sit a turn away from the pose's): never
// faster than 5 rad/s, and easing into upright (at rate 12 per second) rather than stopping
// dead on it.
export const ROLL_BACK = 5;
const ROLL_EASE = 12;
const ROLL_DONE = 0.003;
export function rollBack(roll0, dt) {
  const roll = Math.atan2(Math.sin(roll0), Math.cos(roll0));
  const step = Math.min(ROLL_BACK * dt, Math.abs(roll) * (1 - Math.exp(-ROLL_EASE * dt)));
  const next = roll - Math.sign(roll) * step;
  return Math.abs(next) <= ROLL_DONE ? 0 : next;
}
