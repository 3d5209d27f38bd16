// Korrin's travel choices: which top he jumps onto, where he takes off, which jump across,
// which power leap, which side he runs up, how much room is ahead, which landing clip, where he
// stops at a lip, how far a jump down goes, the dash's size, the power and down clocks, and the
// choices of his window and away life. Pure: the world and the random draws come in.
//
// world: {segs (top segments with corners), wins (front to back), scr, bounds ([lo, hi] on the
// floor), px, S (points per model unit)}. body: {pos {x, y}, support, face}.
import { landTier } from '../companion/fall.js';
import { segmentUnder } from '../companion/segments.js';
import { G, PX, JUMP, FLY, WALL, LIP, GATE_UP, EDGE_IN, ZIP_FROM_IN, POWER_GAP, POWER_FIRST, DOWN_AFTER, DOWN_FIRST, cornerR, cornerX } from './travel-constants.js';
import { hopTime } from './travel-flight.js';

export { landTier };
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
const span = (r, lo, hi) => lo + (hi - lo) * r;
const floorY = (world) => world.scr.floor || 0;
export const landRange = (s, px = PX) => [s.a + EDGE_IN * px, s.b - EDGE_IN * px];

// The segment under his feet, or null on the floor.
export const mySegment = (world, body) => (body.support && body.support.kind === 'win' ? segmentUnder(world.segs, body.support.id, body.pos.x) : null);

// A top he can jump onto from the floor: top at most 7 PX above the floor, at least 1.1 PX long
// (one window's only when id is given); the landing x is the wanted x held inside; the nearest
// candidate wins. Returns {seg, x} or null.
export function pickUp(world, id, x) {
  const px = world.px || PX;
  let best = null;
  for (const s of world.segs) {
    if (id !== undefined && id !== null && s.id !== id) continue;
    if (!jumpReaches(world, s)) continue;
    const [lo, hi] = landRange(s, px);
    if (hi < lo) continue;
    const lx = clamp(x, lo, hi);
    const d = Math.abs(lx - x);
    if (!best || d < best.d) best = { seg: s, x: lx, d };
  }
  return best && { seg: best.seg, x: best.x };
}

// A top his standing jump reaches from the floor.
const jumpReaches = (world, s, px = world.px || PX) => s.top - floorY(world) <= JUMP.maxUp * px && s.b - s.a >= 1.1 * px;

// The take-off spot under a landing x: offset toward where he stands by his distance, held to
// +-2.5 PX, and at least 0.6 PX off so the jump is mostly up; inside the floor bounds.
export function takeOffSpot(world, landX, myX, face = 1) {
  const px = world.px || PX;
  const [lo, hi] = world.bounds;
  let off = clamp(myX - landX, -2.5 * px, 2.5 * px);
  const side = off !== 0 ? Math.sign(off) : -face;
  if (Math.abs(off) < 0.6 * px) off = side * 0.6 * px;
  let x = clamp(landX + off, lo, hi);
  if (Math.abs(x - landX) < 0.6 * px - 1e-9) x = clamp(landX - Math.sign(off) * 0.6 * px, lo, hi);
  return x;
}

// A jump across from his segment: another segment (or a given window's) whose top is within
// 3 PX of his height; landing x his x held inside it, take-off point that x held inside his own
// segment; the gap 0.4 to 5 PX; the smallest gap wins. Returns {seg, x, from, gap} or null.
export function pickZip(world, body, id) {
  const px = world.px || PX;
  const mine = mySegment(world, body);
  if (!mine) return null;
  let best = null;
  for (const s of world.segs) {
    if (s === mine || (s.id === mine.id && s.a === mine.a)) continue;
    if (id !== undefined && id !== null && s.id !== id) continue;
    if (Math.abs(s.top - body.pos.y) > JUMP.zipY * px) continue;
    const [lo, hi] = landRange(s, px);
    if (hi < lo) continue;
    const x = clamp(body.pos.x, lo, hi);
    const from = clamp(x, mine.a + ZIP_FROM_IN * px, mine.b - ZIP_FROM_IN * px);
    const gap = Math.abs(x - from);
    if (gap < 0.4 * px || gap > JUMP.zipX * px) continue;
    if (!best || gap < best.gap) best = { seg: s, x, from, gap };
  }
  return best;
}

// The power leap's target: on a window, 35% of the time or with no other top, the floor beside
// his window on the side with more floor room, 1.5 to 3 PX out; else a random other top at a
// random x 0.45 PX inside it. From the floor a random top. rnd: the random source.
export function pickLeap(world, body, rnd) {
  const px = world.px || PX;
  const mine = mySegment(world, body);
  const onWin = body.support && body.support.kind === 'win';
  const others = world.segs.filter((s) => s !== mine && landRange(s, px)[1] >= landRange(s, px)[0]);
  if (onWin && (rnd() < 0.35 || !others.length)) {
    const [lo, hi] = world.bounds;
    const w = (mine && mine.w) || (world.wins || []).find((v) => v && v.id === body.support.id);
    const x0 = w ? w.x0 : body.pos.x;
    const x1 = w ? w.x1 : body.pos.x;
    const side = hi - x1 > x0 - lo ? 1 : -1;
    const out = span(rnd(), 1.5, 3) * px;
    return { kind: 'floor', x: clamp(side > 0 ? x1 + out : x0 - out, lo, hi), y: floorY(world) };
  }
  if (!others.length) return null;
  const s = others[Math.min(others.length - 1, Math.floor(rnd() * others.length))];
  const [lo, hi] = landRange(s, px);
  return { kind: 'win', id: s.id, seg: s, x: span(rnd(), lo, hi), y: s.top };
}

// The height a wall run starts from: a raised side from its bottom plus the corner radius (at
// most the top less the lip less 1), else the floor.
export function climbFrom(world, w, S) {
  const f = floorY(world);
  if (w.bottom > f + 1) return Math.min(w.bottom + cornerR(w), w.top - LIP * S - 1);
  return f;
}

// The wall run up a window's side. For each segment's own corners: skipped when another pet
// stands near that corner (occupied(x, y)), the start point is off the floor bounds, a window in
// front covers the side, the side's bottom is more than 1.5 PX up, or the side is too short for
// half the wall clip at the built-in speed. Cost: the walk to the start plus twice the side's
// height; the cheapest wins. o: {x (where he stands), S, wallLen (korrin_up_travel's length),
// occupied}. Returns {seg, w, face, wallX, startX, from, cost} or null.
export function pickClimb(world, o, id) {
  let best = null;
  for (const c of climbs(world, o, id)) if (!best || c.cost < best.cost) best = c;
  return best;
}

// Every side he can run up (one window's only when id is given), each with its cost.
function climbs(world, o, id) {
  const px = world.px || PX;
  const S = o.S;
  const f = floorY(world);
  const [lo, hi] = world.bounds;
  const occupied = o.occupied || (() => false);
  const out = [];
  for (const s of world.segs) {
    if (id !== undefined && id !== null && s.id !== id) continue;
    const w = s.w;
    for (const [has, face, wallX] of [[s.leftCorner, 1, w.x0], [s.rightCorner, -1, w.x1]]) {
      if (!has) continue;
      if (occupied(wallX, s.top, 0.5 * px)) continue;
      const startX = wallX - face * WALL * S;
      if (startX < lo || startX > hi) continue;
      if (coveredSide(world.wins, w, face, wallX, f, px)) continue;
      if (w.bottom - f > 1.5 * px) continue;
      const from = climbFrom(world, w, S);
      if (s.top - from - LIP * S - cornerX(w) < 0.5 * o.wallLen * GATE_UP * S) continue;
      const cost = Math.abs(o.x - startX) + 2 * (s.top - f);
      out.push({ seg: s, w, face, wallX, startX, from, cost });
    }
  }
  return out;
}

// The Chill report's ways: the tops whose landing range is not empty and that his own way up
// reaches from where he stands (from the floor: his standing jump, or his wall run when o, the
// climb's facts as for pickClimb, is given; from a top: every top), as [id, lo, hi] in whole
// points, at most 64.
export function chillWays(world, fromFloor, o = null) {
  const px = world.px || PX;
  const climbed = fromFloor && o ? new Set(climbs(world, o).map((c) => c.seg)) : new Set();
  const ways = [];
  for (const s of world.segs) {
    const [lo, hi] = landRange(s, px);
    if (hi < lo) continue;
    if (fromFloor && !jumpReaches(world, s, px) && !climbed.has(s)) continue;
    ways.push([s.id, Math.round(lo), Math.round(hi)]);
    if (ways.length >= 64) break;
  }
  return ways;
}

// A window in front of w covering the side he would run up: overlapping x between the wall and
// 0.6 PX out, below the top and above the floor.
function coveredSide(wins, w, face, wallX, floor, px) {
  if (!Array.isArray(wins)) return false;
  const a = Math.min(wallX, wallX - face * 0.6 * px);
  const b = Math.max(wallX, wallX - face * 0.6 * px);
  for (const f of wins) {
    if (!f || f === w || f.id === w.id) break;
    if (f.x1 > a && f.x0 < b && f.bottom < w.top && f.top > floor) return true;
  }
  return false;
}

// The room ahead in a facing: on a window, to his segment's end less 0.3 PX; on the floor, to
// the floor bound.
export function roomAhead(world, body, face) {
  const px = world.px || PX;
  const x = body.pos.x;
  const s = mySegment(world, body);
  if (s) return Math.max(0, (face > 0 ? s.b - x : x - s.a) - 0.3 * px);
  const [lo, hi] = world.bounds;
  return Math.max(0, face > 0 ? hi - x : x - lo);
}

// The landing clip of a tier: the first present of its slots. has(name): the clip exists;
// jumpPlaying: the jump is the clip playing (its own landing). Returns a clip name, "jump" for
// the jump's own landing, or null.
const SLOTS = { soft: ['land_soft', '@jump', 'land_recover'], squat: ['land_squat', 'land_recover'], hero: ['land_hero', 'power_land'], roll: ['land_roll', 'land_hero', 'power_land'] };
export function landClip(tier, has, jumpPlaying = false) {
  for (const n of SLOTS[tier] || []) {
    if (n === '@jump') { if (jumpPlaying) return 'jump'; } else if (has(n)) return n;
  }
  return null;
}

// Where he stops at a lip with his toes 2 pt short of the edge. side -1 the segment's left end,
// +1 its right; toeReach: his measured take-off toe reach.
export function lipStop(seg, side, toeReach, px = PX) {
  const edge = side < 0 ? seg.a : seg.b;
  const round = side < 0 ? seg.leftCorner : seg.rightCorner;
  const back = Math.max(toeReach + 2, 0.1 * px + 2) + (round ? cornerR(seg.w) : 0);
  return edge - side * back;
}
export const lipRange = (seg, px = PX) => [seg.a + 0.1 * px + 1, seg.b - 0.1 * px - 1];
export const nearerEnd = (seg, x) => (x - seg.a <= seg.b - x ? -1 : 1);

// How far out a jump down from a top goes: the hop's time in the air times a random 1.0 to
// 1.3 PX per second; off a round corner at least far enough to clear the round while still above
// the top. o: {x, side, h (height above the floor), r (a draw 0..1), round, toEdge}.
export function jumpDownX(world, { x, side, h, r, round = false, toEdge = 0 }) {
  const px = world.px || PX;
  const Te = hopTime(h);
  let out = span(r, FLY.outDown[0], FLY.outDown[1]) * px * Te;
  if (round) out = Math.max(out, ((toEdge + 15) / ((0.8 * 2 * FLY.hopDown) / G)) * Te);
  const [lo, hi] = world.bounds;
  return clamp(x + side * out, lo, hi);
}

// The run down a side: the window's own corners of his segment with 0.9 PX of screen beyond
// them; the nearer wins. Returns -1 (left), 1 (right) or 0 (none).
export function downSide(world, seg, x) {
  const px = world.px || PX;
  const w = seg.w;
  const left = seg.leftCorner && w.x0 >= 0.9 * px;
  const right = seg.rightCorner && world.scr.w - w.x1 >= 0.9 * px;
  if (left && right) return nearerEnd(seg, x);
  return left ? -1 : right ? 1 : 0;
}

// The dash: under 1.8 PX of room none; distance min(room, 3.5 to 6 PX), time d / 6.5 PX held
// to 0.42 .. 0.95 s, hop height 0.05 d held to 0.1 .. 0.28 PX. r: a draw 0..1.
export function dashPlan(room, r, px = PX) {
  if (!(room >= 1.8 * px)) return null;
  const d = Math.min(room, span(r, 3.5, 6) * px);
  return { d, T: clamp(d / (6.5 * px), 0.42, 0.95), hmax: clamp(0.05 * d, 0.1 * px, 0.28 * px) };
}
// The dash's side: the one asked, else the side of his stretch with more room.
export function dashSide(world, body, asked) {
  if (asked === 1 || asked === -1) return asked;
  return roomAhead(world, body, 1) >= roomAhead(world, body, -1) ? 1 : -1;
}

// A clock that fires once more than its gap passed since it last restarted; the first gap is
// fixed, the later ones drawn. The power clock (first 25 s, then 40..90 s) and the time up top
// before he may come down (first 30 s, then 25..45 s).
export function createClock(first, range, rnd) {
  const c = {
    gap: first,
    since: 0,
    due: (now) => now - c.since > c.gap,
    restart(now) { c.since = now; },
    redraw() { c.gap = span(rnd(), range[0], range[1]); },
  };
  return c;
}
export const powerClock = (rnd) => createClock(POWER_FIRST, POWER_GAP, rnd);
export const downClock = (rnd) => createClock(DOWN_FIRST, DOWN_AFTER, rnd);

// The way up from the floor: jump or wall run, alternating so the same way never comes twice
// running; a coin toss the first time; the only way when one exists. Returns {way, only} or null.
export function upWay(jumpOk, climbOk, last, coin) {
  if (jumpOk && climbOk) return { way: last === 'jump' ? 'climb' : last === 'climb' ? 'jump' : coin < 0.5 ? 'jump' : 'climb', only: false };
  if (jumpOk) return { way: 'jump', only: true };
  if (climbOk) return { way: 'climb', only: true };
  return null;
}

// One pass of window life as a decision. s: {where ("floor" | "top" | "air" | "bare": on a top
// with no segment under him), floorTime, floorWait (his drawn 1.5..4 s), away, up (upWay result
// or null), pointer {ago (s), dist (PX), overSeg, alongDist (PX)} or null, cat {ago, dist} or
// null, edgeDue,
// topTime, downAfter, moveDrawn, zip (pickZip result or null)}; r, r2, r3: draws 0..1.
// Returns {act, ...}: up, walkPointer, walkCat, edge, look, dash, idle, wait, down, move, zip,
// walkTop, zipLook, downEdge.
export function windowLifeChoice(s, r, r2, r3) {
  if (s.where === 'air') return { act: 'wait', t: 0.2 };
  if (s.where === 'bare') return { act: 'wait', t: 0.1 };
  if (s.where === 'floor') {
    if (s.up && s.floorTime > (s.away ? 1 : s.floorWait)) return { act: 'up', ...s.up };
    if (s.up) return { act: 'wait', t: Math.max(0.2, (s.away ? 1 : s.floorWait) - s.floorTime) };
    if (s.pointer && s.pointer.ago <= 3 && s.pointer.dist > 1.5 && r < 0.5) return { act: 'walkPointer', short: 0.8 };
    if (s.cat && s.cat.ago <= 3 && s.cat.dist > 2 && r < 0.4) return { act: 'walkCat', short: 1.2 };
    if (r < 0.35 && s.edgeDue) return { act: 'edge' };
    if (r < 0.7) return { act: 'look' };
    if (r < 0.85 && !s.away) return { act: 'dash' };
    return { act: 'idle', t: [1.5, 3.5] };
  }
  if (s.topTime > s.downAfter && r < 0.3) return { act: 'down', reason: 'down for a while after a long time up top' };
  if (s.moveDrawn) return { act: 'move' };
  if (r2 < 0.2) return s.zip ? { act: 'zip' } : { act: 'look' };
  if (r2 < 0.5) {
    if (s.pointer && s.pointer.overSeg && s.pointer.alongDist > 1) return { act: 'walkTop' };
    if (s.zip && r3 < 0.6) return { act: 'zipLook' };
    if (s.edgeDue && r3 < 0.5) return { act: 'downEdge', reason: 'down to run up the screen edge' };
    return { act: 'look' };
  }
  if (r2 < 0.8) return { act: 'look' };
  return { act: 'idle', t: [1.5, 3.5] };
}

// One pass of away life without window tops about. s: {onTop, edgeDue}; r, r2: draws.
export function awayChoice(s, r, r2) {
  if (r < 0.26) return s.edgeDue ? { act: 'edge' } : { act: 'look', edgeLater: 10 };
  if (r < 0.46) return { act: 'leap', sitAfter: 0.6 };
  if (r < 0.64 && s.onTop) return { act: 'sit' };
  if (r < 0.72) return { act: 'look' };
  if (r < 0.86) return r2 < 0.5 ? { act: 'trick' } : { act: 'dash' };
  if (r < 0.94) return { act: 'look' };
  return { act: 'idle', t: [0.8, 2] };
}

export const LOOKS = ['look_up', 'look_down', 'curious', 'notice'];
export const FLOOR_SIT = ['wave', 'look_up', 'curious', 'cheer'];
