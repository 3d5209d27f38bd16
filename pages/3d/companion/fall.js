// A fall under gravity, stepped per frame: where the body goes and what it lands on. Pure.
//   st: {x, y, vx, vy} in stage points and pt/s; segs: top segments; opts: {g (pt/s^2), px,
//   w (screen width), bounds ([lo, hi] on the floor), floor (its height)}.
// Returns null while in the air, else {on: 'floor'} or {on: 'win', seg}, with st at the landing
// and st.impact the downward speed at touchdown.
export function fallStep(st, dt, segs, { g, px, w, bounds, floor }) {
  const y0 = st.y;
  st.vy -= g * dt;
  st.y += st.vy * dt;
  st.x = Math.min(w - 0.4 * px, Math.max(0.4 * px, st.x + st.vx * dt));
  st.vx *= Math.pow(0.4, dt);
  let best = null;
  for (const s of segs) {
    if (s.top > y0 || s.top < st.y) continue;
    if (st.x <= s.a + 0.2 * px || st.x >= s.b - 0.2 * px) continue;
    if (!best || s.top > best.top) best = s;
  }
  if (best) {
    st.impact = -st.vy;
    st.y = best.top;
    return { on: 'win', seg: best };
  }
  if (st.y <= floor) {
    st.impact = -st.vy;
    st.y = floor;
    st.x = Math.min(bounds[1], Math.max(bounds[0], st.x));
    return { on: 'floor' };
  }
  return null;
}

// How long until the fall lands, stepped the same way at 1/30 s, up to 10 s ahead.
export function predictLanding(st, segs, opts) {
  const s = { x: st.x, y: st.y, vx: st.vx, vy: st.vy };
  for (let t = 1 / 30; t <= 10; t += 1 / 30) if (fallStep(s, 1 / 30, segs, opts)) return { t, ...s };
  return { t: 10, ...s };
}

// The landing tier for an impact speed (pt/s, downward).
export const LAND = Object.freeze({ soft: 350, hard: 650, roll: 1.3 });
export function landTier(v, room, vx, px) {
  if (v < LAND.soft) return 'soft';
  if (v < LAND.hard) return 'squat';
  return room >= LAND.roll * px && Math.abs(vx) >= 0.5 * px ? 'roll' : 'hero';
}
