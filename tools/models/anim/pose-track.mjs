// Key poses and their interpolation. A pose is a nested plain object of numbers and number
// arrays; keys are merged over a base pose so every key has every leaf.

export function deepMerge(base, over) {
  if (over === undefined) return clone(base);
  if (typeof over !== 'object' || over === null || Array.isArray(over)) return clone(over);
  const out = {};
  for (const k of new Set([...Object.keys(base || {}), ...Object.keys(over)])) {
    out[k] = base && k in base && typeof base[k] === 'object' && !Array.isArray(base[k]) && k in over
      ? deepMerge(base[k], over[k])
      : clone(k in over ? over[k] : base[k]);
  }
  return out;
}

export function clone(v) {
  if (Array.isArray(v)) return v.slice();
  if (v && typeof v === 'object') return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, clone(x)]));
  return v;
}

// Weighted sum of poses with the same shape.
export function combine(poses, weights) {
  const first = poses.find((p, i) => weights[i] !== 0) ?? poses[0];
  if (typeof first === 'number') return poses.reduce((s, p, i) => s + (weights[i] ? p * weights[i] : 0), 0);
  if (Array.isArray(first)) return first.map((_, j) => combine(poses.map((p) => p[j]), weights));
  const out = {};
  for (const k of Object.keys(first)) out[k] = combine(poses.map((p) => (p[k] === undefined ? first[k] : p[k])), weights);
  return out;
}

export const smooth = (u) => u * u * (3 - 2 * u);
export const clamp01 = (u) => Math.min(1, Math.max(0, u));

// keys: [[time, pose], ...] in time order. interp "ease" stops at each key, "spline" passes
// through (Catmull-Rom). A looping track wraps from its last key to its first at `duration`.
export function poseTrack(base, keys, { loop = false, duration, interp = 'spline' } = {}) {
  const ks = keys.map(([t, p]) => [t, deepMerge(base, p)]);
  const T = duration ?? ks[ks.length - 1][0];
  const at = (i) => {
    const n = ks.length;
    if (loop) {
      const w = ((i % n) + n) % n;
      return [ks[w][0] + Math.floor(i / n) * T, ks[w][1]];
    }
    return ks[Math.min(n - 1, Math.max(0, i))];
  };
  return (t) => {
    let tt = loop ? ((t % T) + T) % T : Math.min(Math.max(t, ks[0][0]), ks[ks.length - 1][0]);
    let i = 0;
    while (i < ks.length - 1 && ks[i + 1][0] <= tt) i++;
    if (!loop && i === ks.length - 1) return clone(ks[i][1]);
    if (loop && tt < ks[0][0]) { tt += T; i = ks.length - 1; }
    const [t1, p1] = at(i);
    const [t2, p2] = at(i + 1);
    const u = t2 > t1 ? (tt - t1) / (t2 - t1) : 0;
    if (interp === 'ease' || ks.length < 3) { const s = smooth(u); return combine([p1, p2], [1 - s, s]); }
    const p0 = at(i - 1)[1];
    const p3 = at(i + 2)[1];
    const u2 = u * u, u3 = u2 * u;
    return combine([p0, p1, p2, p3], [(-u3 + 2 * u2 - u) / 2, (3 * u3 - 5 * u2 + 2) / 2, (-3 * u3 + 4 * u2 + u) / 2, (u3 - u2) / 2]);
  };
}
