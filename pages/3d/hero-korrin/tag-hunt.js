// Play Tag's hunt, its rules: where his power leap and his jumps land so that the player, who
// may set off any moment, keeps room to react; the gait clock of bursts and breathers; the legs
// and ways in that gait. Pure: the surfaces and Tavish's readings come in.
import { PX } from './travel-constants.js';

export const TAG = Object.freeze({
  LAND_OFF: 2.5, LEAP_MAX: 5, LEAP_GAP: 6, LEAP_T: 2.0, REACT: 1.5, RUNNER_H: 0.75,
  HUNT_NEAR: 0.3, HUNT_LEG: 220, WALK_END: 0.35, STAND_S: 0.12,
  BURST_S: 2, BURST_EVERY: 6, BURST_FROM: 1.5, BURST_TO: 4, BURST_GRACE: 3,
  PACE: Object.freeze({ run: 262, sprint: 331 }), SCALE: Object.freeze([0.8, 1.35]),
  BREATHER_AFTER: 10, BREATHER_WALK: 1.5,
});
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

// Tavish's pace from two looks on the same surface 0.1 to 0.6 s apart (pt/s), else null.
export function tavishPace(a, b) {
  if (!a || !b || a.surface !== b.surface) return null;
  const dt = b.t - a.t;
  return dt >= 0.1 && dt <= 0.6 ? (b.x - a.x) / dt : null;
}

// o: {korrinX, tavishX, pace (pt/s or null), seg (his surface when a top: {a, b}), bounds}.
// Returns the landing x or null.
export function huntLeapTo(o, px = PX) {
  const V = TAG.RUNNER_H * px;
  const pace = o.pace !== null && o.pace !== undefined && Math.abs(o.pace) >= 0.5 * V ? o.pace : null;
  // Where he will be, held to his surface (a top, or the floor's bounds).
  const [lo, hi] = o.seg ? [o.seg.a, o.seg.b] : o.bounds;
  const aim = clamp(o.tavishX + (pace || 0) * TAG.LEAP_T, lo, hi);
  const side = o.korrinX <= aim ? -1 : 1; // Korrin's side of the aim
  const gap = (s) => TAG.LAND_OFF * px + (pace === null ? V * (TAG.LEAP_T + TAG.REACT) : Math.sign(pace) === s ? Math.max(Math.abs(pace), V) * TAG.REACT : 0);
  const short = aim + side * gap(side);
  if (!o.seg) {
    let x = clamp(short, o.korrinX - TAG.LEAP_MAX * px, o.korrinX + TAG.LEAP_MAX * px);
    x = clamp(x, o.bounds[0], o.bounds[1]);
    return Math.abs(x - aim) < gap(side) - 0.25 * px ? null : x;
  }
  const inside = (x) => x >= o.seg.a + 0.45 * px && x <= o.seg.b - 0.45 * px;
  if (inside(short)) return short;
  const past = aim - side * gap(-side);
  return inside(past) ? past : null;
}

// The hunt's gait clock: bursts of sprinting and a breather every 10 s. start: the hunt's start.
export const huntGaitState = (start) => ({ start, countFrom: start, breathUntil: -Infinity, burstUntil: -Infinity, burstAt: -Infinity });

// The gait of the next leg. o: {now, sprint (he has a sprint clip), run (a run clip), away
// (Tavish runs away from him), dist (pt between them)}. Returns {gait, line} and moves st on.
export function huntGait(st, o, px = PX) {
  const t = o.now;
  if (t < st.breathUntil) return { gait: 'walk', line: null };
  if (t - st.countFrom >= TAG.BREATHER_AFTER) {
    st.breathUntil = t + TAG.BREATHER_WALK;
    st.countFrom = st.breathUntil;
    st.burstUntil = -Infinity;
    return { gait: 'walk', line: `the hunt: catching breath for ${TAG.BREATHER_WALK} s` };
  }
  const run = o.run ? 'run' : 'walk';
  if (t < st.burstUntil) {
    if (o.sprint && o.away) return { gait: 'sprint', line: null };
    st.burstUntil = -Infinity;
    return { gait: run, line: null };
  }
  const h = Math.abs(o.dist) / px;
  if (o.sprint && o.away && h >= TAG.BURST_FROM && h <= TAG.BURST_TO && t - st.burstAt >= TAG.BURST_EVERY && t - st.start >= TAG.BURST_GRACE) {
    st.burstAt = t;
    st.burstUntil = t + TAG.BURST_S;
    return { gait: 'sprint', line: null };
  }
  return { gait: run, line: null };
}

// A way in the hunt's gait: longer than a height and not walked (a breather, no run clip) it
// runs, its last 0.35 PX walked so stops and turns start from the walk, unless it runs through
// into the next leg. Returns {gait, walkFrom (null: one gait all the way)}.
export function huntWay(fromX, toX, gait, through = false, px = PX) {
  if (gait === 'walk' || Math.abs(toX - fromX) <= px) return { gait: 'walk', walkFrom: null };
  return { gait, walkFrom: through ? null : toX - Math.sign(toX - fromX) * TAG.WALK_END * px };
}

// A hunt leg on Tavish's surface: toward 0.8 x 0.3 PX short of him, at most 220 pt. A running
// leg cut short by that cap runs through (the next one follows at once). Returns {to, through,
// gait, walkFrom}.
export function huntLeg(korrinX, tavishX, gait, px = PX) {
  const d = tavishX - korrinX;
  const dir = Math.sign(d) || 1;
  const want = Math.max(0, dir * (tavishX - dir * 0.8 * TAG.HUNT_NEAR * px - korrinX));
  const to = korrinX + dir * Math.min(want, TAG.HUNT_LEG);
  const through = huntWay(korrinX, to, gait, true, px).gait !== 'walk' && want > TAG.HUNT_LEG;
  return { to, through, ...huntWay(korrinX, to, gait, through, px) };
}

// A landing in a round keeps 2.5 PX from Tavish: the wanted x (held to range) when it does, else
// the spot that far short of him on Korrin's side, else the one past him, inside range; else null.
export function tagLanding(want, tavishX, range, korrinX, px = PX) {
  const off = TAG.LAND_OFF * px;
  const x = clamp(want, range[0], range[1]);
  if (Math.abs(x - tavishX) >= off) return x;
  const side = korrinX <= tavishX ? -1 : 1;
  for (const v of [tavishX + side * off, tavishX - side * off]) if (v >= range[0] && v <= range[1]) return v;
  return null;
}

// The end of his top a jump down in a round goes from: the side Tavish is on, else the nearer.
export const huntDropSide = (seg, korrinX, tavishX) => (tavishX !== korrinX ? Math.sign(tavishX - korrinX) : korrinX - seg.a <= seg.b - korrinX ? -1 : 1);

// A jump down in a round off the end on side (edge: that end's x) whose plain landing is reach.
// With Tavish on the floor the landing keeps 2.5 PX + 0.75 PX x (the fall's time + 1.5 s) from
// him: it goes no farther than the spot that far short of him, and when that spot is not past
// the lip he waits at the edge. Off a round corner the jump must clear the round: least is the
// nearest landing that does, and a spot short of it is waited out too. o: {side, edge, least
// (optional), reach, fall (s), tavishX, tavishOnFloor}. Returns {x} or {wait: true}.
export function huntDropTo(o, px = PX) {
  if (!o.tavishOnFloor) return { x: o.reach };
  const short = o.tavishX - o.side * (TAG.LAND_OFF * px + TAG.RUNNER_H * px * (o.fall + TAG.REACT));
  if (o.side * (short - o.edge) <= 0) return { wait: true };
  if (Number.isFinite(o.least) && o.side * (short - o.least) < 0) return { wait: true };
  return { x: o.side > 0 ? Math.min(o.reach, short) : Math.max(o.reach, short) };
}

// A run or sprint in a round plays at the time scale that brings it to its pace, held to 0.8-1.35.
export const tagTimeScale = (gait, measured) => (TAG.PACE[gait] && measured > 0 ? clamp(TAG.PACE[gait] / measured, TAG.SCALE[0], TAG.SCALE[1]) : 1);
