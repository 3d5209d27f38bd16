// The stage page: hosts one frame per companion that is out, keeps what each page last said,
// relays between the pages, talks to the native side (its pushes in, `stage_post` out) and runs
// the one 250 ms tick. `WobblinStage` holds the pure rules (tables, record checks, routing, the
// spacing lists, the start watch); the glue below them exists only in a page with a document.
(function (win) {
  'use strict';

  // ---------------------------------------------------------------------------------------------
  // Pure rules

  const freeze = (o) => Object.freeze(o);
  const ROSTER = freeze([
    freeze({ id: 'hero-korrin', kind: 'korrin', page: '3d/hero-korrin/index.html' }),
    freeze({ id: 'bluebird', kind: 'bird', page: '3d/bluebird/index.html' }),
    freeze({ id: 'cat-tufton', kind: 'cat', page: '3d/cat-tufton/index.html' }),
    freeze({ id: 'hero-tavish', kind: 'tavish', page: '3d/hero-tavish/index.html' }),
  ]);
  const ROLES = freeze(['screen', 'windows', 'pointer', 'idle', 'keys', 'dark', 'command', 'letGo', 'peer', 'chill', 'chase', 'tagplay', 'tagMove', 'putAway']);
  const listeners = (names) => freeze(Object.fromEntries(ROLES.map((r, i) => [r, names[i] || null])));
  // The page function the stage calls for each role; null: never called for that kind. The bird
  // answers to the cat's names.
  const KINDS = freeze({
    korrin: listeners(['korrinScreen', 'korrinWindows', 'korrinPointer', 'korrinIdle', 'korrinKeys', null, 'korrinCommand', 'korrinRelease', 'peerState', 'chillPlan', 'chaseOrder', 'tagOrder', null, null]),
    bird: listeners(['catScreen', 'catWindows', 'catMouse', 'catIdle', null, null, 'catCommand', 'catLetGo', null, 'chillPlan', 'chaseOrder', null, null, 'wrennaPutAway']),
    cat: listeners(['catScreen', 'catWindows', 'catMouse', 'catIdle', null, null, 'catCommand', 'catLetGo', null, 'chillPlan', 'chaseOrder', 'tagOrder', null, null]),
    tavish: listeners(['tavishScreen', 'tavishWindows', 'tavishPointer', 'tavishIdle', null, 'tavishDark', 'tavishCommand', 'tavishRelease', 'peerState', 'chillPlan', 'chaseOrder', 'tagOrder', 'tagMove', null]),
  });

  const MAX = 8;
  const TICK_MS = 250;
  const PUT_AWAY_MS = 2900;
  const START_S = 20;
  const ALIVE_MS = 60000;
  const PLANK_ID = 900000001;
  const OFF_PLAN = freeze({ on: false, mode: 'win', win: null, x: 0, need: 0 });
  const CHASE_STATES = freeze(['ready', 'near', 'zap', 'gone', 'done', 'failed', 'took', 'gave', 'head']);
  const TAG_STATES = freeze(['ready', 'failed', 'done', 'walk', 'step', 'drop', 'swap', 'fall', 'refused', 'breath']);
  const QUIET_PHASES = freeze(['out', 'gone', 'in', 'back']);
  const DOOR_IDS = freeze(['hero-tavish', 'cat-tufton']);
  const BRANCH_IDS = freeze(['bluebird']);
  const TAG_IDS = freeze(['hero-korrin', 'hero-tavish', 'cat-tufton']);
  const HOME_OFF_IDS = TAG_IDS;

  const kindOf = (id) => {
    const row = ROSTER.find((r) => r.id === id);
    return row ? row.kind : null;
  };

  // Records come from other frames, i.e. other realms: lists are told by Array.isArray, and every
  // check reads the value once into a copy of this realm and checks the copy.
  const isNum = (v) => typeof v === 'number' && Number.isFinite(v);
  const isWhole = (v, lo, hi) => Number.isInteger(v) && v >= lo && v <= hi;
  const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
  const listCopy = (v, most) => (Array.isArray(v) ? Array.prototype.slice.call(v, 0, most) : null);

  function boxOf(v) {
    const c = listCopy(v, 5);
    return c && c.length === 4 && c.every(isNum) && c[0] <= c[1] && c[2] <= c[3] ? c : null;
  }
  const isBox = (v) => boxOf(v) !== null;

  // A number as the spacing report carries it: numeric texts convert; anything that does not
  // give a finite number reads 0.
  function numberOr0(v) {
    let n = 0;
    try {
      n = Number(v);
    } catch (_) {
      return 0;
    }
    return Number.isFinite(n) ? n : 0;
  }

  function castFilter(ids) {
    const list = listCopy(ids, Infinity) || [];
    return ROSTER.map((r) => r.id).filter((id) => list.includes(id)).slice(0, MAX);
  }

  function checkChillReport(v) {
    if (!isRecord(v)) return null;
    const { w, ways, at, full, stuck, busy, home } = v;
    if (!isNum(w) || w <= 0 || w > 600) return null;
    if (ways !== undefined && !Array.isArray(ways)) return null;
    const kept = [];
    for (const e of listCopy(ways, 64) || []) {
      const c = listCopy(e, 4);
      if (c && c.length === 3 && c.every(isNum) && c[1] <= c[2]) kept.push(c);
    }
    const seat = listCopy(at, 3);
    return {
      w,
      ways: kept,
      at: seat && seat.length === 2 && seat.every(isNum) ? seat : null,
      full: full === true,
      stuck: stuck === true,
      busy: busy === true,
      home: home === true,
    };
  }

  function checkReport(v, states, last) {
    const c = listCopy(v, 4);
    if (!c || c.length < 4 || c[0] !== 1 || !isWhole(c[1], 1, 1e9) || !states.includes(c[2])) return null;
    return [c[1], c[2], last(c[3])];
  }
  const checkChaseReport = (v) => checkReport(v, CHASE_STATES, (t) => (isNum(t) ? t : 0));
  const checkTagReport = (v) => checkReport(v, TAG_STATES, (n) => (isWhole(n, 0, 1e9) ? n : 0));

  function checkDance(v) {
    const c = listCopy(v, 9);
    return c && c.length === 8 && c.every(isNum) ? c : null;
  }

  function checkDoor(v) {
    const c = listCopy(v, 11);
    if (!c || c.length !== 10 || !c.every(isNum)) return null;
    const [ver, st, seq, fromWin, , , toWin] = c;
    return ver === 1 && isWhole(st, 0, 5) && isWhole(seq, 0, Infinity) && isWhole(fromWin, -2, Infinity) && isWhole(toWin, -2, Infinity) ? c : null;
  }

  // The spacing report of `id`: {spacing} is null when its rect is refused (the last good one
  // stays); {door} is what the kept door becomes.
  function checkApart(v, id) {
    const r = isRecord(v) ? v : {};
    const { rect, goal, since, claimT, door } = r;
    const box = boxOf(rect);
    return {
      spacing: box ? { rect: box, goal: boxOf(goal), since: numberOr0(since), claimT: numberOr0(claimT) } : null,
      door: DOOR_IDS.includes(id) ? checkDoor(door) : null,
    };
  }

  const pairsOf = (v, lo, hi, ok) => Array.isArray(v) && v.length >= lo && v.length <= hi && v.every((p) => Array.isArray(p) && p.length === 2 && p.every(isNum) && ok(p));

  // {ok, value}: value null is "no branch". Checked on a deep copy.
  function checkBranch(v) {
    let b;
    try {
      b = JSON.parse(JSON.stringify(v === undefined ? null : v));
    } catch (_) {
      return { ok: false, value: null };
    }
    if (b === null) return { ok: true, value: null };
    if (!isRecord(b) || b.v !== 1 || typeof b.key !== 'string' || b.key.length > 200 || (b.side !== 1 && b.side !== -1)) return { ok: false, value: null };
    if (!['edgeX', 'yb', 'L', 'a', 'b', 'growing'].every((k) => isNum(b[k])) || b.a > b.b) return { ok: false, value: null };
    if (!pairsOf(b.line, 2, 200, () => true) || !pairsOf(b.th, b.line.length, b.line.length, () => true)) return { ok: false, value: null };
    if (!pairsOf(b.held, 0, 16, (p) => p[0] <= p[1])) return { ok: false, value: null };
    const twigOk = (t) => isRecord(t) && isNum(t.x0) && isNum(t.x1) && isNum(t.reach) && typeof t.up === 'boolean';
    if (b.twigs !== undefined && !(Array.isArray(b.twigs) && b.twigs.length <= 16 && b.twigs.every(twigOk))) return { ok: false, value: null };
    const value = { v: 1, key: b.key, side: b.side, edgeX: b.edgeX, yb: b.yb, L: b.L, a: b.a, b: b.b, growing: b.growing, line: b.line, th: b.th, held: b.held };
    if (b.twigs !== undefined) value.twigs = b.twigs.map((t) => ({ x0: t.x0, x1: t.x1, reach: t.reach, up: t.up }));
    return { ok: true, value };
  }

  function checkQuiet(v) {
    const c = listCopy(v, 3);
    return c && QUIET_PHASES.includes(c[0]) && (c[1] === 'left' || c[1] === 'right') ? [c[0], c[1]] : null;
  }

  const inside = (b, p) => p[0] >= b[0] && p[0] <= b[1] && p[1] >= b[2] && p[1] <= b[3];

  // Which character takes the pointer: the first held one in stage order, else the last whose
  // body box holds the pointer (edges count). `entries` maps id → {held, box}.
  function pointerTarget(order, entries, pointer) {
    for (const id of order) if (entries.get(id).held) return id;
    if (!pointer) return null;
    let target = null;
    for (const id of order) {
      const b = entries.get(id).box;
      if (b && inside(b, pointer)) target = id;
    }
    return target;
  }

  function clickSummary(order, entries) {
    const es = order.map((id) => entries.get(id));
    return { rects: es.map((e) => e.box).filter(isBox), grab: es.some((e) => e.held), poll: es.some((e) => e.poll) };
  }

  // The `ApartPeer` list for page `forId`.
  function apartList(order, entries, forId) {
    const out = [];
    for (const id of order) {
      const e = entries.get(id);
      if (id === forId || !e.spacing || !isBox(e.spacing.rect)) continue;
      const s = e.spacing;
      const item = { name: id, rect: s.rect.slice(), goal: s.goal ? s.goal.slice() : null, since: s.since, claimT: s.claimT };
      if (e.dance) item.dance = e.dance.slice();
      if (e.door && DOOR_IDS.includes(forId) && DOOR_IDS.includes(id)) item.door = e.door.slice();
      out.push(item);
    }
    return out;
  }

  function peerState(entries) {
    const cat = entries.get('cat-tufton');
    return cat && isBox(cat.box) ? { v: 1, app: 'cat', actors: { cat: { box: cat.box.slice() } } } : null;
  }

  // The start watch: 'reload' once, then 'giveUp' once, for a page that never says ready.
  function startWatch(e, now) {
    if (e.ready || e.watched || now - e.born < START_S * 1000) return null;
    return e.reloaded ? 'giveUp' : 'reload';
  }

  function aliveLine(e, now) {
    const quiet = Math.round((now - (e.lastPost === null ? e.born : e.lastPost)) / 1000);
    return `stage: ${e.id} alive, ${e.ready ? 'ready' : 'not ready'}, quiet ${quiet} s`;
  }

  function heldIds(order, entries) {
    return order.filter((id) => entries.get(id).held);
  }

  // Two different screen tests; the routines name the one they mean.
  // A window is full-screen or maximised: as wide as the screen and as tall as its work area.
  function fullScreenWindowUp(screen, windows) {
    if (!screen || !Array.isArray(windows)) return false;
    return windows.some((w) => w.x1 - w.x0 >= screen.w - 2 && Math.abs(w.top - w.bottom) >= screen.h - screen.menu - screen.floor - 4);
  }
  // A window covers the whole screen, menu bar and floor strip included.
  function windowCoversScreen(screen, windows) {
    if (!screen || !Array.isArray(windows)) return false;
    return windows.some((w) => w.x0 <= 2 && w.x1 >= screen.w - 2 && w.top >= screen.h - 2 && w.bottom <= 2);
  }

  function newEntry(id, frame, now) {
    return {
      id,
      kind: kindOf(id),
      frame,
      ready: false,
      held: false,
      poll: false,
      box: null,
      spacing: null,
      dance: null,
      door: null,
      seat: null,
      homeOff: false,
      branch: null,
      branchText: 'null',
      sentPlan: '',
      sentChase: '',
      sentTag: '',
      chaseReport: null,
      tagReport: null,
      lastPost: null,
      born: now,
      reloaded: false,
      watched: false,
      nextBeat: now + ALIVE_MS,
    };
  }

  const WobblinStage = freeze({
    ROSTER, KINDS, ROLES, MAX, TICK_MS, PUT_AWAY_MS, START_S, ALIVE_MS, PLANK_ID, OFF_PLAN,
    CHASE_STATES, TAG_STATES, kindOf, isBox, boxOf, castFilter,
    checkChillReport, checkChaseReport, checkTagReport, checkApart, checkDance, checkDoor, checkBranch, checkQuiet,
    pointerTarget, clickSummary, apartList, peerState, startWatch, aliveLine, heldIds,
    fullScreenWindowUp, windowCoversScreen, newEntry,
  });
  win.WobblinStage = WobblinStage;
  if (typeof module !== 'undefined' && module.exports) module.exports = WobblinStage;
  if (!win.document || typeof win.document.createElement !== 'function') return;

  // ---------------------------------------------------------------------------------------------
  // Page glue

  const doc = win.document;
  const container = doc.getElementById('stage');
  const entries = new Map();
  let order = [];
  const pushed = { screen: null, screenText: null, windows: null, pointer: null, down: null, idle: null, keys: null, keysAt: 0, dark: null, arena: false };
  const sent = { rects: null, grab: null, poll: null };

  // The routines of the stage plug in here; each slot does nothing until its module exists.
  //   together(now), chill(now), chase(now), tag(now), pointerPlay(now), meetings(now): the
  //     tick's steps 1 to 6, in that order (chill includes the arena hide);
  //   menu: the pet menu, {openId(), open(id, box, screen) -> open now, close(), follow(id, box),
  //     pointer(x, y)};
  //   plank(entry) -> the plank record shown in front of that page's window list, or null;
  //   plankInUse() -> whether every frame but the bird's is drawn over hers;
  //   tagPass(id) -> true when a press on that character passes through to the stage;
  //   onWindows(list), onPointer(x, y, press), onKeys(s), onCommand(entry), onRemove(entry),
  //   onReady(entry), onLog(entry, text), onChase(entry, report), onTag(entry, report):
  //     the event rules of the routines (window glance and seat hold, pointer play and the toy,
  //     chase and Play Tag stops, homes forgotten, the quiet forgotten, refusals, reports).
  const routines = {
    together: null, chill: null, chase: null, tag: null, pointerPlay: null, meetings: null,
    menu: null, plank: null, plankInUse: null, tagPass: null,
    onWindows: null, onPointer: null, onKeys: null, onCommand: null, onRemove: null, onReady: null,
    onLog: null, onChase: null, onTag: null,
  };

  function toNative(name, v) {
    const shell = win.WobblinShell;
    if (!shell || typeof shell.invoke !== 'function') return;
    try {
      const reply = shell.invoke('stage_post', { name, v: v === undefined ? null : v });
      if (reply && typeof reply.catch === 'function') reply.catch(() => {});
    } catch (_) {
      // the reply and any error are ignored
    }
  }
  const log = (line) => toNative('log', line);

  // A routine's failure is logged and must not stop the tick or the push that ran it.
  function run(slot, ...args) {
    const fn = routines[slot];
    if (typeof fn !== 'function') return undefined;
    try {
      return fn(...args);
    } catch (err) {
      log(`stage: ${slot} failed: ${err && err.message}`);
      return undefined;
    }
  }

  function callPage(e, fnName, args) {
    if (!fnName) return;
    try {
      const w = e.frame.contentWindow;
      const fn = w && w[fnName];
      if (typeof fn === 'function') fn.apply(w, args);
    } catch (_) {
      // a page in the middle of reloading
    }
  }
  const tell = (e, role, ...args) => callPage(e, KINDS[e.kind][role], args);
  // The stage's own command words (the quiet, the glance, the rhythm, moments, pointer play,
  // Playtime) go out through here: the second argument true tells the page they are not the
  // user's pick, so they never stand in for a greeting. The bird hears them behind "bird ".
  const sayWord = (e, text) => tell(e, 'command', e.kind === 'bird' ? `bird ${text}` : text, true);
  const readyEntries = () => order.map((id) => entries.get(id)).filter((e) => e.ready);
  const copy = (v) => (v === null || typeof v !== 'object' ? v : JSON.parse(JSON.stringify(v)));

  function windowsFor(e) {
    if (!pushed.windows) return null;
    const plank = run('plank', e);
    return plank ? [plank, ...copy(pushed.windows)] : copy(pushed.windows);
  }

  function sendClicks() {
    const s = clickSummary(order, entries);
    const rects = JSON.stringify(s.rects);
    if (rects !== sent.rects) {
      sent.rects = rects;
      toNative('rects', s.rects);
    }
    if (s.grab !== sent.grab) {
      sent.grab = s.grab;
      toNative('grab', s.grab);
    }
    if (s.poll !== sent.poll) {
      sent.poll = s.poll;
      toNative('poll', s.poll);
    }
  }

  function route() {
    const target = pointerTarget(order, entries, pushed.pointer);
    const pass = target !== null && !entries.get(target).held && run('tagPass', target) === true;
    for (const [id, e] of entries) e.frame.style.pointerEvents = id === target && !pass ? 'auto' : 'none';
  }

  function restack() {
    const overBird = run('plankInUse') === true;
    order.forEach((id, i) => {
      const e = entries.get(id);
      e.frame.style.zIndex = String(overBird && e.kind !== 'bird' ? order.length + 1 + i : i + 1);
    });
  }

  const pageUrl = (id) => `3d/${encodeURIComponent(id)}/index.html`;

  function addFrame(id, now) {
    const frame = doc.createElement('iframe');
    frame.className = 'pet';
    frame.title = id;
    frame.style.pointerEvents = 'none';
    const e = newEntry(id, frame, now);
    frame.addEventListener('load', () => log(`stage: ${id} frame loaded`));
    frame.addEventListener('error', () => log(`stage: ${id} frame error`));
    frame.src = pageUrl(id);
    entries.set(id, e);
    container.appendChild(frame);
    log(`stage: ${id} frame added`);
  }

  function removeCharacter(id) {
    const e = entries.get(id);
    run('onRemove', e);
    // Gone before its page hears anything: whatever the fading page posts now is dropped.
    entries.delete(id);
    if (KINDS[e.kind].putAway) {
      tell(e, 'putAway');
      e.frame.style.pointerEvents = 'none';
      e.frame.style.zIndex = '0';
      win.setTimeout(() => e.frame.remove(), PUT_AWAY_MS);
    } else {
      e.frame.remove();
    }
  }

  // Closes the open pet menu unless `keep` says its character may keep it.
  function closeMenu(keep = () => false) {
    const m = routines.menu;
    if (!m) return;
    try {
      const open = m.openId();
      if (open !== null && open !== undefined && !keep(open)) m.close();
    } catch (err) {
      log(`stage: menu failed: ${err && err.message}`);
    }
  }

  function openMenu(e) {
    let words = 'has no menu script';
    const m = routines.menu;
    if (m) {
      try {
        words = m.open(e.id, e.box, pushed.screen) ? 'open' : 'not open';
      } catch (err) {
        words = 'not open';
        log(`stage: menu failed: ${err && err.message}`);
      }
    }
    log(`stage: menu ${e.id} ${words}${e.box ? '' : ', no body rect'}${pushed.screen ? '' : ', no screen'}`);
  }

  function catchUp(e, now) {
    e.ready = true;
    e.dance = null;
    e.door = null;
    if (e.reloaded && !e.watched) log(`stage: ${e.id} started after its page was loaded again (${((now - e.born) / 1000).toFixed(1)} s)`);
    e.reloaded = false;
    if (pushed.screen) tell(e, 'screen', copy(pushed.screen));
    if (pushed.windows) tell(e, 'windows', windowsFor(e));
    e.sentPlan = '';
    run('onReady', e);
    e.sentChase = '';
    e.sentTag = '';
    if (pushed.pointer) tell(e, 'pointer', pushed.pointer[0], pushed.pointer[1]);
    if (pushed.idle !== null) tell(e, 'idle', pushed.idle);
    if (pushed.keys !== null) tell(e, 'keys', pushed.keys);
    if (pushed.dark !== null) tell(e, 'dark', pushed.dark);
  }

  // One post from a frame, after its sender was checked.
  function handle(e, name, v, now) {
    const touch = () => {
      e.lastPost = now;
    };
    switch (name) {
      case 'rect': {
        const box = boxOf(v);
        if (box) e.box = box;
        touch();
        sendClicks();
        route();
        if (routines.menu && e.box) routines.menu.follow(e.id, e.box);
        return;
      }
      case 'grab':
        e.held = v === true;
        touch();
        if (v === true) closeMenu();
        sendClicks();
        route();
        return;
      case 'poll':
        e.poll = v === true;
        touch();
        sendClicks();
        route();
        return;
      case 'log':
        if (typeof v !== 'string') return;
        touch();
        log(`${e.id}: ${v}`);
        run('onLog', e, v);
        return;
      case 'ready':
        touch();
        catchUp(e, now);
        return;
      case 'menu':
        if (Array.isArray(v)) return;
        touch();
        openMenu(e);
        return;
      case 'apart': {
        const r = checkApart(v, e.id);
        if (r.spacing) e.spacing = r.spacing;
        e.door = r.door;
        return;
      }
      case 'branch': {
        if (!BRANCH_IDS.includes(e.id)) return;
        const r = checkBranch(v);
        const text = JSON.stringify(r.value);
        if (!r.ok || text === e.branchText) return;
        e.branch = r.value;
        e.branchText = text;
        touch();
        return;
      }
      case 'dance':
        e.dance = checkDance(v);
        return;
      case 'chill': {
        const seat = checkChillReport(v);
        if (seat) e.seat = seat;
        return;
      }
      case 'chase': {
        const r = checkChaseReport(v);
        if (!r) return;
        touch();
        e.chaseReport = r;
        run('onChase', e, r);
        return;
      }
      case 'tagplay': {
        if (!TAG_IDS.includes(e.id)) return;
        const r = checkTagReport(v);
        if (!r) return;
        touch();
        e.tagReport = r;
        run('onTag', e, r);
        return;
      }
      case 'quiet': {
        const q = checkQuiet(v);
        if (!q) return;
        touch();
        log(`${e.id}: quiet ${q[0]} (${q[1]})`);
        return;
      }
      case 'homeOff':
        if (HOME_OFF_IDS.includes(e.id) && v === true) e.homeOff = true;
        return;
      default:
    }
  }

  const stage = freeze({
    // A post counts only from the page now loaded in that character's frame: a post without a
    // sender, from a fading frame or from another frame posing as it is dropped.
    post(id, name, v, from) {
      const e = entries.get(id);
      if (!e || !from || from !== e.frame.contentWindow) return;
      try {
        handle(e, name, v, Date.now());
      } catch (err) {
        log(`stage: post ${name} from ${id} failed: ${err && err.message}`);
      }
    },
  });

  // Native pushes. Each handles its push whole; a failure is logged, never thrown at the shell.
  function push(name, fn) {
    win[name] = function (...args) {
      try {
        fn(...args);
      } catch (err) {
        log(`stage: ${name} failed: ${err && err.message}`);
      }
    };
  }

  push('stageCast', (ids) => {
    const next = castFilter(ids);
    closeMenu((open) => next.includes(open));
    for (const id of order) if (!next.includes(id)) removeCharacter(id);
    const now = Date.now();
    for (const id of next) if (!entries.has(id)) addFrame(id, now);
    order = next;
    restack();
    sendClicks();
    route();
  });

  push('stageScreen', (screen) => {
    const text = JSON.stringify(screen);
    if (text !== pushed.screenText) closeMenu();
    pushed.screen = screen;
    pushed.screenText = text;
    for (const e of readyEntries()) tell(e, 'screen', copy(screen));
  });

  push('stageWindows', (list) => {
    if (!Array.isArray(list)) return;
    run('onWindows', list);
    pushed.windows = list;
    for (const e of readyEntries()) tell(e, 'windows', windowsFor(e));
  });

  push('stagePointer', (x, y, down) => {
    const was = pushed.down;
    pushed.pointer = [x, y];
    pushed.down = down === 1 ? true : down === 0 ? false : null;
    run('onPointer', x, y, pushed.down === true && was !== true);
    route();
    if (routines.menu) routines.menu.pointer(x, y);
    for (const e of readyEntries()) tell(e, 'pointer', x, y);
  });

  push('stageIdle', (s) => {
    pushed.idle = s;
    for (const e of readyEntries()) tell(e, 'idle', s);
  });

  push('stageKeys', (s) => {
    pushed.keys = s;
    pushed.keysAt = Date.now();
    run('onKeys', s);
    for (const e of readyEntries()) tell(e, 'keys', s);
  });

  push('stageDark', (d) => {
    pushed.dark = d === true;
    for (const e of readyEntries()) tell(e, 'dark', pushed.dark);
  });

  push('stageArena', (b) => {
    const up = b === true;
    if (up !== pushed.arena) log(`stage: the Arena ${up ? 'is in front' : 'went to the back'}`);
    pushed.arena = up;
  });

  push('stageLetGo', () => {
    for (const id of heldIds(order, entries)) {
      const e = entries.get(id);
      e.held = false;
      tell(e, 'letGo');
    }
    sendClicks();
    route();
  });

  push('stageCommand', (id, text) => {
    const e = entries.get(id);
    if (!e || typeof text !== 'string') return;
    run('onCommand', e);
    tell(e, 'command', text);
  });

  // The 250 ms tick: the routines in their order, then the per-frame beats.
  function tick() {
    const now = Date.now();
    run('together', now);
    run('chill', now);
    run('chase', now);
    run('tag', now);
    run('pointerPlay', now);
    run('meetings', now);
    const cat = peerState(entries);
    for (const id of order) {
      const e = entries.get(id);
      if (now >= e.nextBeat) {
        e.nextBeat = now + ALIVE_MS;
        log(aliveLine(e, now));
      }
      const watch = startWatch(e, now);
      if (watch === 'reload') {
        log(`stage: ${id} not started after ${START_S} s, its page is loaded again`);
        e.reloaded = true;
        e.born = now;
        e.frame.src = pageUrl(id);
      } else if (watch === 'giveUp') {
        log(`stage: ${id} still not started ${START_S} s after its page was loaded again`);
        e.watched = true;
      }
      callPage(e, 'apartPeers', [apartList(order, entries, id)]);
      if (cat) tell(e, 'peer', copy(cat));
    }
  }

  // The web view's own menu never opens over the stage: a secondary press belongs to the pet menu.
  win.addEventListener('contextmenu', (ev) => ev.preventDefault(), { capture: true });
  Object.defineProperty(win, '__stage', { value: stage, enumerable: true });
  win.setInterval(tick, TICK_MS);
  const hello = () => toNative('ready', 1);
  if (doc.readyState === 'loading') doc.addEventListener('DOMContentLoaded', hello, { once: true });
  else hello();
})(typeof window !== 'undefined' ? window : globalThis);
