// The canvas patch: the canvas covers only a patch of the screen round the body, so only that
// patch is drawn and composited. Pure: boxes in, the patch to use out.

// Grows a [x0, x1, y0, y1] box to take in another.
export function unite(a, b) {
  return [Math.min(a[0], b[0]), Math.max(a[1], b[1]), Math.min(a[2], b[2]), Math.max(a[3], b[3])];
}

// Body box from body points (world x, y) with the page's margins {left, right, below, above}.
export function bodyBox(points, m) {
  let x0 = Infinity, x1 = -Infinity, y0 = Infinity, y1 = -Infinity;
  for (const [x, y] of points) {
    if (x < x0) x0 = x;
    if (x > x1) x1 = x;
    if (y < y0) y0 = y;
    if (y > y1) y1 = y;
  }
  return [x0 - m.left, x1 + m.right, y0 - m.below, y1 + m.above];
}

// state: {patch: [x0, x1, y0, y1] or null, big: count of too-big frames}; area: the draw area;
// scr {w, h}; px the page's size. Returns null when the patch stays, else the new patch.
export function fitPatch(state, area, scr, px) {
  const p = state.patch;
  const inside = p && area[0] >= p[0] && area[1] <= p[1] && area[2] >= p[2] && area[3] <= p[3];
  if (inside) {
    const big = (p[1] - p[0]) * (p[3] - p[2]) > 3 * (area[1] - area[0]) * (area[3] - area[2]);
    state.big = big ? state.big + 1 : 0;
    if (state.big <= 45) return null;
  }
  const g = 0.6 * px;
  const next = [
    Math.max(0, Math.floor(area[0] - g)), Math.min(scr.w, Math.ceil(area[1] + g)),
    Math.max(0, Math.floor(area[2] - g)), Math.min(scr.h, Math.ceil(area[3] + g)),
  ];
  if (!(next[1] > next[0] && next[3] > next[2])) return null;
  state.patch = next;
  state.big = 0;
  return next;
}
