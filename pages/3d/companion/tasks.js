// The one-task runner: exactly one generator drives a body; it is stepped once per frame, and a
// task that ends while still current falls back into a fresh life loop. A task that installs
// another from inside its own step (an order the stage answered at once) leaves the new one in
// place. Also the waits every task uses and the life loop's guard against spinning.

// life(): a new life-loop generator; onRun(old, next): ends what the old task had under way.
export function createRunner({ life, onRun = () => {} }) {
  const runner = {
    task: null,
    name: '',
    run(task, name = '') {
      const old = runner.task;
      runner.task = task;
      runner.name = name;
      onRun(old, task);
    },
    // One step of the current task.
    step() {
      if (!runner.task) runner.task = life();
      const t = runner.task;
      const r = t.next();
      if (r.done && runner.task === t) {
        runner.task = life();
        runner.name = 'life';
      }
    },
    idle: () => runner.name === 'life',
  };
  return runner;
}

// Yields until t seconds of the body's page time have passed.
export function* wait(body, t) {
  const end = body.clock + t;
  while (body.clock < end) yield;
}

// The same, cut short when cut() says so (a greeting pending).
export function* waitUnless(body, t, cut) {
  const end = body.clock + t;
  while (body.clock < end && !cut()) yield;
}

// Counts life passes that begin in one frame; the third asks for a pause.
export function lifeGuard() {
  let frame = -1;
  let count = 0;
  return {
    // True when this pass should log "life: nothing could start" and wait.
    pass(frameNo) {
      if (frameNo !== frame) {
        frame = frameNo;
        count = 1;
        return false;
      }
      count += 1;
      if (count < 3) return false;
      count = 0;
      return true;
    },
  };
}
export const NOTHING_LINE = 'life: nothing could start, waiting a moment';
