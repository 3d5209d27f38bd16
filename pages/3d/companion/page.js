// What every companion page shares around its body core: the log with its error hook, the
// screen record before the first screen call, the start (first screen call after loading, or
// the fallback timer), the body box post every 0.1 s with the spacing report, and the frame
// loop's timer. The page passes in its own step and start.
import { createLog, uncaughtLine } from './log.js';
import { createFrameLoop } from './frame-loop.js';

export function createPage({ win = window, fps, fallbackMs, onStart }) {
  const t0 = win.performance.now();
  const post = (name, v) => { if (win.__wobHost) win.__wobHost.post(name, v); };
  const log = createLog(post, () => win.performance.now() - t0);
  win.addEventListener('error', (e) => log(uncaughtLine(e.message, e.lineno)));
  win.addEventListener('unhandledrejection', (e) => log(uncaughtLine(e.reason && e.reason.message ? e.reason.message : String(e.reason), 0)));
  const page = {
    post, log,
    loaded: false,
    started: false,
    screenSeen: false,
    // Called by the page's screen listener.
    screenCalled() {
      page.screenSeen = true;
      if (page.loaded) page.start();
    },
    // Loading ended: start now when the screen came first, else at the first call or fallback.
    ready() {
      page.loaded = true;
      post('ready', 1);
      if (page.screenSeen) page.start();
      else win.setTimeout(() => page.start(), fallbackMs);
    },
    start() {
      if (page.started || !page.loaded) return;
      page.started = true;
      onStart();
      page.loop.start();
    },
    loop: null,
    // step(dt): the page's frame.
    frames(step) {
      page.loop = createFrameLoop({
        fps, step, log,
        now: () => win.performance.now(),
        timers: { set: (fn, ms) => win.setTimeout(fn, ms), clear: (h) => win.clearTimeout(h) },
      });
    },
  };
  return page;
}

// A mouse event's client point in stage points.
export const stagePoint = (e, scr) => [e.clientX, scr.h - e.clientY];
