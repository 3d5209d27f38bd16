// The frame loop: frames on a timer (never the display's refresh), each step given the time
// since the last frame (at most 0.1 s). A step that throws is counted and logged at most once
// per 5 s, and the next frame runs as usual.
import { frameErrorLine } from './log.js';
import { gate } from './throttle.js';

// opts: fps() the rate now; step(dt); now() ms; log(words); timers {set(fn, ms), clear(h)}.
export function createFrameLoop({ fps, step, now, log, timers }) {
  let handle = null;
  let last = 0;
  let running = false;
  const errGate = gate(5000);
  const loop = {
    errors: 0,
    frames: 0,
    start() {
      if (running) return;
      running = true;
      last = now();
      handle = timers.set(frame, 1000 / fps());
    },
    stop() {
      running = false;
      if (handle !== null) timers.clear(handle);
      handle = null;
    },
    get running() { return running; },
    frame,
  };
  function frame() {
    handle = null;
    if (!running) return;
    const t0 = now();
    const dt = Math.min(0.1, Math.max(0, (t0 - last) / 1000));
    last = t0;
    loop.frames += 1;
    try {
      step(dt);
    } catch (err) {
      loop.errors += 1;
      if (errGate.allow(t0)) {
        try { log(frameErrorLine(err, loop.errors)); } catch (_) { /* the log must not stop frames */ }
      }
    }
    if (!running) return;
    const took = now() - t0;
    handle = timers.set(frame, Math.max(1, 1000 / fps() - took));
  }
  return loop;
}
