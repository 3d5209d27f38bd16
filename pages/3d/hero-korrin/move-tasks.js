// His moves on a window top as tasks: the drawn move with its walk to the spot, facing, loops
// and props; tennis practice; the menu's move words; cheers; and his reactions to another
// pet's dance through the dance library. The draws and rules are moves.js and dance-deck.js.
import { PX, LIFE_YAW } from './travel-constants.js';
import { armLock } from './korrin-feet.js';
import { clamp } from '../companion/segments.js';
import { pickUp, pickZip } from './travel-pickers.js';
import { movesFor, danceList, moveMemory, pickMove, markMove, pickForWord, moveRoom, roomHere, drawLoops, pickCheer, catOnTop, recordMove, moveCut, TENNIS_SWINGS, TENNIS_STANCE, CLAP } from './moves.js';
import { danceDeck, reactionFor, reactionBlocks, REACTIONS } from './dance-deck.js';

const r0 = (v) => Math.round(v);
const danceName = (clip) => clip.replace(/^move_dance_/, '');

export function installMoves(K, { rnd = Math.random, win = typeof window !== 'undefined' ? window : null, THREE = null } = {}) {
  const body = K.body;
  const core = K.core;
  const log = (l) => K.log(l);
  const has = (n) => !!(K.actions && K.actions[n]);
  const act = (n) => K.actions && K.actions[n];
  const apart = () => (win && win.apart) || null;
  const dp = () => (win && win.dancePeer) || null;
  const names = () => Object.keys(K.actions || {});
  const mem = moveMemory(0);
  const M = { mem, records: [], deck: null, unplayed: null, lastDance: '', lastCheer: '', pendingCheer: null, lastReaction: '', reactions: null, state: null, props: null };
  K.moveSet = M;
  const deck = () => (M.deck = M.deck || danceDeck(danceList(names()), rnd));
  const reactionDeck = () => (M.reactions = M.reactions || (dp() ? dp().deck(REACTIONS, rnd) : null));

  // Props as children of the model, made on first use.
  function props() {
    if (M.props || !THREE || !win || !win.tennisProps || !K.view) return M.props;
    const model = K.bones && K.bones.Pelvis ? findRoot(K.bones.Pelvis) : null;
    if (!model) return null;
    const H = (K.M && K.M.H_UNITS) || 1;
    M.props = win.tennisProps.make(THREE, H, win.document);
    M.H = H;
    // The racket hangs from his right hand bone, its grip at the bone, the handle along it.
    if (K.bones.R_Hand) K.bones.R_Hand.add(M.props.racket);
    model.add(M.props.football);
    model.add(M.props.tennis);
    return M.props;
  }
  function findRoot(b) {
    let o = b;
    while (o.parent && o.parent.isBone) o = o.parent;
    return o.parent || o;
  }
  const show = (name, on) => {
    const p = props();
    if (p && p[name]) p[name].visible = on;
  };
  const hideProps = () => {
    if (M.props) for (const p of ['football', 'racket', 'tennis']) M.props[p].visible = false;
  };
  // A dance card drawn and never played goes back on top of the deck, and the last dance is as
  // it was. M.unplayed: {card, dance, at} from the draw until the dance starts.
  function holdCard(card) {
    M.unplayed = { card, dance: M.lastDance, at: mem.lastDanceAt };
    M.lastDance = card;
  }
  function giveBack() {
    const u = M.unplayed;
    if (!u) return;
    M.unplayed = null;
    deck().putBack(u.card);
    M.lastDance = u.dance;
    mem.lastDanceAt = u.at;
  }

  // His things in a steal: the tennis ball drawn three times its size, or the spark, riding his
  // right hand; only one ever shows.
  const stolen = {};
  K.showStolen = (name, shown) => {
    const p = props();
    const hand = K.bones && K.bones.R_Hand;
    if (!p || !hand) return;
    if (!stolen.ball) {
      stolen['korrin-ball'] = p.tennis.clone();
      stolen['korrin-ball'].material = p.tennis.material.clone();
      stolen['korrin-ball'].scale.setScalar(3);
      stolen['korrin-spark'] = new THREE.Mesh(new THREE.SphereGeometry(0.03 * M.H, 12, 8), new THREE.MeshBasicMaterial({ color: 0x24d9f2 }));
      stolen.ball = true;
      for (const k of ['korrin-ball', 'korrin-spark']) {
        stolen[k].position.set(0, 0.01 * M.H, 0.01 * M.H);
        stolen[k].visible = false;
        hand.add(stolen[k]);
      }
    }
    for (const k of ['korrin-ball', 'korrin-spark']) stolen[k].visible = shown && k === name;
  };

  const seg = () => core.segmentUnderFeet();
  const world = () => ({ segs: core.segs, wins: core.wins, scr: core.scr, bounds: core.bounds(), px: PX, S: (K.M && K.M.S) || 1 });
  const chillOn = () => K.chillHeld();
  const clear = (x) => !apart() || apart().free(x, body.pos.y);
  const ctx = (o = {}) => ({
    moves: movesFor(names()), seg: seg(), x: body.pos.x, now: body.clock, chill: chillOn(), px: PX, rnd,
    canZip: !!pickZip(world(), body), clear, ...o,
  });

  // Why a move's wait is cut now, or ''.
  const cutReason = () => moveCut({
    greetDue: K.away.greetPending, mode: body.mode, onTop: core.onWindowTop(), seg: seg(), x: body.pos.x, chill: chillOn(),
    crowded: !!(apart() && apart().crowded()), px: PX,
  });
  function* waitCut(t) {
    const end = body.clock + t;
    while (body.clock < end) {
      const why = cutReason();
      if (why) return why;
      yield;
    }
    return '';
  }
  // The idle phase wait: until idle stands in a step near its first pose, at most a loop + 0.1 s.
  function* idlePhase() {
    const ok = K.M && K.M.IDLE_OK;
    const a = act('idle');
    if (!Array.isArray(ok) || !a) return 0;
    const len = a.getClip().duration;
    const t0 = body.clock;
    while (body.clock - t0 < len + 0.1) {
      if (ok[Math.floor((a.time % len) / 0.25)]) break;
      if (cutReason()) break;
      yield;
    }
    return body.clock - t0;
  }

  // One loop-timed clip with the kick-up ball following its touches. Returns the cut reason ('',
  // or 'cheer' when a waiting cheer ended it) and the whole loops played.
  function* loops(e, name, clip, n, dance) {
    const a = act(clip);
    const len = a.getClip().duration;
    K.lock = null;
    K.play(clip, 0.3);
    if (dance && dp()) {
      dp().start(danceList(names()).indexOf(clip), len * 1000, n, 0);
      log(`dance: leads the ${danceName(clip)} dance`);
    }
    const meta = K.meta && K.meta[clip];
    const ball = e.prop === 'ball' && M.props && M.props.football;
    const t0 = body.clock;
    let relocked = false;
    for (let i = 1; i <= n; i++) {
      const until = t0 + i * len - (i === n ? 0.05 : 0);
      while (body.clock < until) {
        if (!relocked && body.clock - t0 >= 0.3) { K.lock = armLock(); relocked = true; }
        const why = cutReason();
        if (why) return { why, done: i - 1 };
        if (ball && win.tennisProps) {
          const p = win.tennisProps.kickBall(meta, a.time, M.H, len);
          ball.visible = !!p;
          if (p) ball.position.set(p[0], p[1], p[2]);
        }
        yield;
      }
      if (i < n && M.pendingCheer) {
        log(`move: ${name} ends after loop ${i}, a cheer waits`);
        return { why: 'cheer', done: i };
      }
    }
    return { why: '', done: n };
  }

  // Tennis practice: the stance, then two or three swings (one more while away), never the same
  // twice running, the ball shown around each measured hit. Returns as loops() does, counting
  // the swings.
  function* tennis() {
    const swings = TENNIS_SWINGS.filter(has);
    const n = 2 + Math.floor(rnd() * 2) + (K.away.away ? 1 : 0);
    // The lock is let go for the stance's fade and armed again after it.
    const stance = function* stance(less) {
      K.lock = null;
      const d = K.play(TENNIS_STANCE, 0.3);
      const why = yield* waitCut(0.3);
      if (why) return why;
      K.lock = armLock();
      return yield* waitCut(Math.max(0.05, d - less - 0.3));
    };
    let why = yield* stance(0.35);
    let last = '';
    let done = 0;
    for (let k = 0; k < n && !why; k++) {
      const pool = swings.length > 1 ? swings.filter((s) => s !== last) : swings;
      const s = pool[Math.floor(rnd() * pool.length) % pool.length];
      last = s;
      K.lock = null;
      const d = K.play(s, 0.25);
      const hit = K.M && K.M.SWING_HIT && K.M.SWING_HIT[s];
      const t0 = body.clock;
      while (body.clock - t0 < d - 0.33) {
        if (body.clock - t0 >= 0.25 && !K.lock) K.lock = armLock();
        why = cutReason();
        if (why) break;
        tennisBall(s, body.clock - t0, hit);
        yield;
      }
      show('tennis', false);
      if (why) break;
      done += 1;
      why = yield* stance(0.3);
    }
    return { why, done };
  }
  // The ball's flight is ahead along the screen and up, so it is worked out in the holder's
  // untilted frame (his yaw and scale not in it), then put into the model's frame it hangs in.
  const tmp = THREE ? new THREE.Vector3() : null;
  function tennisBall(swing, t, hit) {
    const p = M.props;
    if (!p || !Number.isFinite(hit) || !K.bones.R_Hand || !K.bones.L_Hand) return;
    const frame = K.view.yawGroup.parent;
    const local = (b) => frame.worldToLocal(b.getWorldPosition(tmp)).toArray();
    const at = win.tennisProps.tennisBall({ serve: swing === 'move_tennis_serve', t, hit, right: local(K.bones.R_Hand), left: local(K.bones.L_Hand), face: body.face, H: M.H * K.M.S });
    p.tennis.visible = !!at;
    if (at) p.tennis.position.copy(p.tennis.parent.worldToLocal(frame.localToWorld(tmp.fromArray(at))));
  }

  // A facing-along turn pivots on his planted feet: when it carried him within 0.8 PX of an end
  // of his top, a step back in.
  function* stepIn(e) {
    const s = seg();
    if (!s || s.b - s.a < 1.6 * PX || cutReason()) return;
    const x = clamp(body.pos.x, s.a + 0.8 * PX, s.b - 0.8 * PX);
    if (Math.abs(x - body.pos.x) > 0.01) yield* K.goTo(x, 'walk', `a step in from the end for ${e.log}`);
  }

  // The drawn move as a task.
  function* doMove(k) {
    const e = k.entry;
    if (e.name === 'sit' || e.name === 'zip') {
      markMove(mem, e, body.clock);
      if (e.name === 'sit') yield* K.travel.sitSpell();
      else yield* K.travel.zipOrLook('a jump across');
      return;
    }
    const id = body.support && body.support.id;
    if (Math.abs(k.x - body.pos.x) > 1) {
      yield* K.goTo(k.x, 'walk', `to the ${e.face === 'along' ? 'end' : 'middle'} of the top for ${e.log}`);
      const off = cutReason();
      if (off) { log(`move: cut, ${off}`); return; }
      if (!moveRoom(e, seg(), body.pos.x, { px: PX, clear })) { log(`move: ${e.log} is off, no room for it any more`); return; }
      if (Math.abs(body.pos.x - k.x) > 0.3 * PX) { log(`move: ${e.log} dropped, could not reach the spot (a pet in the way)`); return; }
    }
    const clip = e.family === 'dance' ? deck().next(M.lastDance) : e.name === 'tennis' ? TENNIS_STANCE : e.name;
    const name = e.family === 'dance' ? `the ${danceName(clip)} dance` : e.log;
    if (e.family === 'dance') holdCard(clip);
    const rec = { t: body.clock, clip, family: e.family, window: id, loops: 0, cut: '', idleWait: 0 };
    recordMove(M.records, rec);
    markMove(mem, e, body.clock);
    log(`move: ${name} on window ${id}`);
    if (e.face === 'out') { body.yawTo = 0; K.lock = armLock(); yield* waitCut(0.45); } else if (e.face === 'along' && k.dir) { yield* K.turnTo(k.dir); yield* stepIn(e); }
    let why = cutReason();
    if (!why) {
      if (e.prop === 'ball') show('football', true);
      if (e.prop === 'racket') show('racket', true);
      M.state = { clip, entry: e, record: rec };
      K.lock = armLock();
      rec.idleWait = yield* idlePhase();
      why = cutReason();
      if (!why) {
        M.unplayed = null;
        const r = e.name === 'tennis' ? yield* tennis() : yield* loops(e, name, clip, drawLoops(e, K.away.away, rnd), e.family === 'dance');
        why = r.why;
        rec.loops = r.done;
      }
    }
    rec.cut = why === 'cheer' ? 'a cheer waits' : why;
    giveBack();
    if (why && why !== 'cheer') log(`move: cut, ${why}`);
    if (dp() && dp().dancing()) (why && why !== 'cheer' ? dp().cancel() : dp().end());
    hideProps();
    M.state = null;
    body.yawTo = body.face * LIFE_YAW;
    K.play('idle', 0.3);
    if (!why && core.onWindowTop() && !K.away.greetPending) yield* waitCut(K.away.away ? 1 + rnd() : 1.5 + 2.5 * rnd());
  }

  // The menu's move words.
  function* moveCmd(word) {
    if (!core.onWindowTop()) {
      const c = pickUp(world(), null, body.pos.x);
      if (!c) { log(`${word}: no window top in reach`); yield* K.once('look_up'); return; }
      const ok = yield* K.travel.goUp(c.seg.id, `up onto a window top for ${word}`);
      if (!ok || !core.onWindowTop()) return;
    }
    const k = pickForWord(mem, word, ctx());
    if (!k) { log(`${word}: no room on this window top`); yield* K.once('look_down'); return; }
    yield* doMove(k);
  }

  // A cheer on an event: never while the user is away.
  function* cheerNow(event) {
    if (K.away.away) return false;
    const c = pickCheer(names(), M.lastCheer, rnd);
    if (!c) return false;
    M.lastCheer = c;
    log(`cheer: ${c} (${event})`);
    body.yawTo = 0;
    K.lock = armLock();
    yield* K.once(c);
    body.yawTo = body.face * LIFE_YAW;
    return true;
  }

  // Dance reactions: the lead dance nearest him, marked so it is reacted to once.
  function* react(p) {
    const drawn = reactionDeck() ? reactionDeck().draw() : 'clap';
    const l = dp();
    // A join only where his dance spot is where he stands: he never walks to one.
    const dance = movesFor(names()).find((e) => e.family === 'dance');
    const stand = !!(dance && seg() && roomHere(dance, seg(), body.pos.x, ctx()));
    let align = null;
    let card = '';
    if (drawn === 'join' && stand) {
      card = deck().next(M.lastDance);
      const a = act(card);
      align = a ? l.align(p, a.getClip().duration * 1000) : null;
      if (!align) deck().putBack(card);
    }
    const kind = reactionFor(drawn, { joinable: stand, align, lastReaction: M.lastReaction });
    M.lastReaction = kind;
    const faceDancer = () => {
      const x = l.where(p);
      if (Number.isFinite(x)) { body.face = x >= body.pos.x ? 1 : -1; body.yawTo = body.face * 0.5; }
    };
    if (kind === 'clap') { faceDancer(); log(`dance: claps for ${p.name}`); yield* K.once(has(CLAP) ? CLAP : 'happy'); return; }
    if (kind === 'cheer') { faceDancer(); log(`dance: cheers for ${p.name}`); yield* cheerNow('a dance beside him'); return; }
    // Join: his dance on the leader's loop start. It counts as his dance; unplayed, it gives its
    // card back.
    holdCard(card);
    markMove(mem, movesFor(names()).find((e) => e.family === 'dance') || { name: 'dance', family: 'dance', cool: 40 }, body.clock);
    const rec = { t: body.clock, clip: card, family: 'dance', window: body.support && body.support.id, loops: 0, cut: '', idleWait: 0, join: p.name };
    recordMove(M.records, rec);
    log(`dance: joins ${p.name} with the ${danceName(card)} dance, on its loop start in ${r0(align.wait)} ms`);
    body.yawTo = 0;
    K.lock = armLock();
    const start = Date.now() + align.wait;
    while (Date.now() < start) {
      const why = cutReason() || (l.status(p) === 'cancel' ? 'the dancer stopped' : '');
      if (why) {
        log(`move: cut, ${why}`);
        rec.cut = why;
        giveBack();
        return;
      }
      yield;
    }
    M.unplayed = null;
    const len = act(card).getClip().duration;
    K.lock = null;
    K.play(card, 0.3);
    l.start(danceList(names()).indexOf(card), len * 1000, align.loops, 1, Date.now());
    // His loops run on his own clock, the one his clip plays on: a slow frame never ends one early.
    const t0 = body.clock;
    for (let i = 1; i <= align.loops; i++) {
      const until = t0 + i * len;
      while (body.clock < until) {
        if (!K.lock && body.clock - t0 >= 0.3) K.lock = armLock();
        const why = cutReason();
        if (why) { log(`move: cut, ${why}`); rec.cut = why; l.cancel(); return; }
        yield;
      }
      rec.loops = i;
      if (i < align.loops && l.status(p) !== 'on') { log(`dance: the dancer ended: after loop ${i}`); rec.cut = 'the dancer ended'; break; }
    }
    l.end();
    K.play('idle', 0.3);
    body.yawTo = body.face * LIFE_YAW;
  }

  const standingOn = () => !!body.support && (body.support.kind === 'floor' || body.support.kind === 'win');
  K.lifeChecks.dance = () => {
    const l = dp();
    if (!l) return null;
    const blocks = reactionBlocks({
      inLife: body.mode === 'life', quiet: K.quiet && K.quiet.phase, greetDue: K.away.greetPending, seated: body.seated, away: K.away.away,
      edgeQueued: !!(K.edge && K.edge.queued), onWall: body.mode === 'wall', cheerWaits: !!M.pendingCheer, standing: standingOn(), crowded: !!(apart() && apart().crowded()),
    });
    if (blocks.length) return null;
    const p = l.pick(body.pos.x);
    if (!p) return null;
    l.mark(p);
    return react(p);
  };
  // Another task took over mid-move (the page calls this first): the props go, a card not yet
  // danced goes back.
  K.moveEnd = () => {
    giveBack();
    hideProps();
    if (M.state) M.state.record.cut = 'another task took over';
    M.state = null;
  };
  // Landed on a top after a jump up, a jump across or a wall run (travel asks; never in Play
  // Tag): one time in four a cheer.
  K.landingCheer = () => (rnd() < 0.25 ? cheerNow('landed on a window top') : null);
  // A waiting cheer (the cat up on his top) when he stands on a top, not seated.
  K.lifeChecks.cheer = () => {
    const c = M.pendingCheer;
    if (!c) return null;
    if (body.clock > c.until) { M.pendingCheer = null; return null; }
    if (!core.onWindowTop() || body.seated) return null;
    M.pendingCheer = null;
    return cheerNow(c.event);
  };
  // The cat's box on his window top arms a cheer for 20 s.
  K.catLanded = (box) => {
    const w = core.onWindowTop() ? core.wins.find((v) => v && v.id === body.support.id) : null;
    if (w && catOnTop(box, w) && !M.catWasUp) M.pendingCheer = { event: 'the cat is up here', until: body.clock + 20 };
    M.catWasUp = !!(w && catOnTop(box, w));
  };

  K.moves = {
    draw: () => {
      const k = pickMove(mem, ctx());
      return k ? doMove(k) : null;
    },
    cmd: moveCmd,
    cheerNow,
  };
  return M;
}
