// His side of the chase link and of Play Tag: the orders he hears, the phases they drive, and
// the reports he posts. Every chase (and every round he hunts in) ends in exactly one "done" or
// "failed". The page supplies the facts each frame and runs the tasks this asks for; nothing
// here moves him. Pure apart from the injected clock, post, log and hooks.

export const CHASE = Object.freeze({ FREE_MS: 4500, HOP_MS: 5000, STUCK_MS: 20000, ABS_MS: 90000, HEAD_EVERY_MS: 5000, RUNNER_HEAD_MS: 2000, TAG_JOIN_MS: 16000, STEAL_KEEP_MS: 3000 });
export const OBJECTS = Object.freeze(['korrin-ball', 'korrin-spark']);
const whole = (n) => Number.isInteger(n) && n >= 1;

// Progress on his way: his surface changed, or his x or y moved half a height, since the last
// progress (ref). me, ref: {surface (a key; null in the air), x, y}.
export const progressed = (ref, me, px) => (me.surface !== null && me.surface !== ref.surface) || Math.abs(me.x - ref.x) >= 0.5 * px || Math.abs(me.y - ref.y) >= 0.5 * px;

// hooks: task(kind, st) with kind 'up' (jump up for the chase), 'held' (the runner's chase
// task), 'wait' (the chaser's ready idle), 'stalk'; object(name, shown) for his stolen thing;
// tagStart() (no away, no greet). px: his height in points (progress is counted in halves of it).
export function createChaseLink({ now = () => Date.now(), post = () => {}, log = () => {}, hooks = {}, px = 120 } = {}) {
  const fresh = () => ({ id: 0, role: '', peer: '', phase: 'none', since: 0, at: 0, startAt: 0, gone: false, to: null, hop: false, object: '', clock: 0, progressAt: 0, headAt: -Infinity, nearSaid: false, ref: null });
  const link = {
    st: fresh(),
    last: null, // the top he fled to last time
    zapLast: false,
    tag: 0, tagSeen: 0, tagAt: 0, tagEnded: false,
    chaseId: 0, // the newest chase id heard (rounds count apart)
    closed: '', // the key of the last chase or round that posted its end
    obj: { name: '', shown: false, hideAt: 0 },
  };
  const task = (k) => hooks.task && hooks.task(k, link.st);
  // The hook hears changes only (an end order with his thing and the drop it makes both put
  // it back).
  const showObject = (name, shown, hideAt = 0) => {
    const same = link.obj.name === name && link.obj.shown === shown;
    link.obj = { name, shown, hideAt };
    if (hooks.object && !same) hooks.object(name, shown);
  };

  function report(state) {
    const s = link.st;
    if (s.round) {
      if (state === 'near' || state === 'head') return;
      const v = state === 'done' && !link.tagEnded ? 'failed' : state;
      post('tagplay', [1, s.id, v, 0]);
      if (v === 'done' || v === 'failed') { link.tag = 0; link.tagEnded = false; }
      return;
    }
    post('chase', [1, s.id, state, now()]);
  }

  // The object of a steal back in his hand, put away 3 s later.
  function objectBack() {
    if (link.st.object) showObject(link.st.object, true, now() + CHASE.STEAL_KEEP_MS);
  }

  // The end of the current chase: its one "done" or "failed"; however it ends, a stolen thing
  // of his is back in his hand.
  const keyOf = (s) => `${s.round ? 'round' : 'chase'} ${s.id}`;
  function finish(state) {
    const s = link.st;
    if (!s.id || link.closed === keyOf(s)) return;
    link.closed = keyOf(s);
    s.phase = 'none';
    objectBack();
    report(state);
  }

  link.drop = function drop(why, failed = false) {
    const s = link.st;
    if (!s.id || s.phase === 'none') return;
    log(`chase ${s.id}: dropped (${why})${failed ? ', failed' : ''}`);
    finish(failed ? 'failed' : 'done');
  };

  function begin(o, role) {
    const t = now();
    if (link.st.id && link.st.phase !== 'none') link.drop('a newer chase');
    link.st = { ...fresh(), id: o.id, role, peer: o.peer == null ? '' : String(o.peer), phase: 'inviting', since: t, clock: t, progressAt: t };
    if (role === 'chaser' && OBJECTS.includes(o.object)) {
      link.st.object = o.object;
      showObject(o.object, true);
    }
  }

  const atOf = (o) => (Number.isFinite(o.at) ? o.at : now());

  // The stage's chase order.
  link.order = function order(o) {
    if (!o || typeof o !== 'object' || (o.role !== 'runner' && o.role !== 'chaser')) return;
    if (link.tag) return; // a Play Tag round holds every chase order
    if (!whole(o.id) || o.id < link.chaseId) return;
    const s = link.st;
    const current = !s.round && o.id === s.id;
    if (current && s.role !== o.role) return; // an order for the other side of his own chase
    if (!current) {
      if (o.op === 'invite') {
        link.chaseId = o.id;
        begin(o, o.role);
      }
      return;
    }
    if (s.phase === 'none') return; // a closed chase: its closing end changes nothing
    if (o.op === 'end') {
      if (s.role === 'chaser' && s.object && o.object === s.object) objectBack();
      if (s.phase === 'ending') return;
      if ((s.phase === 'leaving' || s.phase === 'going') && link.inAir) { s.phase = 'ending'; return; }
      link.drop('end');
      return;
    }
    if (s.role === 'runner') {
      if (o.op === 'leave' && s.phase === 'held') { s.phase = 'leave-wait'; s.at = atOf(o); }
      return;
    }
    if (o.op === 'go' && s.phase === 'ready') {
      s.at = atOf(o);
      s.startAt = Math.max(s.at, now());
      s.phase = 'go-wait';
    } else if (o.op === 'leave' && s.phase === 'near') {
      // The thief leaves at the order's time; he watches her go from then.
      s.at = atOf(o);
      s.phase = 'watching';
    }
  };

  // Play Tag: he hunts Tavish.
  link.tagOrder = function tagOrder(o) {
    if (!o || typeof o !== 'object' || o.role !== 'chaser' || !whole(o.id)) return;
    if (o.op === 'end') {
      if (link.tag === o.id && link.st.round && link.st.id === o.id && link.st.phase !== 'none') {
        link.tagEnded = true;
        const s = link.st;
        if (s.phase === 'ending') return;
        if (s.phase === 'going' && link.inAir) { s.phase = 'ending'; return; }
        link.drop('the round is over');
      } else if (link.tag === o.id) {
        link.tag = 0;
        post('tagplay', [1, o.id, 'done', 0]);
      }
      return;
    }
    if (o.op !== 'hunt' || o.peer !== 'hero-tavish' || o.id <= link.tagSeen) return;
    link.tagSeen = o.id;
    if (link.st.id && link.st.phase !== 'none') link.drop('Play Tag starts');
    log('Play Tag: the user is playing, no away, no greet');
    if (hooks.tagStart) hooks.tagStart();
    const t = now();
    link.tag = o.id;
    link.tagEnded = false;
    link.tagAt = atOf(o);
    link.st = { ...fresh(), round: true, id: o.id, role: 'chaser', peer: 'hero-tavish', phase: 'inviting', since: t, clock: t, progressAt: t, startAt: link.tagAt };
  };

  // The runner moved toward the way up, or the chaser toward her: the progress clocks restart,
  // and "head" goes out (the runner's at most every 2 s, the chaser's every 5 s).
  link.progress = function progress() {
    const s = link.st;
    const t = now();
    s.clock = t;
    s.progressAt = t;
    const every = s.role === 'runner' ? CHASE.RUNNER_HEAD_MS : CHASE.HEAD_EVERY_MS;
    if (t - s.headAt >= every) { s.headAt = t; report('head'); }
  };
  // Where he is this frame against the last progress point; the first frame sets the point.
  const pointOf = (me, ref) => ({ surface: me.surface !== null ? me.surface : ref ? ref.surface : null, x: me.x, y: me.y });
  function track(s, me) {
    if (!me) return;
    if (!s.ref) { s.ref = pointOf(me, null); return; }
    if (!progressed(s.ref, me, px)) return;
    s.ref = pointOf(me, s.ref);
    link.progress();
  }

  // One frame after the task step. f: {free, notFree (reasons), chill (a seat that is not a
  // home), onFloorInvite ('' or why the floor refuses), onFloor, inAir, ours (his task is the
  // chase's), pressed, target() (the runner's way out, or null), me {surface, x, y}}.
  link.step = function step(f) {
    const s = link.st;
    link.inAir = !!f.inAir;
    const t = now();
    if (link.obj.shown && link.obj.hideAt && t >= link.obj.hideAt) showObject(link.obj.name, false);
    if (!s.id || s.phase === 'none') return;
    if (s.phase === 'ending') {
      if (!f.inAir) finish('done');
      return;
    }
    if (f.chill && !link.tag) { link.drop('chill is on', true); return; }
    if (s.role === 'runner') runnerStep(s, f, t);
    else chaserStep(s, f, t);
  };
  // The thief has lifted off with his thing: the one moment it hides.
  link.watched = () => {
    const s = link.st;
    return s.phase === 'watching' && now() >= s.at;
  };

  function runnerStep(s, f, t) {
    if (s.phase === 'inviting') {
      if (f.onFloor && !s.hop && f.floorReady) {
        if (f.onFloorInvite) {
          log(`chase ${s.id} invite refused: on the floor and ${f.onFloorInvite}`);
          finish('failed');
          return;
        }
        s.hop = true;
        s.clock = t;
        s.ref = f.me ? pointOf(f.me, null) : null;
        task('up');
        return;
      }
      const to = f.free ? f.target && f.target() : null;
      if (to) {
        s.to = to;
        s.phase = 'held';
        task('held');
        report('ready');
        return;
      }
      if (s.hop) track(s, f.me);
      if (t - s.clock > (s.hop ? CHASE.HOP_MS : CHASE.FREE_MS)) {
        log(`chase ${s.id} invite refused: ${f.free ? 'no way out' : 'not free'}`);
        finish('failed');
      }
      return;
    }
    if (s.phase === 'held' || s.phase === 'leave-wait') {
      if (!f.ours || f.pressed) { link.drop(f.pressed ? 'grabbed' : 'something took him', true); return; }
      if (s.phase === 'leave-wait' && !s.to) {
        s.to = f.target && f.target();
        if (!s.to) link.drop('no way out', true);
      }
      return;
    }
    if (s.phase !== 'leaving') return;
    if (!f.ours) link.drop('the leap did not land', true);
    else if (f.inAir && !s.gone) {
      s.gone = true;
      report('gone');
    }
  }

  function chaserStep(s, f, t) {
    if (s.phase === 'inviting') {
      if (f.free) {
        s.phase = 'ready';
        task('wait');
        report('ready');
        return;
      }
      const late = link.tag ? !f.pressed && t > link.tagAt + CHASE.TAG_JOIN_MS : t - s.since > CHASE.FREE_MS;
      if (late) {
        log(`chase ${s.id}: invite timed out, not free: ${(f.notFree || []).join(', ')}`);
        finish('failed');
      }
      return;
    }
    if (s.phase === 'ready' && link.tag && t >= link.tagAt) { s.startAt = link.tagAt; s.phase = 'go-wait'; }
    if (!f.ours || f.pressed) { link.drop(f.pressed ? 'grabbed' : 'something took him', true); return; }
    if (s.object && link.obj.shown && !link.obj.hideAt && link.watched()) showObject(s.object, false);
    if (s.phase === 'go-wait' && t >= s.startAt) {
      s.phase = 'going';
      s.progressAt = t;
      s.ref = f.me ? pointOf(f.me, null) : null;
      task('stalk');
      return;
    }
    if (s.phase === 'going') track(s, f.me);
    if (s.phase === 'going' && !link.tag && (t - s.progressAt > CHASE.STUCK_MS || t - s.startAt > CHASE.ABS_MS)) {
      link.drop('20 s without moving and he has not arrived', true);
    }
  }

  // The runner's task: the leap is under way (leaving) or did not land.
  link.leaving = () => { if (link.st.phase === 'leave-wait') link.st.phase = 'leaving'; };
  link.landed = () => {
    const s = link.st;
    if (s.phase === 'leaving') s.phase = 'held';
  };
  // The chaser arrived: "near", once; he holds.
  link.near = () => {
    const s = link.st;
    if (s.phase !== 'going') return;
    s.phase = 'near';
    if (!s.nearSaid) { s.nearSaid = true; report('near'); }
  };
  link.zap = () => report('zap');
  link.active = () => link.st.phase !== 'none' && !!link.st.id;
  return link;
}
