// His command words and what each word of his table does where he stands, with its refusal
// lines. Pure: the page's situation comes in, a plan of what to do goes out. The gate every text
// passes first (the quiet, the user's bookkeeping, the edge queue, mid-air) is the page's, in
// korrin.js and roles.js, where that state lives.

export const WORDS = Object.freeze(['toy', 'climb', 'dash', 'down', 'home', 'wave', 'cheer', 'happy', 'sit', 'dance', 'play', 'tennis', 'stretch', 'jump', 'edge']);
export const MOVE_WORDS = Object.freeze(['dance', 'play', 'tennis', 'stretch']);
export const CLIP_WORDS = Object.freeze(['wave', 'cheer', 'happy']);

// What an accepted word does. w: {onTop, onWall, falling, dragged, mode, canUp (a top in jump
// reach, or the given window's), canZip, canClimb}. Returns {do, line, after, arg}: do names
// the page's task ('' for nothing), line a log line, after a clip played after a refusal.
export function planWord(word, args, w) {
  const a0 = args[0];
  const busy = w.falling || w.dragged || w.onWall;
  const busyLine = `busy: ${w.mode}`;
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
