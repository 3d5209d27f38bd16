// Dances between pages: say this page's dance to the stage, hear the others' (riding on the
// spacing list) and time a join so it lands on the leader's beat. Also the card deck that
// never deals one card twice running.
(function (win) {
  'use strict';

  const finite = Number.isFinite;
  const V = 1;
  const LAG = 600; // ms a join needs before its first beat
  const STALE = 2500;
  const HOLD = 2000; // ms an ended dance is still said before it is dropped
  const KEEP = 1000; // ms between repeats, so a reloaded stage hears it
  const SEEN_MS = 600000;

  const dp = {
    V, LAG, STALE, HOLD, KEEP,
    mine: null,
    seq: 0,
    peers: [],
    peersT: -Infinity,
    seen: {},
    now: () => Date.now(),
  };
  let holdTimer = null;
  let keepTimer = null;

  const encode = (m) => (m ? [V, m.st, m.seq, m.clip, m.t0, m.dur, m.endT, m.role] : null);

  function say() {
    if (win.__wobHost) win.__wobHost.post('dance', encode(dp.mine));
    if (dp.mine && keepTimer === null) keepTimer = win.setInterval(() => say(), KEEP);
    if (!dp.mine && keepTimer !== null) {
      win.clearInterval(keepTimer);
      keepTimer = null;
    }
  }

  dp.decode = function decode(d) {
    if (!Array.isArray(d) || d.length !== 8 || !d.every(finite)) return null;
    const [v, st, seq, clip, t0, dur, endT, role] = d;
    if (v !== V || ![0, 1, 2, 3].includes(st) || (role !== 0 && role !== 1) || !(dur > 0) || endT < t0) return null;
    return { st, seq, clip, t0, dur, endT, role };
  };

  dp.start = function start(clip, dur, loops, role = 0, t0 = dp.now()) {
    if (!(dur > 0)) return null;
    if (holdTimer !== null) {
      win.clearTimeout(holdTimer);
      holdTimer = null;
    }
    dp.seq += 1;
    dp.mine = {
      st: 1,
      seq: dp.seq,
      clip: finite(clip) ? clip : 0,
      t0,
      dur,
      endT: t0 + Math.max(1, Math.trunc(loops) || 0) * dur,
      role: role ? 1 : 0,
    };
    say();
    return dp.mine;
  };

  function close(st) {
    if (!dp.dancing()) return;
    dp.mine.st = st;
    dp.mine.endT = Math.max(dp.mine.t0, dp.now());
    say();
    holdTimer = win.setTimeout(() => {
      holdTimer = null;
      dp.mine = null;
      say();
    }, HOLD);
  }
  dp.end = () => close(2);
  dp.cancel = () => close(3);
  dp.dancing = () => !!dp.mine && dp.mine.st === 1;

  dp.hear = function hear(list) {
    if (!Array.isArray(list)) return;
    dp.peers = list
      .filter((e) => e && e.name != null && e.name !== '')
      .map((e) => ({ name: String(e.name), rect: e.rect, since: finite(Number(e.since)) ? Number(e.since) : 0, dance: dp.decode(e.dance) }));
    dp.peersT = dp.now();
  };

  dp.live = () => (dp.now() - dp.peersT > STALE ? [] : dp.peers);
  const key = (p) => `${p.name}:${p.dance.seq}:${p.dance.t0}`;
  const centre = (p) => (Array.isArray(p.rect) && p.rect.length === 4 ? (p.rect[0] + p.rect[1]) / 2 : NaN);

  dp.leaders = function leaders() {
    const t = dp.now();
    return dp.live().filter((p) => p.dance && p.dance.st === 1 && p.dance.role === 0 && p.dance.endT > t && p.dance.t0 <= t + 60000);
  };

  dp.pick = function pick(x) {
    const dist = (p) => {
      const c = centre(p);
      return finite(x) && finite(c) ? Math.abs(c - x) : 0;
    };
    const open = dp.leaders().filter((p) => !(key(p) in dp.seen));
    open.sort((a, b) => dist(a) - dist(b) || a.dance.t0 - b.dance.t0 || a.since - b.since || (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    return open[0] || null;
  };

  dp.mark = function mark(p) {
    const t = dp.now();
    for (const k of Object.keys(dp.seen)) if (t - dp.seen[k] > SEEN_MS) delete dp.seen[k];
    if (p && p.dance) dp.seen[key(p)] = t;
  };

  const current = (p) => dp.live().find((q) => q.name === p.name) || null;

  dp.status = function status(p) {
    const q = p && current(p);
    if (!q || !q.dance || !p.dance || q.dance.seq !== p.dance.seq || q.dance.t0 !== p.dance.t0 || q.dance.st === 3) return 'cancel';
    if (q.dance.st === 2 || q.dance.endT <= dp.now()) return 'end';
    return 'on';
  };

  dp.where = function where(p) {
    const q = p && current(p);
    return q ? centre(q) : NaN;
  };

  // Join p's dance with loops of `own` ms, starting on p's first beat at least LAG from now.
  dp.align = function align(p, own) {
    const d = (p && p.dance) || p;
    const t = dp.now();
    if (!d || !(d.dur > 0)) return null;
    let k = Math.max(0, Math.ceil((t + LAG - d.t0) / d.dur));
    while (d.t0 + k * d.dur < t + LAG) k += 1;
    while (k > 0 && d.t0 + (k - 1) * d.dur >= t + LAG) k -= 1;
    const tb = d.t0 + k * d.dur;
    if (tb + own > d.endT) return null;
    return { tb, wait: tb - t, loops: Math.max(1, Math.floor((d.endT - tb) / own)) };
  };

  // The pile deals from its end (pop), so "top" is the last element; the one-card-twice guard
  // swaps the first and the last card, which moves the repeat to the bottom.
  dp.deck = function deck(cards, rnd = Math.random) {
    const all = Array.from(cards || []);
    let pile = [];
    const dealt = [];
    const lastOf = () => (dealt.length ? dealt[dealt.length - 1] : undefined);
    function refill() {
      pile = all.slice();
      for (let i = pile.length - 1; i > 0; i -= 1) {
        const j = Math.floor(rnd() * (i + 1));
        [pile[i], pile[j]] = [pile[j], pile[i]];
      }
    }
    const d = {
      draw() {
        if (!pile.length) refill();
        if (!pile.length) return undefined;
        if (pile.length > 1 && dealt.length && pile[pile.length - 1] === lastOf()) [pile[0], pile[pile.length - 1]] = [pile[pile.length - 1], pile[0]];
        const c = pile.pop();
        dealt.push(c);
        if (dealt.length > 2) dealt.shift();
        return c;
      },
      back(c) {
        pile.push(c);
        if (dealt.length && dealt[dealt.length - 1] === c) dealt.pop();
      },
      played(c) {
        dealt.push(c);
        if (dealt.length > 2) dealt.shift();
      },
      get last() {
        return lastOf();
      },
      get pile() {
        return pile.slice();
      },
    };
    return d;
  };

  // Hearing rides on the spacing list: fill this library's peers, then hand on.
  const spacing = win.apartPeers;
  win.apartPeers = function apartPeers(list) {
    dp.hear(list);
    if (typeof spacing === 'function') spacing(list);
  };

  win.dancePeer = dp;
  if (typeof module !== 'undefined' && module.exports) module.exports = dp;
})(typeof window !== 'undefined' ? window : globalThis);
