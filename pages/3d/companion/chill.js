// The page side of Chill and homes: the plan's sanitiser (heroes), the home seat's give-up
// clock, and the report throttle's rules. Pure.
import { reportThrottle } from './throttle.js';

export const OFF_PLAN = Object.freeze({ on: false, mode: 'win', win: null, x: 0, need: 0 });
export const HOME_GIVE_UP_MS = 20000;
export const REPORT_GAP_MS = 500;

const finite = Number.isFinite;

// Any value to a whole plan: on only when exactly true; mode "branch" or "win"; win kept only
// when on and finite; x and need kept when finite; home only when on and exactly true.
export function sanitizeChillPlan(p) {
  const o = p && typeof p === 'object' ? p : {};
  const on = o.on === true;
  const plan = {
    on,
    mode: o.mode === 'branch' ? 'branch' : 'win',
    win: on && finite(o.win) ? o.win : null,
    x: finite(o.x) ? o.x : 0,
    need: finite(o.need) ? o.need : 0,
  };
  if (on && o.home === true) plan.home = true;
  return plan;
}

// The home seat: started by a home plan, given up once the pet has not stood on the named
// window for 20 s. pet: "he" or "she" for the give-up line.
export function createHomeWatch({ pet = 'he', giveUpMs = HOME_GIVE_UP_MS } = {}) {
  const h = {
    win: null, // the window of the home plan in force, or null
    since: 0, // when the plan was asked or last sat on (ms)
    off: false, // given up until the next home plan
    // A sanitised plan arrived at now. Returns the lines to log.
    plan(plan, now) {
      if (!plan.on || !plan.home || plan.win === null) {
        h.win = null;
        return [];
      }
      const fresh = h.win !== plan.win || h.off;
      h.off = false;
      if (!fresh) return [];
      h.win = plan.win;
      h.since = now;
      return [`home: seat on window ${plan.win}`];
    },
    // The check (every 500 ms). where: {onWin: the id stood on or null, moving: in the air,
    // falling or carried}. Returns {lines, homeOff} when it gives up.
    check(now, { onWin, moving }) {
      if (h.win === null || h.off) return null;
      if (onWin === h.win) { h.since = now; return null; }
      if (moving) return null;
      if (now - h.since <= giveUpMs) return null;
      h.off = true;
      const win = h.win;
      h.win = null;
      return { lines: [`home: not on window ${win} after ${Math.round(giveUpMs / 1000)} s, ${pet} lives as usual until the next home`], homeOff: true };
    },
    get active() { return h.win !== null && !h.off; },
    // Whether the plan holds the pet to a seat: TimeOut's or a home alike, but not a home it
    // gave up (it lives as usual until the next home plan).
    holds(plan) { return !!plan && plan.on === true && !(plan.home && h.off); },
  };
  return h;
}

// The Chill report's gate: a text posted only when it changed, at most one per 500 ms.
export const chillReportGate = () => reportThrottle(REPORT_GAP_MS);

// Whether a hero sent to the plank (TimeOut's branch mode) is stuck: not on it, and either two
// reports in a row found no way to it, or he has been off it for 15 s without coming more than
// 0.1 PX nearer or farther since that clock last restarted.
export const CHILL_LATE_MS = 15000;
export function createStuckWatch({ px, lateMs = CHILL_LATE_MS }) {
  let noWay = 0;
  let since = null;
  let dist0 = 0;
  return {
    // plankSeat: his seat is the plank in branch mode; onIt; way: a way to it was found; dist:
    // how far he is from the seat (pt).
    report(now, { plankSeat, onIt, way, dist }) {
      if (!plankSeat || onIt) {
        noWay = 0;
        since = null;
        return false;
      }
      noWay = way ? 0 : noWay + 1;
      if (since === null || Math.abs(dist - dist0) > 0.1 * px) {
        since = now;
        dist0 = dist;
      }
      return noWay >= 2 || now - since >= lateMs;
    },
  };
}
