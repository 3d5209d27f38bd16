// His look on a screen edge, where he may be upside down: the turn is worked out in world space
// (the model's up and side mean nothing there). What he looks at, how far the head turns toward
// it, and the share the neck takes. Pure: directions are [x, y, z] unit vectors.
import { LOOK } from '../companion/look.js';

export const EDGE_LOOK = Object.freeze({ cap: 0.6, seen: 2, click: 1.2 });

// The target on the edge: the pointer within LOOK.near of his head and seen within 2 s, else
// the point of a click on him while it is kept. ptr {x, y, t}; click {x, y, until}; head [x, y].
export function edgeLookTarget({ t, head, ptr, click, px }) {
  if (ptr && t - ptr.t <= EDGE_LOOK.seen && Math.hypot(ptr.x - head[0], ptr.y - head[1]) <= LOOK.near * px) return { x: ptr.x, y: ptr.y, kind: 'pointer' };
  if (click && t < click.until) return { x: click.x, y: click.y, kind: 'click' };
  return null;
}

const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];

// The turn from the head's forward toward the target's direction: about their common normal,
// by the angle between them held to 0.6 rad, times the layer's weight; the neck takes 0.4 of it
// and the head the rest. Null when there is nothing to turn (no weight, or already aligned).
export function edgeTurn(fwd, dir, weight) {
  const n = cross(fwd, dir);
  const len = Math.hypot(n[0], n[1], n[2]);
  const between = Math.atan2(len, dot(fwd, dir));
  const angle = Math.min(between, EDGE_LOOK.cap) * weight;
  if (!(len > 1e-9) || !(angle > 1e-4)) return null;
  const axis = [n[0] / len, n[1] / len, n[2] / len];
  return { axis, angle, neck: angle * LOOK.neckShare, head: angle * (1 - LOOK.neckShare) };
}
