// Korrin's flights in closed form: solved once at take-off, then only evaluated per frame. The
// planned path is the pelvis's; near the end it hands over to the clip's own pelvis so the feet
// land exactly on the target. Also the corner jump at the top of a wall run, the wall run's end
// phase, the dash's hop, the hop off a ledge, the settle after a cut dash and the drag pendulum.
// Pure.
import { G, PX, FLY, CORNER, XOUT, HIPWALL, PUSH } from './travel-constants.js';

const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
export const smoothstep = (x) => { const u = clamp(x, 0, 1); return u * u * (3 - 2 * u); };

// The upward speed V that peaks at apex after a push from vs over tau.
export function speedForApex(apex, qy0, vs, tau = FLY.tau, g = G) {
  const a = tau / 3;
  const c = apex - qy0 - vs * a;
  return g * (a + Math.sqrt(a * a + 2 * Math.max(0, c) / g));
}

// Height after t: a push ramping vs to V over tau, then free flight.
export function pushHeight(t, qy0, vs, V, tau = FLY.tau, g = G) {
  const r = Math.max(0, 1 - t / tau);
  return qy0 + V * t - (g * t * t) / 2 + (vs - V) * (tau / 3) * (1 - r * r * r);
}

// The flight. o: {from {x, y} (pelvis), vs (its measured vertical speed), to {x, y} (the landing
// pelvis), apex (wanted apex height) or V (a given upward speed), T (optional flight time), tau,
// g, xout (ease out from a wall with XOUT instead of the push ramp)}.
// Returns {T, V, vx, at(t) -> {x, y}, speed(t) -> {vx, vy}, end: {vx, vy}}.
export function planFlight(o) {
  const g = o.g || G;
  const tau = o.tau === undefined ? FLY.tau : o.tau;
  const vs = clamp(Number.isFinite(o.vs) ? o.vs : 0, -FLY.vsMax, FLY.vsMax);
  const { x: qx0, y: qy0 } = o.from;
  const { x: qx1, y: qy1 } = o.to;
  const V = Number.isFinite(o.V) ? o.V : speedForApex(o.apex, qy0, vs, tau, g);
  let T = o.T;
  if (!(T > 0)) {
    const disc = V * V - 2 * g * (qy1 - qy0 - ((vs - V) * tau) / 3);
    T = Math.max(tau + 0.08, (V + Math.sqrt(Math.max(0, disc))) / g);
  }
  // What the free path misses at T is spread linearly, so it lands exactly.
  const miss = qy1 - pushHeight(T, qy0, vs, V, tau, g);
  const dx = qx1 - qx0;
  const vx = dx / (T - tau / 2);
  const xAt = (t) => {
    if (o.xout) return qx0 + dx * (1 - Math.pow(1 - clamp(t / T, 0, 1), XOUT));
    if (t < tau) return qx0 + (vx * t * t) / (2 * tau);
    return qx0 + vx * (t - tau / 2);
  };
  const at = (t) => {
    const s = clamp(t, 0, T);
    return { x: xAt(s), y: pushHeight(s, qy0, vs, V, tau, g) + (miss * s) / T };
  };
  const speed = (t) => {
    const s = clamp(t, 0, T);
    const r = Math.max(0, 1 - s / tau);
    const vy = V - g * s + (vs - V) * r * r + miss / T;
    let sx;
    if (o.xout) sx = (dx * XOUT * Math.pow(1 - s / T, XOUT - 1)) / T;
    else sx = s < tau ? (vx * s) / tau : vx;
    return { vx: sx, vy };
  };
  return { T, V, vx, vs, tau, at, speed, end: speed(T) };
}

// The share of the flight the plan still carries: 1 until the last FLY.hand share, then eased
// to 0, when the clip's own pelvis has taken over.
export const planWeight = (u, hand = FLY.hand) => 1 - smoothstep((u - (1 - hand)) / hand);

// Where the holder (the feet) goes at t so his pelvis is on the path: pel is the clip's pelvis
// over the holder now, end the pelvis over the soles at touchdown. At T the holder stands on
// to - end, the target, whatever the clip's pelvis is then.
export function holderAt(plan, t, pel, end, weight = planWeight) {
  const p = plan.at(t);
  const w = weight(clamp(t / plan.T, 0, 1));
  return { x: p.x - (w * pel.x + (1 - w) * end.x), y: p.y - (w * pel.y + (1 - w) * end.y) };
}

// The jump clip's time scale so it reaches its touchdown exactly when the flight ends.
export const clipScale = (from, to, T) => Math.max(0.05, (to - from) / T);

// A whole-body roll from a0 to a1 (radians, one way round as given), smoothly over [u0, u1].
export const rollAt = (u, a0, a1, u0 = 0, u1 = 1) => a0 + (a1 - a0) * smoothstep((u - u0) / Math.max(1e-6, u1 - u0));

// The corner jump: from the run's last pelvis q0, still rising at vs, a push over CORNER.push to
// V, free flight to an apex CORNER.clear above the landing pelvis, which stands CORNER.pel over
// the top at nx. o: {q0 {x, y}, vs, nx, top, px}.
export function cornerJump({ q0, vs, nx, top, px = PX, g = G }) {
  const tau = CORNER.push;
  const land = top + CORNER.pel * px;
  const apex = land + CORNER.clear * px;
  const V = speedForApex(apex, q0.y, vs, tau, g);
  const TF = V / g + Math.sqrt((2 * CORNER.clear * px) / g);
  const plan = planFlight({ from: q0, vs, to: { x: nx, y: land }, V, T: TF, tau, g });
  const at = (t) => {
    const u = clamp(t / TF, 0, 1);
    const e = u * u * (2 - u);
    return { x: q0.x + (nx - q0.x) * e, y: plan.at(t).y };
  };
  return { T: TF, V, vs, at, speed: plan.speed, end: plan.end, weight: (u) => 1 - smoothstep((u - 0.45) / 0.55) };
}

// The wall run's end phase: the side D is covered in T while the clip plays exactly adv, ending
// on a multiple of step (half the clip when the second vault exists), the body and clip speeds
// changed by the same factor. o: {D, up (SPEED.up), p0 (clip phase now), len (clip length),
// half (korrin_up_land_b exists)}.
export function wallRunPhase({ D, up, p0 = 0, len, half }) {
  const step = half ? len / 2 : len;
  const need = D / up;
  const nA = Math.max(Math.floor(p0 / step) + 1, Math.floor((p0 + need) / step));
  let best = null;
  for (const n of [nA, nA + 1]) {
    const adv = n * step - p0;
    if (!(adv > 0)) continue;
    const miss = Math.abs(Math.log(need / adv));
    if (!best || miss < best.miss) best = { n, adv, miss };
  }
  const r = need / best.adv;
  const k = Math.sqrt(r);
  return { n: best.n, step, adv: best.adv, need, k, ts: 1 / k, T: D / (k * up), cycles: best.adv / len };
}

// The wall run's side: how long it is from his start height to where the corner jump begins.
export const wallSide = ({ top, from, lipPt, cornerX }) => Math.max(1, top - (lipPt + cornerX) - from);

// Time in the air of a hop off a ledge h above where it lands, at the hop's upward speed.
export const hopTime = (h, up = FLY.hopDown, g = G) => (up + Math.sqrt(up * up + 2 * g * Math.max(0, h))) / g;

// The dash's path: x linear, a hop of hmax over T; his feet never touch ground, nothing slides.
export function dashPath({ x0, d, dir, ground, T, hmax }) {
  return (t) => {
    const u = clamp(t / T, 0, 1);
    return { x: x0 + dir * d * u, y: ground + hmax * Math.sin(Math.PI * u) };
  };
}

// The settle after a cut dash: sinking over the drop / 1.2 PX, held to 0.12 .. 0.3 s.
export const settleTime = (drop, px = PX) => clamp(drop / (1.2 * px), 0.12, 0.3);

// The drag pendulum, one step: st {a, w}; L the pendulum length, acc the hand's sideways
// acceleration. The angle never passes +-0.26 rad; at the limit the swing stops.
export const DRAG = Object.freeze({ damp: 4, wMax: 6, aMax: 0.26, minL: 0.3, release: 6, ease: 0.7 });
export function dragStep(st, dt, L, acc, g = G) {
  st.w += (-(g / L) * Math.sin(st.a) - DRAG.damp * st.w - (acc / L) * Math.cos(st.a)) * dt;
  st.w = clamp(st.w, -DRAG.wMax, DRAG.wMax);
  st.a += st.w * dt;
  if (Math.abs(st.a) >= DRAG.aMax) {
    st.a = Math.sign(st.a) * DRAG.aMax;
    st.w = 0;
  }
  return st;
}
export const dragLength = (grabDist, px = PX) => Math.max(DRAG.minL * px, grabDist);

// The hand's sideways speed kept as an eased 0.7 / 0.3 average of its recent moves; a release
// throws with it held to +-6 PX per second.
export const easeHand = (v, sample) => DRAG.ease * v + (1 - DRAG.ease) * sample;
export const throwSpeed = (v, px = PX) => clamp(v, -DRAG.release * px, DRAG.release * px);


// Grabbed rolled (upside down on a screen edge, head first down a side), he rights himself over
// RIGHT_S keeping the grabbed point on the same spot of his body: the grab point is kept in his
// own frame (rolled with the holder) and the holder placed round the hand at the roll of the
// moment. The roll he had eases to upright the short way round.
export const RIGHT_S = 0.25;
const turnBy = (x, y, a) => ({ x: x * Math.cos(a) - y * Math.sin(a), y: x * Math.sin(a) + y * Math.cos(a) });
export const grabLocal = (grab, holder, roll) => turnBy(grab.x - holder.x, grab.y - holder.y, -roll);
export const holderUnder = (hand, local, roll) => { const o = turnBy(local.x, local.y, roll); return { x: hand.x - o.x, y: hand.y - o.y }; };
export const rightingRoll = (roll0, t) => Math.atan2(Math.sin(roll0), Math.cos(roll0)) * (1 - smoothstep(t / RIGHT_S));

// The landing x of a push-off from the bottom of a wall at wallX, out (+1 to the right): the
// hip's distance from the wall (HIPWALL at model scale s) and 0.45 PX on.
export const pushOffX = (wallX, out, s) => wallX + out * (HIPWALL * s + PUSH.out * PX);

// The sole guard of a flight: how far to move the holder this frame so no sole or toe (soles:
// [x, y] points) is inside a window's body below its side's top (wall {x, out, top}: the side's
// x, out +1 when the outside is to the right), past a screen edge (minX, maxX) or above a
// ceiling (ceil). A sole in the window goes out the shorter way, up over the top or out past
// the side, so the push grows smoothly as it goes deeper. The largest push each way on each
// axis. Returns [dx, dy].
export function soleGuard(soles, { wall = null, minX = -Infinity, maxX = Infinity, ceil = Infinity } = {}) {
  let right = 0, left = 0, up = 0, down = 0;
  for (const [x, y] of soles) {
    const deep = wall ? wall.out * (wall.x - x) : 0;
    const under = wall ? wall.top - y : 0;
    if (deep > 0 && under > 0) {
      if (under < deep) up = Math.max(up, under);
      else if (wall.out > 0) right = Math.max(right, deep);
      else left = Math.min(left, -deep);
    }
    if (x < minX) right = Math.max(right, minX - x);
    if (x > maxX) left = Math.min(left, maxX - x);
    if (y > ceil) down = Math.min(down, ceil - y);
  }
  return [right + left, up + down];
}
