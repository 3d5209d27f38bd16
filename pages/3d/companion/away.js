// Away and the greeting: the user is away after 90 s without input and back when input comes
// within 2 s; the returning user is greeted once. A menu command the user picked within 3 s
// before the return is the greeting (Korrin). The stage's own words are not the user's: they
// never count as a command here.

export function createAway({ awayS = 90, skipByCommand = false, clapAfterS = 600 } = {}) {
  const a = {
    away: false,
    idle: 0,
    since: 0, // page ms when the user went away
    lastCommandAt: -Infinity,
    greet: null, // {clap} while a greeting is pending
    // The user picked a command (never a stage word).
    command(now) { a.lastCommandAt = now; },
    // The idle push. block: going away is not allowed now (Korrin: a Play Tag round).
    // Returns the lines to log.
    hear(s, now, { block = false } = {}) {
      if (!Number.isFinite(s) || s < 0) return [];
            a.idle = s;
      if (!a.away && s >= awayS && !block) {
        a.away = true;
        a.since = now - s * 1000;
        return [`user away (${Math.round(s)} s without input)`];
      }
      if (a.away && s < 2) {
        a.away = false;
        const gone = Math.max(0, (now - s * 1000 - a.since) / 1000);
        const byCommand = skipByCommand && now - a.lastCommandAt <= 3000;
        if (!byCommand) a.greet = { clap: gone >= clapAfterS };
        return [`user back after ${Math.round(gone)} s${byCommand ? ' (by a command: no greet)' : ''}`];
      }
      return [];
    },
    // The pending greeting, taken once.
    takeGreeting() {
      const g = a.greet;
      a.greet = null;
      return g;
    },
    get greetPending() { return a.greet !== null; },
  };
  return a;
}
