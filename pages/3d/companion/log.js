// The page's log form: one line per decision, the seconds since the page loaded with two
// decimals, a blank and the words. Lines go out through the host channel as "log".

export const stamp = (ms) => (Math.max(0, ms) / 1000).toFixed(2);
export const logLine = (ms, words) => `${stamp(ms)} ${words}`;

// The first two lines of an error's stack joined by " | ".
export function stackHead(err) {
  const s = err && typeof err.stack === 'string' ? err.stack : '';
  return s.split('\n').map((l) => l.trim()).filter(Boolean).slice(0, 2).join(' | ');
}

export const messageOf = (err) => (err && err.message !== undefined ? String(err.message) : String(err));
export const frameErrorLine = (err, n) => `error in a frame (${n} so far): ${messageOf(err)} ${stackHead(err)}`;
export const uncaughtLine = (message, line) => `error: ${message} line ${line}`;

// post(name, v): the host channel; sinceLoad(): ms since the page loaded.
export function createLog(post, sinceLoad) {
  return function log(words) {
    post('log', logLine(sinceLoad(), words));
  };
}
