// The life loop: the task a body returns to. One choice per pass, in the page's order; a pass
// that begins in the same frame as the two before it (its choices all ended at once) logs
// "nothing could start" and waits half a second instead of spinning.
import { lifeGuard, wait, NOTHING_LINE } from './tasks.js';

// body: the body state; checks: functions in order, each returning a task (a generator) to run
// now or a falsy value; begin(): what a fresh life loop does first (post "poll", play idle,
// support the floor if none); log(words).
export function* lifeLoop(body, checks, { begin = () => {}, log }) {
  begin();
  const guard = lifeGuard();
  for (;;) {
    if (guard.pass(body.frame)) {
      log(NOTHING_LINE);
      yield* wait(body, 0.5);
      continue;
    }
    let task = null;
    for (const check of checks) {
      task = check();
      if (task) break;
    }
    if (task) yield* task;
    else yield;
  }
}
