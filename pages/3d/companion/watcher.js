// The window watcher's decisions: what a new window list means for a body standing on a
// window top. Pure: the page applies the decision (a ride, a fall, a notice).
import { segmentUnder } from './segments.js';

export const PLANK_ID = 900000001;

// body: {started, mode, support, pos, seated, face}; list: the new StageWindow list; segs: its
// top segments for this page; opts: {px, hop (stand-up hop clear of a closing window), hopUp}.
// Decisions:
//   {act: 'none'}                         nothing to do
//   {act: 'wall'}                         the wall rules of the travel code apply
//   {act: 'skip'}                         read this list again once the watcher can act
//   {act: 'fall', why, vx, vy}            fall from here
//   {act: 'ride', dx, dy, x, noticed}     follow the window (x: the feet's new x)
export function watchDecision(body, list, segs, { px, hop = false, hopUp = 230 }) {
  if (!body.started) return { act: 'none' };
  if (body.mode === 'wall') return { act: 'wall' };
  const sup = body.support;
  if (!sup || sup.kind !== 'win' || body.mode === 'fall' || body.mode === 'drag') return { act: 'skip' };
  const win = Array.isArray(list) ? list.find((w) => w && w.id === sup.id) : null;
  if (!win) {
    if (body.seated || !hop) return { act: 'fall', why: 'the window closed', vx: 0, vy: 0 };
    return { act: 'fall', why: 'hopped clear as his window went', vx: body.face * 0.8 * px, vy: 0.6 * hopUp };
  }
  if (sup.id === PLANK_ID) {
    // The plank grows and shrinks at its ends and never slides: only its top is followed.
    const own = segs.filter((s) => s.id === PLANK_ID);
    if (!own.length) return { act: 'fall', why: 'nothing left under his feet', vx: 0, vy: 0 };
    const dy = win.top - sup.top;
    let x = body.pos.x;
    if (!own.some((s) => x >= s.a && x <= s.b)) {
      const s = own.reduce((best, c) => (dist(c, x) < dist(best, x) ? c : best));
      x = Math.min(s.b - 0.3 * px, Math.max(s.a + 0.3 * px, x));
    }
    return { act: 'ride', dx: 0, dy, x, x0: sup.x0, top: win.top, noticed: false };
  }
  const dx = win.x0 - sup.x0;
  const dy = win.top - sup.top;
  if (Math.abs(dx) > 2.5 * px || Math.abs(dy) > 1.5 * px) return { act: 'fall', why: 'the window jumped away', vx: 0, vy: 0 };
  const x = body.pos.x + dx;
  if (!segmentUnder(segs, sup.id, x)) return { act: 'fall', why: 'nothing left under his feet', vx: 0, vy: 0, dx, dy };
  return { act: 'ride', dx, dy, x, x0: win.x0, top: win.top, noticed: Math.abs(dx) + Math.abs(dy) > 0.1 * px };
}

const dist = (s, x) => (x < s.a ? s.a - x : x > s.b ? x - s.b : 0);

// Windows that opened or moved since the last list, other than the one under the body: each
// gives a look point (heroes' look layer).
export function windowEvents(prev, next, underId, x, menuLine) {
  if (!Array.isArray(prev) || !Array.isArray(next)) return [];
  const out = [];
  for (const w of next) {
    if (!w || w.id === underId || !Number.isFinite(w.x0) || !Number.isFinite(w.top)) continue;
    const old = prev.find((p) => p && p.id === w.id);
    if (old && Math.abs(w.x0 - old.x0) + Math.abs(w.top - old.top) <= 12) continue;
    const lo = w.x0 + 30, hi = w.x1 - 30;
    const px = hi >= lo ? Math.min(hi, Math.max(lo, x)) : (w.x0 + w.x1) / 2;
    out.push({ x: px, y: Math.min(w.top - 14, menuLine) });
  }
  return out;
}
