// The chaser's way to the runner, as rules: the surface she is on (read from her body box), her
// foot when she has none for a while (the bird on her branch), his next move in a pass of the
// stalk, and the counts that make him give up. Pure; the page runs the moves.
import { clamp } from '../companion/segments.js';

export const STALK = Object.freeze({
  TOL: 0.5, // surface tolerance, in heights
  FOOT_AFTER_S: 1.5, // seconds without a surface before her foot counts
  NEAR_WIN: 3, NEAR_FLOOR: 1.5, // arrived: within this on a top, on the floor (heights)
  SHORT: 0.8, // a walk stops this much of the near distance short of her
  LIP: 0.1, // a walk on a top keeps this far off its ends (heights)
  GAIN: 2, // a walk that gains fewer points than this did not get him closer
  WALK_FAILS: 3, UP_TRIES: 2, ROUTES: 20, // more than this many: he gives up
});

const middle = (box) => (box[0] + box[1]) / 2;

// Her surface from her box [left, right, bottom, top]: the highest top whose height is within
// 0.5 PX of the box bottom and whose stretch, widened by 0.5 PX, holds the box middle; else the
// floor when the bottom is within 0.5 PX of it; else null (in flight, or on a branch).
export function surfaceOf(box, segs, floor, px = 120) {
  if (!box) return null;
  const mid = middle(box);
  const tol = STALK.TOL * px;
  let best = null;
  for (const s of segs) if (Math.abs(s.top - box[2]) <= tol && mid >= s.a - tol && mid <= s.b + tol && (!best || s.top > best.top)) best = s;
  if (best) return { kind: 'win', id: best.id, seg: best, x: mid };
  if (Math.abs(box[2] - floor) <= tol) return { kind: 'floor', x: mid };
  return null;
}

// The top nearest the box sideways (0 when its stretch is under the box middle); of two as near,
// the one nearer the box bottom in height.
export function nearestTop(box, segs) {
  const mid = middle(box);
  let best = null;
  for (const s of segs) {
    const d = mid < s.a ? s.a - mid : mid > s.b ? mid - s.b : 0;
    const h = Math.abs(s.top - box[2]);
    if (!best || d < best.d || (d === best.d && h < best.h)) best = { s, d, h };
  }
  return best && best.s;
}

// Her surface pass by pass: her own while she has one; after 1.5 s without, her foot: the top
// nearest her sideways, or the floor once he found no way up to that top. Foot surfaces carry
// foot: true and her x held onto them. t in seconds; world {segs, floor, bounds}.
export function createFootWatch(px = 120) {
  let since = null;
  const noWay = new Set();
  return {
    see(surface, box, t, { segs, floor, bounds }) {
      if (surface) { since = null; return { ...surface, foot: false }; }
      if (!box) return null;
      if (since === null) since = t;
      if (t - since < STALK.FOOT_AFTER_S) return null;
      const mid = middle(box);
      const top = nearestTop(box, segs);
      if (top && !noWay.has(top.id)) return { kind: 'win', id: top.id, seg: top, x: clamp(mid, top.a, top.b), foot: true };
      return { kind: 'floor', x: clamp(mid, bounds[0], bounds[1]), foot: true };
    },
    // No jump or wall run of his reaches this top: he meets her from the floor instead.
    noWayUp(id) { noWay.add(id); },
  };
}

// One pass's move. f: {her (a surface, foot flag included, or null), where ("floor", "top" with
// a segment under him, else anything), mine (his top's segment {id, a, b} on a top), x (his x),
// zip (a jump across to her top exists), jump, climb (his ways up to her top from the floor),
// coin (0..1)}. Returns {act} with act wait {t}, arrive, walk {to}, zip, down, jump, climb,
// fromFloor (her foot is out of his reach: the floor is her foot now), drop {why} or route.
export function stalkMove(f, px = 120) {
  const her = f.her;
  if (!her) return { act: 'wait', t: 0.5 };
  const onTop = f.where === 'top' && !!f.mine;
  const same = her.kind === 'floor' ? f.where === 'floor' : onTop && her.id === f.mine.id;
  if (same) {
    const near = (onTop ? STALK.NEAR_WIN : STALK.NEAR_FLOOR) * px;
    const d = her.x - f.x;
    if (Math.abs(d) <= near) return { act: 'arrive' };
    const to = her.x - Math.sign(d) * STALK.SHORT * near;
    return { act: 'walk', to: onTop ? clamp(to, f.mine.a + STALK.LIP * px, f.mine.b - STALK.LIP * px) : to };
  }
  if (onTop) return her.kind === 'win' && f.zip ? { act: 'zip' } : { act: 'down' };
  if (f.where === 'floor' && her.kind === 'win') {
    if (f.jump && f.climb) return { act: f.coin < 0.5 ? 'jump' : 'climb' };
    if (f.jump || f.climb) return { act: f.jump ? 'jump' : 'climb' };
    return her.foot ? { act: 'fromFloor' } : { act: 'drop', why: 'no way up to her' };
  }
  return { act: 'route' };
}

// The stalk's give-up counts. Each returns '' to go on, or the drop's reason; a walk at her foot
// that cannot gain is his arrival ('arrive').
export function createStalkCounts() {
  let fails = 0;
  let tries = 0;
  let routes = 0;
  return {
    walked(gain, foot) {
      if (gain >= STALK.GAIN) return '';
      if (foot) return 'arrive';
      fails += 1;
      return fails > STALK.WALK_FAILS ? 'cannot get any closer' : '';
    },
    wentUp(onHerTop) {
      tries += 1;
      return !onHerTop && tries > STALK.UP_TRIES ? 'did not get up' : '';
    },
    waited() {
      routes += 1;
      return routes > STALK.ROUTES ? 'no route' : '';
    },
  };
}
