// Korrin's Chill and home seat: where the seat lies on its top and which of his own ways he
// takes toward it from where he stands. He never walks along a top to it: from the floor he
// jumps or runs up the wall, from another top he leaps, on the seat's own top he hops. Pure:
// the plan, the tops and his place come in; the moves are his travel's.
import { PX } from './travel-constants.js';
import { landRange } from './travel-pickers.js';

export const CHILL_STICKY = 40; // pt: on the seat's window within this of the seat, he stays
export const HOP_REASON = 'a hop to the seat to chill';

export const seatLines = {
  covered: (id) => `chill: his seat on window ${id} is covered by another window; he waits`,
  noWay: (id) => `chill: no jump or wall run of his reaches window ${id} from here; he waits on the floor`,
};

// The seat a plan names: its segment (the plan window's stretch holding the plan's x) and the
// x held in its landing range; seg null when that stretch is gone or covered.
export function seatOf(plan, segs, px = PX) {
  const seg = (segs || []).find((s) => s && s.id === plan.win && plan.x >= s.a && plan.x <= s.b) || null;
  if (!seg) return { seg: null, x: plan.x };
  const [lo, hi] = landRange(seg, px);
  return { seg, x: lo <= hi ? Math.min(hi, Math.max(lo, plan.x)) : (seg.a + seg.b) / 2 };
}

// The key a refused seat is remembered by.
export const seatKey = (plan) => `${plan.win} ${plan.x}`;

// One pass of the seat, for a plan that is on and names a window. s: {plan, segs, onWin (the
// window he stands on, or null on the floor), x, refused (a hop to this seat did not happen
// before), px}. Returns {do, seg, x, line}: do 'stay' (hold the seat where he stands),
// 'covered' (say line once and wait), 'up' (from the floor: the jump or else the wall run),
// 'leap' (from another top) or 'hop' (along the seat's own top), with the seat's seg and x.
export function seatStep(s) {
  const px = s.px || PX;
  const { plan } = s;
  const seat = seatOf(plan, s.segs, px);
  if (s.onWin === plan.win && (s.refused || Math.abs(s.x - seat.x) <= CHILL_STICKY)) return { do: 'stay', ...seat };
  if (!seat.seg) return { do: 'covered', ...seat, line: seatLines.covered(plan.win) };
  if (s.onWin === plan.win) return { do: 'hop', ...seat };
  return { do: s.onWin === null ? 'up' : 'leap', ...seat };
}
