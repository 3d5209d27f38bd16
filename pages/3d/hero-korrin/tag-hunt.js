// Play Tag's hunt leap: where his power leap lands so that the player, who may set off any
// moment, keeps room to react. Pure: the surfaces and Tavish's readings come in.
import { PX } from './travel-constants.js';

export const TAG = Object.freeze({ LAND_OFF: 2.5, LEAP_MAX: 5, LEAP_GAP: 6, LEAP_T: 2.0, REACT: 1.5, RUNNER_H: 0.75 });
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
  let aim = o.tavishX + (pace || 0) * TAG.LEAP_T;
  if (o.seg) aim = clamp(aim, o.seg.a, o.seg.b);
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
