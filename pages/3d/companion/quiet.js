// The quiet: the stage's "quiet out <side>" and "quiet in <side>" take a pet out of sight by
// one screen side and bring it back by the same side. One state per page, driven from the top
// of the life loop; nothing brings a pet back on a timer. Pure: lines and posts are returned.

export function createQuiet() {
  return { phase: null, side: null, greet: false };
}

export const holds = (q) => q.phase !== null;

// args: the words after "quiet". greetPending: a greeting is due now (it is held while out).
// Returns {ok, lines, posts}; ok means the state was set (the page then drops a queued edge
// command and any chase, and restarts its life loop when it stands in life).
export function quietWord(q, args, { greetPending = false } = {}) {
  const [dir, side] = args;
  const lines = [];
  const posts = [];
  if ((dir !== 'out' && dir !== 'in') || (side !== 'left' && side !== 'right')) {
    return { ok: false, lines: ['quiet: say out or in, then left or right'], posts };
  }
  if (dir === 'out' && (q.phase === 'out' || q.phase === 'gone')) return { ok: false, lines: ['quiet: already out'], posts };
  if (dir === 'in' && q.phase === null) {
    return { ok: false, lines: ['quiet: not out'], posts: [['quiet', ['back', side]]] };
  }
  q.phase = dir;
  q.side = side;
  if (dir === 'out' && greetPending && !q.greet) {
    q.greet = true;
    lines.push('quiet: greet held');
  }
  return { ok: true, lines, posts };
}

// The pet is out of sight: phase gone.
export function quietGone(q, x) {
  q.phase = 'gone';
  return { lines: [`quiet: gone at x ${Math.round(x)}`], posts: [['quiet', ['gone', q.side]]] };
}

// Back inside: the state clears; greet says whether the held greeting is due now.
export function quietBack(q, x) {
  const side = q.side;
  const greet = q.greet;
  q.phase = null;
  q.side = null;
  q.greet = false;
  return { greet, lines: [`quiet: back at x ${Math.round(x)}`], posts: [['quiet', ['back', side]]] };
}
