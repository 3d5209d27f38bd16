// His roles and words on the page: the command words of his table as tasks, the chase link
// (runner, chaser, owner of a stolen thing) and Play Tag with their tasks, pointer play, clicks,
// and the window reactions. The rules are commands.js and chase-link.js; the travel and move
// tasks are K.travel's and K.moves'.
import { PX, LIFE_YAW } from './travel-constants.js';
import { armLock } from './korrin-feet.js';
import { pickUp, pickZip, landRange, lipRange, lipStop, jumpDownX } from './travel-pickers.js';
import { hopTime } from './travel-flight.js';
import { WORDS, planWord, windowArg } from './commands.js';
import { createChaseLink } from './chase-link.js';
import { surfaceOf as surfaceIn, createFootWatch, stalkMove, createStalkCounts } from './chase-stalk.js';
import { huntLeapTo, tavishPace, huntGait, huntGaitState, huntLeg, huntWay, tagLanding, huntDropSide, huntDropTo, tagTimeScale, TAG } from './tag-hunt.js';

const r0 = (v) => Math.round(v);
const ZAP = Object.freeze({ min: 0.7 * PX, max: 320 });
export const TOY = Object.freeze({ fresh: 3, level: 2.2, short: 40, reach: 280, far: 560, gap: 0.9 });
const GAITS = new Set(['walk', 'run', 'sprint']);
const HALF_YAW = 0.5; // turned half toward the viewer (a click, his window moving)

export function installRoles(K, { rnd = Math.random, win = typeof window !== 'undefined' ? window : null } = {}) {
  const body = K.body;
  const core = K.core;
  const log = (l) => K.log(l);
  const has = (n) => !!(K.actions && K.actions[n]);
  const apart = () => (win && win.apart) || null;
  const T = () => K.travel;
  const world = () => ({ segs: core.segs, wins: core.wins, scr: core.scr, bounds: core.bounds(), px: PX, S: (K.M && K.M.S) || 1 });
  const inAir = () => !body.support || body.support.kind === 'air' || body.support.kind === 'edge';

  // -------------------------------------------------------------------------------------------
  // Words

  // Every accepted word first settles a cut dash and stands him up if seated.
  function* prelude() {
    if (T() && T().cut) yield* T().settle();
    yield* K.standUp();
  }
  function situation() {
    const onTop = core.onWindowTop();
    return {
      onTop, onWall: body.mode === 'wall', falling: body.mode === 'fall', dragged: body.mode === 'drag', mode: body.mode,
      canUp: !onTop && !!pickUp(world(), null, body.pos.x), canZip: onTop && !!pickZip(world(), body),
      canClimb: onTop || !!(T() && T().pickClimb && T().pickClimb()),
    };
  }
  function* doWord(word, args, p) {
    yield* prelude();
    const id = windowArg(p.arg);
    switch (p.do) {
      case 'clip': case 'look': yield* K.once(p.after); break;
      case 'climb':
        if (core.onWindowTop()) { yield* T().down(); if (core.onWindowTop()) return; }
        {
          const c = T().pickClimb(id === null ? undefined : id);
          if (!c) { log('climb: no window to climb'); yield* K.once('look_up'); return; }
          yield* T().climb(c);
        }
        break;
      case 'dash': yield* T().dash(p.arg === 'left' ? -1 : p.arg === 'right' ? 1 : 0); break;
      case 'down': yield* T().down(); break;
      case 'sit': yield* T().sitSpell(); break;
      case 'move': yield* K.moves.cmd(word); break;
      case 'up': {
        const c = pickUp(world(), id === null ? undefined : id, body.pos.x);
        if (!c) { log('jump: no window top in reach'); yield* K.once('look_up'); return; }
        yield* T().goUp(c.seg.id, 'up onto a window top');
        break;
      }
      case 'jumpDown': yield* T().comeDown('jump down'); break;
      // Across to the window named when that one is in reach, else the word's look round.
      case 'zip': yield* T().zipOrLook('a jump across', id === null ? undefined : id, 'look_around'); break;
      default:
    }
  }
  const wordHandler = (word) => (args, byStage) => {
    if (!byStage && K.away.greetPending) {
      K.away.takeGreeting();
      log('greet skipped: the user picked a command');
    }
    if (word === 'edge') { if (K.edge) K.edge.command(args); return; }
    // A jump, leap or dash of his own in the air; a wall or edge run is his table's "on a wall".
    if (inAir() && body.mode === 'dash') { log('busy: leaping'); return; }
    const p = planWord(word, args, situation());
    if (p.line) log(p.line);
    if (!p.do) return;
    core.run(doWord(word, args, p), `cmd ${word}`);
  };
  for (const w of WORDS) if (w !== 'toy') K.words.set(w, wordHandler(w));

  // -------------------------------------------------------------------------------------------
  // Pointer play: up to two bolts at the pointer.

  const clearLine = (from, to) => {
    for (let u = 0.08; u <= 0.95 + 1e-9; u += 0.06) {
      const x = from[0] + (to[0] - from[0]) * u;
      const y = from[1] + (to[1] - from[1]) * u;
      for (const w of core.wins) if (w && (!body.support || w.id !== body.support.id) && x >= w.x0 && x <= w.x1 && y >= w.bottom && y <= w.top) return false;
    }
    return true;
  };
  // A zap's aim: 0.7 PX to 320 pt from his hand, with a clear line.
  function zapAim(p) {
    const h = K.hand || [body.pos.x, body.pos.y + 0.6 * PX];
    const d = Math.hypot(p[0] - h[0], p[1] - h[1]);
    return d >= ZAP.min && d <= ZAP.max && clearLine(h, p) ? p : null;
  }
  function toyAim() {
    const p = K.look.ptr;
    if (!p || body.clock - p.t > TOY.fresh) return null;
    const h = K.hand || [body.pos.x, body.pos.y + 0.6 * PX];
    const dx = p.x - h[0];
    const dy = p.y - h[1];
    const d = Math.hypot(dx, dy);
    const reach = Math.min(TOY.reach, d - TOY.short);
    if (reach < ZAP.min) return null;
    const aim = [h[0] + (dx / d) * reach, h[1] + (dy / d) * reach];
    return clearLine(h, aim) ? aim : null;
  }
  // fired(): called as the bolt strikes (a chase posts its "zap" then).
  function* bolt(aim, n, fired = null) {
    body.face = aim[0] >= body.pos.x ? 1 : -1;
    body.yawTo = body.face * (Math.PI / 2 - 0.25);
    yield* K.once('trick_windup');
    yield* K.once('trick_hold');
    if (K.electric) { K.electric.zap(aim[0], aim[1], body.clock); K.electric.burst(aim[0], aim[1], body.clock); }
    if (n) log(`toy: bolt ${n} at x ${r0(aim[0])} y ${r0(aim[1])}`);
    if (fired) fired();
    yield* K.wait(0.4);
    yield* K.once('trick_return');
  }
  const toyRefusal = () => {
    const p = K.look.ptr;
    if (!p || body.clock - p.t > TOY.fresh) return 'the pointer is not seen';
    if (Math.abs(p.y - body.pos.y) > TOY.level * PX) return 'wrong level';
    const d = Math.abs(p.x - body.pos.x);
    if (d < PX || d > TOY.far) return 'the pointer is too near or too far';
    return '';
  };
  K.lifeChecks.toy = () => {
    const why = toyRefusal();
    if (why) { log(`toy refused: ${why}`); return; }
    K.toyOff = false;
    core.run((function* toy() {
      yield* prelude();
      let n = 0;
      for (let i = 0; i < 2; i++) {
        if (K.toyOff || K.pressed) { log('toy: stopped'); return; }
        const aim = toyAim();
        if (!aim) { if (!i) log('toy: no clear line to the pointer'); break; }
        n += 1;
        yield* bolt(aim, n);
        if (i === 0) yield* K.wait(TOY.gap);
      }
      log(`toy: done (${n} bolts)`);
    })(), 'toy');
  };

  // -------------------------------------------------------------------------------------------
  // Clicks and window reactions

  const clicks = [];
  K.lifeChecks.click = (at) => {
    if (K.edge && K.edge.click && K.edge.click(at)) return;
    if (body.mode !== 'life') return;
    const t = body.clock;
    clicks.push(t);
    while (clicks.length && t - clicks[0] > 2) clicks.shift();
    core.run((function* click() {
      yield* prelude();
      if (clicks.length >= 3 && has('dizzy')) { clicks.length = 0; yield* K.once('dizzy'); return; }
      body.yawTo = body.face * HALF_YAW;
      const r = rnd();
      if (r < 0.3) yield* K.once('wave');
      else if (r < 0.5) yield* K.once('happy');
      else if (r < 0.65) yield* K.once('surprised');
      else if (r < 0.8) yield* K.once('cheer');
      else { yield* K.once('trick_windup'); yield* K.once('trick_hold'); yield* K.once('trick_return'); }
      body.yawTo = body.face * LIFE_YAW;
    })(), 'click');
  };
  K.reactions.moved = () => (function* moved() {
    log('window reaction: moved');
    body.yawTo = body.face * HALF_YAW;
    yield* K.once(rnd() < 0.5 ? 'surprised' : 'look_down');
    body.yawTo = body.face * LIFE_YAW;
  })();
  K.reactions.front = () => (function* front() {
    log('window reaction: active');
    K.holdFeet = true;
    body.yawTo = 0;
    K.lock = armLock();
    yield* K.once('notice');
    const cheered = K.moves && K.moves.cheerNow ? yield* K.moves.cheerNow('his window came to the front') : false;
    if (!cheered) yield* K.once(rnd() < 0.5 ? 'cheer' : 'happy');
    K.holdFeet = false;
    body.yawTo = body.face * LIFE_YAW;
  })();

  // -------------------------------------------------------------------------------------------
  // The chase link and Play Tag

  let gen = null; // the chase's own task
  const runChase = (task, name) => { gen = task; core.run(task, name); };
  const ours = () => !!gen && core.runner.task === gen;
  const link = createChaseLink({
    post: (n, v) => K.post(n, v),
    log,
    px: PX,
    hooks: {
      task: (kind) => {
        if (kind === 'up') runChase(upForChase(), 'chase up');
        else if (kind === 'held') runChase(runnerTask(), 'chase');
        else if (kind === 'wait') runChase(holdTask(), 'chase');
        else if (kind === 'stalk') runChase(link.tag ? standing(hunt()) : stalk(), 'chase');
      },
      object: (name, shown) => { if (K.showStolen) K.showStolen(name, shown); },
      tagStart: () => {
        if (K.away.away) K.away.away = false;
        if (K.away.greetPending) K.away.takeGreeting();
      },
    },
  });
  K.chase = link;
  K.lifeChecks.chase = (o) => link.order(o);
  K.lifeChecks.tag = (o) => link.tagOrder(o);
  // His part in a round lasts from the hunt order until he posts done or failed.
  Object.defineProperty(K, 'tagRound', { get: () => !!link.tag, configurable: true });
  K.lifeChecks.chaseGone = (why) => link.drop(why);
  // A round's invite holds the life loop until he is free.
  K.lifeChecks.tagInvite = () => (link.tag && link.st.phase === 'inviting' ? (function* hold() { K.play('idle', 0.3); yield* K.wait(0.2); })() : null);

  function* upForChase() {
    const c = pickUp(world(), null, body.pos.x);
    if (c) yield* T().goUp(c.seg.id, 'up onto a window top for the chase');
    gen = null;
  }
  // A chase task holds while its chase (its state record) is open; a new chase brings its own.
  const open = (st) => link.st === st && st.phase !== 'none';
  function* sit() {
    if (core.onWindowTop() && has('ledge_sit_enter') && has('ledge_sit') && has('ledge_sit_exit')) yield* T().ledgeSitDown();
  }
  const stand = () => K.standUp();
  function* holdTask() {
    const st = link.st;
    K.play('idle', 0.3);
    while (open(st)) yield;
  }
  // The leap steps on while its chase is leaving; until he is airborne anything else cancels it
  // (false), and a new task clears what the wind-up had under way.
  function* chaseLeap(to, st) {
    const g = T().leap({ kind: 'win', id: to.id, seg: to.seg, x: to.x, y: to.y }, true);
    let up = false;
    for (let r = g.next(); ; r = g.next()) {
      if (r.done) return { ok: r.value, cut: false };
      yield;
      up = up || inAir();
      if (!up && !(link.st === st && st.phase === 'leaving')) {
        core.run((function* cancelled() { K.play('idle', 0.3); yield* K.wait(0.3); })(), 'chase leap cancelled');
        return { ok: false, cut: true };
      }
    }
  }
  // The runner: he sits until the leave, stands, leaps to his target, sits there again until
  // the chase ends, then stands.
  function* runnerTask() {
    const st = link.st;
    const leaving = () => link.st === st && st.phase === 'leave-wait';
    yield* sit();
    while (link.st === st && st.phase === 'held') yield;
    if (!leaving()) { yield* stand(); return; }
    const exit = has('ledge_sit_exit') ? K.actions.ledge_sit_exit.getClip().duration : 0;
    while (leaving() && Date.now() < link.st.at - (exit + 0.2) * 1000) yield;
    yield* stand();
    while (leaving() && Date.now() < link.st.at) yield;
    if (!leaving()) return;
    // The zap gag at the cat, never two chases running.
    const cat = K.look.cat;
    const aim = !link.zapLast && cat && body.clock - cat.t <= 3 ? zapAim([cat.x, cat.y]) : null;
    link.zapLast = !!aim;
    if (aim) yield* bolt(aim, 0, link.zap);
    if (!leaving()) return;
    const to = link.st.to;
    link.leaving();
    const { ok, cut } = yield* chaseLeap(to, st);
    if (cut) return;
    if (!ok) { link.drop('the leap did not land', true); return; }
    link.last = to.id;
    link.landed();
    // An end heard in the air let him land; he does not sit down for a chase that is over.
    if (open(st) && st.phase === 'held') yield* sit();
    while (open(st)) yield;
    yield* stand();
  }
  // The runner's way out: the far end of another top, away from the chaser.
  function target() {
    const cat = K.look.cat && body.clock - K.look.cat.t <= 3 ? K.look.cat.x : body.pos.x;
    let best = null;
    for (const s of core.segs) {
      if (body.support && s.id === body.support.id) continue;
      const [lo, hi] = landRange(s, PX);
      if (hi < lo) continue;
      const x = Math.abs(lo - cat) > Math.abs(hi - cat) ? lo : hi;
      if (apart() && !apart().free(x, s.top)) continue;
      const d = s.id === link.last ? -1 : Math.abs(x - cat);
      if (!best || d > best.d) best = { id: s.id, seg: s, x, y: s.top, d };
    }
    return best;
  }
  // The runner's surface, read from her box in the spacing list.
  const surfaceOf = (box) => surfaceIn(box, core.segs, core.scr.floor, PX);
  const peerBox = () => {
    const ap = apart();
    const p = ap && ap.live().find((q) => q.name === link.st.peer || q.name === String(link.st.peer).split('-').pop());
    return p ? p.rect : null;
  };
  // Play Tag: he hunts Tavish. Off Tavish's surface the power leap to where Tavish will be, at
  // most every 6 s; otherwise the chase's moves with waits in place of failures; on his surface
  // legs after him. Every way is walked, run or sprinted by the hunt's gait clock, and every
  // landing keeps the player room to react.
  const looks = [];
  let leapAt = -Infinity;
  let lookedAgain = false;
  const paceNow = () => (looks.length > 1 ? tavishPace(looks[looks.length - 2], looks[looks.length - 1]) : null);
  const surfaceId = (s) => (s.kind === 'win' ? s.id : 'floor');
  const tavishNow = () => surfaceOf(peerBox());
  const roundOn = () => !!link.tag && link.st.phase !== 'none';
  // Tavish read again after a way (where he stands now when still on the surface s).
  const freshOn = (s) => { const b = tavishNow(); return b && surfaceId(b) === surfaceId(s) ? b : s; };
  // The power leap; true when the pass went on it (a leap, or the one more look it wanted).
  function* huntLeap(s) {
    if (body.clock - leapAt < TAG.LEAP_GAP) return false;
    const pace = paceNow();
    if (pace === null && !lookedAgain) { lookedAgain = true; yield* K.wait(0.2); return true; }
    lookedAgain = false;
    const x = huntLeapTo({ korrinX: body.pos.x, tavishX: s.x, pace, seg: s.seg || null, bounds: core.bounds() }, PX);
    if (x === null) return false;
    leapAt = body.clock;
    log(`the hunt: power leap to ${s.kind === 'win' ? `window ${s.id}` : 'the floor'} x ${r0(x)} (Tavish x ${r0(s.x)}, pace ${r0(pace || 0)} pt/s)`);
    yield* T().leap(s.kind === 'win' ? { kind: 'win', id: s.id, seg: s.seg, x, y: s.seg.top } : { kind: 'floor', x, y: core.scr.floor });
    return true;
  }
  // In a round his runs and sprints play at their pace.
  K.gaitScale = (clip, measured) => (link.tag ? tagTimeScale(clip, measured) : 1);
  const measured = (g) => (K.M && K.M.SPEED && K.M.SPEED[g]) || 0;
  // The gait of the next way, from the hunt's clock (d: Tavish's x less his).
  function gaitNow(clock, d) {
    const pace = paceNow();
    const away = pace !== null && Math.abs(pace) >= 0.5 * TAG.RUNNER_H * PX && Math.sign(pace) === Math.sign(d);
    const g = huntGait(clock, { now: body.clock, sprint: !!measured('sprint'), run: !!measured('run'), away, dist: d }, PX);
    if (g.line) log(g.line);
    return g.gait;
  }
  // Walks a way planned by huntWay or huntLeg to x. A way begun in a breather ends with it and
  // keeps going into the next one; stop(): the caller's own early end. True when he got there.
  function* huntGo(way, x, why, clock, stop, range = null) {
    const breather = body.clock < clock.breathUntil;
    const end = () => !roundOn() || !!(stop && stop()) || (breather && body.clock >= clock.breathUntil);
    if (way.walkFrom === null) return yield* K.goTo(x, way.gait, why, range, end, way.through || breather);
    return (yield* K.goTo(way.walkFrom, way.gait, why, range, end, true)) && (yield* K.goTo(x, 'walk', why, range, end));
  }
  const hereRange = () => (core.segmentUnderFeet() ? lipRange(core.segmentUnderFeet(), PX) : core.bounds());
  // A way off Tavish's surface (to a take-off or a lip); it ends early when he changes surface.
  function* huntWalk(clock, s, x, why, range = null) {
    const rg = range || hereRange();
    const to = Math.min(rg[1], Math.max(rg[0], x));
    const way = huntWay(body.pos.x, to, gaitNow(clock, s.x - body.pos.x), false, PX);
    const moved = () => { const b = tavishNow(); return !b || surfaceId(b) !== surfaceId(s); };
    yield* huntGo(way, to, why, clock, moved, range);
    return Math.abs(body.pos.x - to) <= 1;
  }
  // One leg on Tavish's surface; it ends early when he moves more than a height from where he
  // stood or changes surface.
  function* huntStep(clock, s, d) {
    const leg = huntLeg(body.pos.x, s.x, gaitNow(clock, d), PX);
    const stop = () => {
      const b = tavishNow();
      return !b || surfaceId(b) !== surfaceId(s) || Math.abs(b.x - s.x) > PX;
    };
    return yield* huntGo(leg, leg.to, 'the hunt: after Tavish', clock, stop);
  }
  // Across to Tavish's top: a way to the take-off, then the jump, its landing kept off him.
  function* huntAcross(clock, s, z) {
    if (!(yield* huntWalk(clock, s, z.from, `the chase: to the edge facing window ${s.id}`))) return;
    const x = tagLanding(z.x, freshOn(s).x, landRange(z.seg, PX), body.pos.x, PX);
    if (x === null || !(yield* T().jump({ kind: 'win', id: s.id, seg: z.seg, x, y: z.seg.top }, 'the chase: across'))) yield* K.wait(0.5);
  }
  // Up from the floor to Tavish's top: the jump, landing off him, or the wall run up a side
  // whose corner is far enough from him (a coin toss when both); neither: a wait.
  function* huntUp(clock, s) {
    const c = pickUp(world(), s.id, s.x);
    const x = c ? tagLanding(c.x, s.x, landRange(c.seg, PX), body.pos.x, PX) : null;
    const wall = T().pickClimb(s.id);
    const climb = wall && Math.abs(wall.wallX - s.x) >= TAG.LAND_OFF * PX ? wall : null;
    if (x === null && !climb) { yield* K.wait(0.5); return; }
    if (climb && (x === null || rnd() < 0.5)) {
      if (yield* huntWalk(clock, s, climb.startX, `to the foot of window ${s.id} to climb it`)) yield* T().climb(climb);
      return;
    }
    // The way to the take-off is the hunt's; where he lands is read again there (Tavish may
    // have gone on meanwhile).
    let late = false;
    const how = {
      walk: (tx, why) => huntWalk(clock, s, tx, why),
      landAt: () => { const now = tagLanding(c.x, freshOn(s).x, landRange(c.seg, PX), body.pos.x, PX); late = now === null; return now; },
    };
    if (!(yield* T().goUp(s.id, 'the chase: up to her', x, false, how)) && late) yield* K.wait(0.5);
  }
  // Down off his top from the end toward Tavish. With Tavish on the floor the landing keeps him
  // room for the fall and a reaction; when it cannot, he waits at the edge and looks again.
  // True when he waited (said: the wait was said already).
  function* huntDown(clock, s, said) {
    const seg = core.segmentUnderFeet();
    if (!seg) { yield* K.wait(0.3); return false; }
    const side = huntDropSide(seg, body.pos.x, s.x);
    const toe = K.M && K.M.TOE_JUMP ? K.M.TOE_JUMP[side > 0 ? 1 : 0] || 0 : 0;
    if (!(yield* huntWalk(clock, s, lipStop(seg, side, toe, PX), 'the chase: to the end toward Tavish to jump down', lipRange(seg, PX)))) return false;
    yield* T().turnTo(side);
    const edge = side < 0 ? seg.a : seg.b;
    const h = body.pos.y - core.scr.floor;
    const round = side < 0 ? seg.leftCorner : seg.rightCorner;
    const out = { x: body.pos.x, side, h, round, toEdge: Math.abs(edge - body.pos.x) };
    const reach = jumpDownX(world(), { ...out, r: rnd() });
    // Off a round corner no landing nearer than his shortest jump down clears the round.
    const least = round ? jumpDownX(world(), { ...out, r: 0 }) : null;
    const box = peerBox();
    const drop = huntDropTo({ side, edge, least, reach, fall: hopTime(h), tavishX: freshOn(s).x, tavishOnFloor: !!box && box[2] - core.scr.floor < PX }, PX);
    if (drop.wait) {
      if (!said) log('the hunt: Tavish is too near below, he waits at the edge');
      if (K.current !== 'idle') K.play('idle', 0.2);
      yield* K.wait(0.5);
      return true;
    }
    K.look.glanceAt(drop.x, core.scr.floor, 0.6, 'move', body.clock);
    yield* K.wait(0.3);
    yield* T().jump({ kind: 'floor', x: drop.x, y: core.scr.floor }, 'the chase: down to reach her');
    return false;
  }
  function* hunt() {
    const clock = huntGaitState(body.clock);
    const st = link.st;
    looks.length = 0;
    lookedAgain = false;
    let waited = false; // at the edge, Tavish too near below
    for (let t0 = NaN; ;) {
      // A pass that took no time gives the frame back; one that moved him is followed at once.
      if (body.clock === t0) yield;
      t0 = body.clock;
      if (!open(st)) return;
      const s = tavishNow();
      if (!s) { yield* K.wait(0.5); continue; }
      looks.push({ t: body.clock, x: s.x, surface: surfaceId(s) });
      if (looks.length > 2) looks.shift();
      const mine = core.onWindowTop() ? body.support.id : null;
      const d = s.x - body.pos.x;
      const wasWaiting = waited;
      waited = false;
      if (surfaceId(s) === (mine === null ? 'floor' : mine)) {
        // Beside Tavish he never holds: the stage judges the tag from the bodies.
        if (Math.abs(d) <= TAG.HUNT_NEAR * PX) {
          if (K.current !== 'idle') K.play('idle', 0.12);
          yield* K.wait(0.2);
          continue;
        }
        const x0 = body.pos.x;
        yield* huntStep(clock, s, d);
        // A leg that gains under 2 pt: a short wait, then another look.
        if (Math.abs(body.pos.x - x0) < 2) yield* K.wait(0.5);
      } else if (mine !== null && s.kind === 'win' && pickZip(world(), body, s.id)) yield* huntAcross(clock, s, pickZip(world(), body, s.id));
      else if (yield* huntLeap(s)) waited = wasWaiting && lookedAgain; // the one more look keeps the wait said
      else if (mine !== null) waited = yield* huntDown(clock, s, wasWaiting);
      else yield* huntUp(clock, s);
      link.progress();
    }
  }
  // A leg that ran through is followed at once; when nothing moves him for 0.12 s, or the hunt
  // is over, he stands.
  function* standing(task) {
    let still = 0;
    for (;;) {
      const x = body.pos.x;
      const r = task.next();
      if (r.done) { if (GAITS.has(K.current)) K.play('idle', 0.2); return; }
      if (Math.abs(body.pos.x - x) > 0.01 || body.mode !== 'life') still = 0;
      else if ((still += body.dt || 0) >= TAG.STAND_S && GAITS.has(K.current)) K.play('idle', 0.2);
      yield r.value;
    }
  }
  // The chaser's stalk (outside Play Tag): toward her on the same surface, else across, down or
  // up to her; a runner with no surface for 1.5 s is met at her foot.
  function* stalk() {
    const counts = createStalkCounts();
    const footWatch = createFootWatch(PX);
    let footSaid = '';
    const st = link.st;
    if (has('notice')) yield* K.once('notice');
    for (;;) {
      if (!open(st)) return;
      const box = peerBox();
      const raw = surfaceOf(box);
      const s = footWatch.see(raw, box, body.clock, { segs: core.segs, floor: core.scr.floor, bounds: core.bounds() });
      if (!s) { yield* K.wait(0.5); continue; }
      const footKey = s.foot ? String(surfaceId(s)) : '';
      if (footKey !== footSaid && footKey !== '') log(`the chase: no surface under her, he meets her ${s.kind === 'win' ? `at window ${s.id}` : 'from the floor'}`);
      footSaid = footKey;
      const seg = core.segmentUnderFeet();
      const where = body.support && body.support.kind === 'floor' ? 'floor' : seg ? 'top' : 'other';
      const up = where === 'floor' && s.kind === 'win';
      const jump = up && !!pickUp(world(), s.id, s.x);
      const climb = up && !!T().pickClimb(s.id);
      const m = stalkMove({ her: s, where, mine: seg, x: body.pos.x, zip: where === 'top' && s.kind === 'win' && !!pickZip(world(), body, s.id), jump, climb, coin: jump && climb ? rnd() : 0 }, PX);
      if (m.act === 'arrive') break;
      const x0 = body.pos.x;
      let why = '';
      if (m.act === 'wait') yield* K.wait(m.t);
      else if (m.act === 'walk') {
        yield* K.goTo(m.to, 'walk', 'the chase: toward her', null, () => !open(st));
        why = counts.walked(Math.abs(s.x - x0) - Math.abs(s.x - body.pos.x), s.foot);
      } else if (m.act === 'zip') {
        const z = pickZip(world(), body, s.id);
        yield* K.goTo(z.from, 'walk', `the chase: to the edge facing window ${z.seg.id}`);
        // A refused jump (no room beside another pet, no clip) takes no time: wait and count it.
        if (!(yield* T().jump({ kind: 'win', id: z.seg.id, seg: z.seg, x: z.x, y: z.seg.top }, 'the chase: across'))) {
          yield* K.wait(0.3);
          why = counts.waited();
        }
      } else if (m.act === 'down') {
        yield* T().comeDown('the chase: down to reach her');
        if (core.onWindowTop()) why = 'no way down';
      } else if (m.act === 'jump' || m.act === 'climb') {
        if (m.act === 'jump') yield* T().goUp(s.id, 'the chase: up to her', s.x);
        else yield* T().climb(T().pickClimb(s.id));
        why = counts.wentUp(core.onWindowTop() && body.support.id === s.id);
      } else if (m.act === 'fromFloor') footWatch.noWayUp(s.id);
      else if (m.act === 'drop') why = m.why;
      else {
        yield* K.wait(0.3);
        why = counts.waited();
      }
      if (why === 'arrive') break;
      if (why) { link.drop(why, true); return; }
    }
    body.face = (peerBox() ? (peerBox()[0] + peerBox()[1]) / 2 : body.pos.x) >= body.pos.x ? 1 : -1;
    body.yawTo = body.face * LIFE_YAW;
    // Unless the thing is his spark (in his hand already), a zap at her feet when the line is clear.
    const pb = peerBox();
    const feet = pb ? zapAim([body.pos.x < (pb[0] + pb[1]) / 2 ? pb[0] : pb[1], pb[2] + 4]) : null;
    if (feet && link.st.object !== 'korrin-spark') yield* bolt(feet, 0, link.zap);
    link.near();
    K.play('idle', 0.3);
    // He holds until the chase ends; when the thief leaves with his thing he looks up after her.
    let looked = false;
    while (open(st)) {
      if (link.watched() && !looked) {
        looked = true;
        yield* K.once('look_up');
        K.play('idle', 0.3);
      }
      yield;
    }
  }

  // Each frame after the task step.
  const freeNow = () => {
    const reasons = [];
    if (!K.started) reasons.push('not started');
    if (K.quiet && K.quiet.phase) reasons.push(`quiet ${K.quiet.phase}`);
    if (K.away.away) reasons.push('away');
    if (body.mode !== 'life') reasons.push(`mode ${body.mode}`);
    const sup = body.support ? body.support.kind : 'none';
    if (sup !== 'floor' && !(sup === 'win' && core.segmentUnderFeet())) reasons.push(`support ${sup}${sup === 'win' ? ' without a segment' : ''}`);
    if (K.pressed) reasons.push('mouse down');
    if (K.away.greetPending) reasons.push('greeting due');
    if (body.mode === 'wall') reasons.push('climbing');
    return reasons;
  };
  // His surface and point for the progress clocks (no surface in the air or on a wall).
  const whereMe = () => {
    const k = body.support ? body.support.kind : 'air';
    return { surface: k === 'floor' ? 'floor' : k === 'win' ? `win ${body.support.id}` : null, x: body.pos.x, y: body.pos.y };
  };
  K.afterTask = () => {
    if (!link.active() && !(link.obj && link.obj.shown)) return;
    const notFree = freeNow();
    const runnerFree = notFree.length === 0 && core.onWindowTop();
    const onFloor = !!body.support && body.support.kind === 'floor';
    let floorWhy = '';
    if (onFloor) {
      if (!pickUp(world(), null, body.pos.x)) floorWhy = 'no window top in reach';
      else if (core.segs.length < 2) floorWhy = 'only one window top to use';
    }
    const runner = link.st.role === 'runner';
    link.step({
      free: runner ? runnerFree : notFree.length === 0, notFree, chill: !!(K.plan && K.plan.on && !K.plan.home),
      onFloor, floorReady: onFloor && K.started && !K.away.away && body.mode === 'life' && !K.pressed && !K.away.greetPending,
      onFloorInvite: floorWhy, inAir: inAir(), ours: ours(), pressed: K.pressed, target, me: whereMe(),
    });
  };
  return link;
}
