// His command words: how a text is split, the gate every text passes (the quiet, the user's
// bookkeeping, the edge queue, mid-air), and what each word of his table does where he stands,
// with its refusal lines. Pure: the page's situation comes in, a plan of what to do goes out.

export const WORDS = Object.freeze(['toy', 'climb', 'dash', 'down', 'home', 'wave', 'cheer', 'happy', 'sit', 'dance', 'play', 'tennis', 'stretch', 'jump', 'edge']);
export const MOVE_WORDS = Object.freeze(['dance', 'play', 'tennis', 'stretch']);
export const CLIP_WORDS = Object.freeze(['wave', 'cheer', 'happy']);

// "jump down" -> {word: 'jump', args: ['down'], text: 'jump down'}.
export function splitCommand(text) {
  if (typeof text !== 'string') return null;
  const parts = text.trim().split(/\s+/).filter(Boolean);
  if (!parts.length) return null;
  return { word: parts[0], args: parts.slice(1), text: parts.join(' ') };
}

// The gate, in order. s: {quiet (the quiet holds), inAir (a jump, leap or flight of his own),
// greetPending}; byStage: the stage's own word, which never counts as the user's pick.
// Returns {lines, counts (note the user's command time), skipGreet, route} with route one of
// 'skeleton' (quiet, glance), 'held', 'edge', 'refused', 'word', 'unknown'.
export function gateCommand(c, s, byStage = false) {
  const lines = [`command ${c.text}`];
  const out = { lines, counts: false, skipGreet: false, route: 'word' };
  if (c.word === 'quiet' || c.word === 'glance') return { ...out, route: 'skeleton' };
  if (s.quiet && c.word !== 'toy') {
    lines.push(`quiet: ${c.word} held`);
    return { ...out, route: 'held' };
  }
  if (c.word !== 'toy' && !byStage) {
    out.counts = true;
    if (s.greetPending) {
      out.skipGreet = true;
      lines.push('greet skipped: the user picked a command');
    }
  }
  if (c.word === 'edge') return { ...out, route: 'edge' };
  if (s.inAir && c.word !== 'toy') {
    lines.push('busy: leaping');
    return { ...out, route: 'refused' };
  }
  if (!WORDS.includes(c.word)) return { ...out, route: 'unknown' };
  return out;
}

// What an accepted word does. w: {onTop, onWall, falling, dragged, mode, canUp (a top in jump
// reach, or the given window's), canZip, canClimb}. Returns {do, line, after, arg}: do names
// the page's task ('' for nothing), line a log line, after a clip played after a refusal.
export function planWord(word, args, w) {
  const a0 = args[0];
  const busy = w.falling || w.dragged || w.onWall;
  const busyLine = `busy: ${w.mode}`;
  if (word === 'toy') return a0 === 'off' ? { do: 'toyOff', line: 'toy: a press or a key, he stops' } : { do: 'toy' };
  if (word === 'climb') {
    if (busy) return { do: '' };
    if (!w.canClimb) return { do: 'look', line: 'climb: no window to climb', after: 'look_up' };
    return { do: 'climb', arg: a0 };
  }
  if (busy) return { do: '', line: busyLine };
  if (word === 'dash') return { do: 'dash', arg: a0 === 'left' || a0 === 'right' ? a0 : '' };
  if (word === 'down' || word === 'home') {
    if (w.onTop) return { do: 'down' };
    return word === 'home' ? { do: 'clip', line: 'home: already on the floor', after: 'wave' } : { do: '', line: 'down: already on the floor' };
  }
  if (CLIP_WORDS.includes(word)) return { do: 'clip', after: word };
  if (word === 'sit') return { do: 'sit' };
  if (MOVE_WORDS.includes(word)) return { do: 'move', arg: word };
  if (word === 'jump') {
    if (w.onTop) return a0 === 'down' ? { do: 'jumpDown' } : w.canZip ? { do: 'zip', arg: a0 } : { do: 'look', after: 'look_around' };
    if (a0 === 'down') return { do: 'clip', line: 'jump down: already on the floor', after: 'wave' };
    if (!w.canUp) return { do: 'look', line: 'jump: no window top in reach', after: 'look_up' };
    return { do: 'up', arg: a0 };
  }
  return { do: '' };
}

// A window id argument: a whole number, else none.
export const windowArg = (a) => (/^\d+$/.test(a || '') ? Number(a) : null);
