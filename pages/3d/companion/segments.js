// Top segments: the visible, reachable stretches of other windows' top edges, cut from the
// window list (front to back) by the windows in front. Every companion reads window tops only
// through these. Pure: the list, the screen record and the page's rule in, segments out.

// Per-page limits in stage points. size: the page's PX (or CAT_PX).
export const SEGMENT_RULES = Object.freeze({
  hero: (px) => ({ high: 1.05 * px, low: 1.3 * px, coverBottom: 1.05 * px, coverTop: 4, cutPast: 0.25 * px, shortest: 1.3 * px }),
  cat: (px) => ({ high: 1.05 * px, low: 1.3 * px, coverBottom: 1.05 * px, coverTop: 4, cutPast: 0.3 * px, shortest: 2.6 * px }),
  bird: () => ({ high: 130, low: 150, coverBottom: 115, coverTop: 4, cutPast: 33, shortest: 200 }),
});

const finite = Number.isFinite;
const okWindow = (w) => w && finite(w.x0) && finite(w.x1) && finite(w.top) && finite(w.bottom) && w.x1 > w.x0;

// Cuts [lo, hi] out of every stretch.
function cut(stretches, lo, hi) {
  const out = [];
  for (const [a, b] of stretches) {
    if (hi <= a || lo >= b) { out.push([a, b]); continue; }
    if (lo > a) out.push([a, lo]);
    if (hi < b) out.push([hi, b]);
  }
  return out;
}

// wins: StageWindow list, front to back; scr: the screen record; rule: a SEGMENT_RULES entry
// applied to the page's size. corners: add leftCorner / rightCorner (Korrin's page).
export function topSegments(wins, scr, rule, { corners = false } = {}) {
  const segs = [];
  if (!Array.isArray(wins)) return segs;
  const tooHigh = scr.h - scr.menu - rule.high;
  const tooLow = scr.floor + rule.low;
  for (let i = 0; i < wins.length; i++) {
    const w = wins[i];
    if (!okWindow(w)) continue;
    const top = w.top;
    if (top > tooHigh || top < tooLow) continue;
    let stretches = [[Math.max(w.x0, 0), Math.min(w.x1, scr.w)]];
    for (let j = 0; j < i && stretches.length; j++) {
      const f = wins[j];
      if (!okWindow(f)) continue;
      if (f.bottom < top + rule.coverBottom && f.top > top - rule.coverTop) stretches = cut(stretches, f.x0 - rule.cutPast, f.x1 + rule.cutPast);
    }
    for (const [a, b] of stretches) {
      if (b - a < rule.shortest) continue;
      const seg = { id: w.id, a, b, top, w };
      if (corners) {
        seg.leftCorner = Math.abs(a - w.x0) < 0.5 && w.x0 >= 0;
        seg.rightCorner = Math.abs(b - w.x1) < 0.5 && w.x1 <= scr.w;
      }
      segs.push(seg);
    }
  }
  return segs;
}

// The segment of window id under feet at x (inside by at least inset), or null.
export function segmentUnder(segs, id, x, inset = 0) {
  for (const s of segs) if (s.id === id && x >= s.a + inset && x <= s.b - inset) return s;
  return null;
}

// Where a body may stand on the floor line: the usable screen range less half a body.
export function floorBounds(scr, px) {
  const lo = (finite(scr.left) ? scr.left : 0) + 0.5 * px;
  const hi = (finite(scr.right) ? scr.right : scr.w) - 0.5 * px;
  return hi >= lo ? [lo, hi] : [(lo + hi) / 2, (lo + hi) / 2];
}

export const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
