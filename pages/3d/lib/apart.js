// Spacing: no two companions stand, sit or land on one spot. The page reports its body box and
// feet with each "rect" (mine), hears the others' reports from the stage (apartPeers), and asks
// for clear spots (free, spot, claim). Nothing here stops a walk; it only picks where to stand.
(function (win) {
  'use strict';

  const HIST_MS = 30000;
  const CLAIM_MS = 20000;
  const STALE_MS = 2500;
  const MOVED = 3; // points the feet must move to count as moving
  const REACHED = 6; // points from the claimed feet point that count as arrived

  const finite = Number.isFinite;
  // This library's own box check is strict: a box must have an inside.
  const strictBox = (b) => Array.isArray(b) && b.length === 4 && b.every(finite) && b[1] > b[0] && b[3] > b[2];
  const num = (v) => (finite(Number(v)) ? Number(v) : 0);

  const apart = {
    name: '',
    peers: [],
    peersT: -Infinity,
    rect: null,
    foot: null,
    since: 0,
    goal: null,
    claimT: 0,
    claimAt: null,
    M: 16,
    env: [0, 0, 0, 0],
    hist: [],
    QUIET: 1500,
    now: () => Date.now(),

    hear(list) {
      if (!Array.isArray(list)) return;
      const peers = [];
      for (const e of list) {
        if (!e || !strictBox(e.rect) || e.name === apart.name) continue;
        peers.push({
          name: e.name == null || e.name === '' ? '?' : String(e.name),
          rect: e.rect.slice(),
          goal: strictBox(e.goal) ? e.goal.slice() : null,
          since: num(e.since),
          claimT: num(e.claimT),
        });
      }
      apart.peers = peers;
      apart.peersT = apart.now();
    },

    live() {
      return apart.now() - apart.peersT > STALE_MS ? [] : apart.peers;
    },

    // Returns true when the report was posted.
    mine(rect, x, y) {
      if (!strictBox(rect) || !finite(x) || !finite(y)) return false;
      const t = apart.now();
      if (!apart.foot) apart.foot = [x, y];
      else if (Math.abs(x - apart.foot[0]) > MOVED || Math.abs(y - apart.foot[1]) > MOVED) {
        apart.since = t;
        apart.foot = [x, y];
      }
      apart.rect = rect.slice();
      const at = apart.claimAt;
      if (apart.goal && at && ((Math.abs(x - at[0]) <= REACHED && Math.abs(y - at[1]) <= REACHED) || t - apart.claimT >= CLAIM_MS)) apart.goal = null;
      apart.hist.push({ t, reach: [x - rect[0], rect[1] - x, y - rect[2], rect[3] - y] });
      while (apart.hist.length && t - apart.hist[0].t > HIST_MS) apart.hist.shift();
      const env = [0, 0, 0, 0];
      for (const h of apart.hist) for (let i = 0; i < 4; i += 1) env[i] = Math.max(env[i], h.reach[i]);
      apart.env = env;
      post('apart', apart.report());
      return true;
    },

    report() {
      return { rect: apart.rect, goal: apart.goal, since: apart.since, claimT: apart.claimT };
    },

    box(x, y) {
      const [left, right, below, above] = apart.env;
      const h = Math.max(left, right, 20);
      return [x - h, x + h, y - Math.max(below, 0), y + Math.max(above, 40)];
    },

    overlaps(a, b, m = 0) {
      if (!a || !b) return false;
      return a[0] < b[1] + m && b[0] < a[1] + m && a[2] < b[3] + m && b[2] < a[3] + m;
    },

    area(a, b) {
      if (!a || !b) return 0;
      const w = Math.min(a[1], b[1]) - Math.max(a[0], b[0]);
      const h = Math.min(a[3], b[3]) - Math.max(a[2], b[2]);
      return w > 0 && h > 0 ? w * h : 0;
    },

    free(x, y, m = apart.M) {
      const b = apart.box(x, y);
      return !apart.live().some((p) => apart.overlaps(b, p.rect, m) || (p.goal && apart.overlaps(b, p.goal, m)));
    },

    spot(x, y, lo, hi) {
      if (!finite(x)) return x;
      if (typeof lo !== 'number' || typeof hi !== 'number' || Number.isNaN(lo) || Number.isNaN(hi) || hi < lo) return apart.free(x, y) ? x : null;
      const c = Math.min(hi, Math.max(lo, x));
      if (apart.free(c, y)) return c;
      for (let d = 6; d <= hi - lo + 6; d += 6) {
        for (const v of [c - d, c + d]) if (v >= lo && v <= hi && apart.free(v, y)) return v;
      }
      return null;
    },

    claim(x, y) {
      apart.goal = finite(x) && finite(y) ? apart.box(x, y) : null;
      apart.claimT = apart.now();
      apart.claimAt = [x, y];
    },

    release() {
      apart.goal = null;
    },

    goalTaken() {
      const g = apart.goal;
      if (!g) return false;
      return apart.live().some((p) => {
        const earlier = p.claimT < apart.claimT || (p.claimT === apart.claimT && p.name < apart.name);
        return (p.goal && apart.overlaps(g, p.goal, 8) && earlier) || apart.overlaps(g, p.rect, 8);
      });
    },

    moving() {
      return apart.now() - apart.since < apart.QUIET;
    },

    newer(p) {
      return apart.since > p.since || (apart.since === p.since && apart.name > p.name);
    },

    // The later arrival makes room: the first earlier peer this page's body presses on.
    crowded() {
      if (!apart.rect || apart.moving()) return null;
      return apart.live().find((p) => apart.overlaps(apart.rect, p.rect, 4) && apart.newer(p)) || null;
    },

    touching() {
      return apart.live().filter((p) => apart.area(apart.rect, p.rect) > 0).map((p) => p.name);
    },
  };
  apart.since = apart.now();

  function post(name, v) {
    if (win.__wobHost) win.__wobHost.post(name, v);
  }

  win.apart = apart;
  win.apartPeers = (list) => apart.hear(list);
  if (typeof module !== 'undefined' && module.exports) module.exports = apart;
})(typeof window !== 'undefined' ? window : globalThis);
