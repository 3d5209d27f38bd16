// Korrin's set list on a window top: which moves exist with the clips he has, the room each one
// needs, the weighted draw with its cool-downs, and the cheers. Pure: the top he stands on, the
// clock, the spacing check and the random draws come in.
import { PX } from './travel-constants.js';
import { clamp } from '../companion/segments.js';
import { landRange } from './travel-pickers.js';

// w: weight per pass; loops: whole loops played (doubled while away); face: out (to the viewer),
// side (three-quarter), along (along the top); cool: seconds before the same entry again.
const entry = (name, family, w, cool, o = {}) => Object.freeze({ name, family, w, cool, loops: null, face: '', prop: '', look: false, ...o });
export const MOVE_SET = Object.freeze([
  entry('move_kickups', 'play', 18, 150, { loops: [2, 3], face: 'side', prop: 'ball', log: 'kick-ups' }),
  entry('dance', 'dance', 16, 40, { loops: [1, 2], face: 'out', log: 'a dance' }),
  entry('tennis', 'tennis', 8, 180, { face: 'along', prop: 'racket', log: 'tennis practice' }),
  entry('sit', 'sit', 18, 20, { log: 'the ledge sit' }),
  entry('zip', 'travel', 10, 40, { log: 'a jump across' }),
  entry('move_stretch_1', 'chill', 3, 60, { loops: [1, 1], face: 'side', look: true, log: 'a stretch' }),
  entry('move_stretch_4', 'chill', 3, 60, { loops: [1, 1], face: 'side', look: true, log: 'a stretch' }),
  entry('move_idle_02', 'chill', 2, 45, { loops: [1, 1], face: 'side', look: true, log: 'a breather' }),
  entry('move_idle_03', 'chill', 2, 45, { loops: [1, 1], face: 'side', look: true, log: 'a breather' }),
  entry('move_look_around', 'chill', 2, 45, { loops: [1, 1], face: 'side', look: true, log: 'a look around' }),
]);
export const REST_W = 32; // no move this pass: window life's own look, glance, jump or idle
export const DANCE_DUE = 90; // s without a dance before dances weigh three times
export const TENNIS_STANCE = 'move_tennis_ready';
export const TENNIS_SWINGS = Object.freeze(['move_tennis_serve', 'move_tennis_backhand', 'move_tennis_twohand']);
export const CHEERS = Object.freeze(['move_cheer_fist', 'move_cheer_point']);
export const CLAP = 'move_clap';
export const RECORD_MAX = 200;

// The menu words that ask for a family.
export const WORD_FAMILY = Object.freeze({ dance: 'dance', play: 'play', tennis: 'tennis', stretch: 'chill' });

// Every dance clip but the one with no planted frame, sorted: a dance's number between pages is
// its index here.
export const danceList = (names) => [...names].filter((n) => n.startsWith('move_dance_') && n !== 'move_dance_cricket').sort();

// The entries that exist with the loaded clip names.
export function movesFor(names) {
  const has = new Set(names);
  const dances = danceList(has);
  return MOVE_SET.filter((e) => {
    if (e.name === 'sit' || e.name === 'zip') return true;
    if (e.name === 'dance') return dances.length > 0;
    if (e.name === 'tennis') return has.has(TENNIS_STANCE) && TENNIS_SWINGS.some((s) => has.has(s));
    return has.has(e.name);
  });
}

const outside = (x, [lo, hi]) => x < lo || x > hi;

// Where on his segment seg {a, b} (standing at x) the entry can be done: {x, dir} (dir: the way
// he faces along the top) or null. o: {px, canZip (a top to jump to), clear(x) (spacing)}.
export function moveRoom(e, seg, x, o = {}) {
  const px = o.px || PX;
  if (!seg) return null;
  if (e.name === 'sit') return { x, dir: 0 };
  if (e.name === 'zip') return o.canZip ? { x, dir: 0 } : null;
  const len = seg.b - seg.a;
  if (len < 1.6 * px) return null;
  let lo = seg.a + 0.8 * px;
  let hi = seg.b - 0.8 * px;
  let spot;
  let dir = 0;
  if (e.face === 'along') {
    // At the stretch's end nearer to him, facing the longer way along the top.
    const atLo = Math.abs(x - lo) <= Math.abs(x - hi);
    spot = atLo ? lo : hi;
    dir = atLo ? 1 : -1;
  } else {
    if (e.family === 'dance' || e.family === 'play') {
      lo = Math.max(lo, seg.a + len / 3);
      hi = Math.min(hi, seg.b - len / 3);
    }
    spot = clamp(x, lo, hi);
  }
  if (o.clear && !o.clear(spot)) return null;
  return { x: spot, dir };
}

// The entry's room only where he stands (within 1 pt: no walk to it), else null.
export function roomHere(e, seg, x, o = {}) {
  const room = moveRoom(e, seg, x, o);
  return room && Math.abs(room.x - x) <= 1 ? room : null;
}

// A fresh draw state: lastMove, lastFamily, coolUntil (page seconds per entry), lastDanceAt.
export const moveMemory = (now = 0) => ({ lastMove: '', lastFamily: '', coolUntil: {}, lastDanceAt: now });

// The next move, or null (no segment, nothing fits, or the rest won the draw).
// c: {moves (existing entries), seg, x, family, user, now, chill, px, clear, canZip, rnd}.
export function pickMove(mem, c) {
  if (!c.seg) return null;
  const rnd = c.rnd || Math.random;
  let cands = [];
  for (const e of c.moves) {
    if (c.family && e.family !== c.family) continue;
    if (!c.user && (e.name === mem.lastMove || (mem.coolUntil[e.name] || -Infinity) > c.now)) continue;
    if (c.chill && e.name === 'zip') continue;
    const room = (c.chill ? roomHere : moveRoom)(e, c.seg, c.x, c);
    if (!room) continue;
    cands.push({ entry: e, ...room });
  }
  if (!c.family && new Set(cands.map((k) => k.entry.family)).size > 1) cands = cands.filter((k) => k.entry.family !== mem.lastFamily);
  const due = c.now - mem.lastDanceAt >= DANCE_DUE;
  const weight = (k) => k.entry.w * (due && k.entry.family === 'dance' ? 3 : 1);
  const total = cands.reduce((s, k) => s + weight(k), 0) + (c.family ? 0 : REST_W);
  if (!cands.length) return null;
  let r = rnd() * total;
  for (const k of cands) {
    r -= weight(k);
    if (r < 0) return k;
  }
  return null;
}

// A move begun: it becomes the last one and starts its cool-down.
export function markMove(mem, e, now) {
  mem.lastMove = e.name;
  mem.lastFamily = e.family;
  mem.coolUntil[e.name] = now + e.cool;
  if (e.family === 'dance') mem.lastDanceAt = now;
}

// The menu's word: its family drawn as the user asked; "stretch" takes the first stretch with
// room when the draw gave another chill move (with Chill on, only one where he stands). Returns
// a pick or null (no room).
export function pickForWord(mem, word, c) {
  const family = WORD_FAMILY[word];
  if (!family) return null;
  const k = pickMove(mem, { ...c, family, user: true });
  if (word !== 'stretch' || (k && k.entry.name.startsWith('move_stretch_'))) return k;
  for (const e of c.moves) {
    if (!e.name.startsWith('move_stretch_')) continue;
    const room = (c.chill ? roomHere : moveRoom)(e, c.seg, c.x, c);
    if (room) return { entry: e, ...room };
  }
  return null;
}

// Why a move's waits are cut now, or ''. s: {greetDue, mode (his body's), onTop (stands on a
// window top), seg (the segment under his feet, or null where a window covers it), x, chill
// (a seat plan holds him), crowded (a pet came to rest beside him), px}. With Chill on he
// holds his seat: a covered top is the seat's cut, not a lost ground.
export function moveCut(s) {
  const px = s.px || PX;
  if (s.greetDue) return 'the user is back';
  if (s.mode !== 'life') return s.mode;
  if (!s.onTop) return 'the ground went';
  if (s.chill && (!s.seg || outside(s.x, landRange(s.seg, px)))) return 'his seat is covered or at the end of its top (chill)';
  if (!s.seg) return 'the ground went';
  if (s.crowded) return 'a pet beside him';
  return '';
}

// How many loops: a draw in the entry's range, doubled while the user is away.
export function drawLoops(e, away, rnd = Math.random) {
  const [lo, hi] = e.loops || [1, 1];
  const n = lo + Math.floor(rnd() * (hi - lo + 1));
  return away ? 2 * n : n;
}

// The cheer clip: a random one of those loaded, not the last when there are two.
export function pickCheer(loaded, last, rnd = Math.random) {
  const have = CHEERS.filter((c) => loaded.includes(c));
  const pool = have.length > 1 ? have.filter((c) => c !== last) : have;
  return pool.length ? pool[Math.floor(rnd() * pool.length) % pool.length] : '';
}

// The cat has landed on his top: its box middle over the window, its feet within 12 pt of it.
export function catOnTop(box, w) {
  if (!Array.isArray(box) || box.length !== 4 || !w) return false;
  const mid = (box[0] + box[1]) / 2;
  return mid >= w.x0 && mid <= w.x1 && Math.abs(box[2] - w.top) <= 12;
}

// A bounded diary of moves for diagnostics.
export function recordMove(list, rec) {
  list.push(rec);
  if (list.length > RECORD_MAX) list.splice(0, list.length - RECORD_MAX);
  return list;
}
