// Throttles for what a page says: a report posted only when its text changed and not more
// often than a gap, and a plain at-most-one-per-gap gate (error lines).

export function reportThrottle(gapMs) {
  let lastText = null;
  let lastAt = -Infinity;
  return {
    // True when the text should go out now (and it is then taken as the last one posted).
    offer(text, now) {
      if (text === lastText || now - lastAt < gapMs) return false;
      lastText = text;
      lastAt = now;
      return true;
    },
    get last() { return lastText; },
  };
}

export function gate(gapMs) {
  let lastAt = -Infinity;
  return {
    allow(now) {
      if (now - lastAt < gapMs) return false;
      lastAt = now;
      return true;
    },
  };
}
