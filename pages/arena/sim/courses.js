// Courses: the desk a match is played on (windows in world px, a start x and, for Perch Run, a
// flag), the five hand-made desks, the seeded Perch Run and arena generators, and the checks every
// course passes. The match server generates the same desks from the same seeds, so every draw
// happens in exactly the order below.
(function (parts) {
  'use strict';
  var world = parts.world || require('./world.js');
  var rngInt = world.rngInt;
  var seedRng = world.seedRng;
  var computeSegments = world.computeSegments;
  var isInt32 = world.isInt32;
  var isRecord = world.isRecord;
  var div = world.div;

  var TB = 852;
  var DESK_W = 1600;
  var MIN_Y = 96;
  // A flag offset stays small enough that offset x 16 plus a window's x never leaves 32 bits.
  var FLAG_OX_MAX = 1 << 26;

  var SKINS = Object.freeze(['notes', 'browser', 'mail', 'music', 'code', 'photos', 'chat', 'files', 'calendar',
    'terminal']);
  var ARENA = Object.freeze({ LOW_L: 0, LOW_R: 1, MID_L: 2, MID_R: 3, HIGH_L: 4, HIGH_R: 5, T1: 6, T2: 7, T3: 8 });

  function desk(id, flagW, flagOx, rows) {
    return Object.freeze({
      id: id,
      windows: rows.map(function (r) {
        return { x: r[0], y: r[1], w: r[2], h: r[3], z: r[4], fixed: r[5], skin: r[6] };
      }),
      start: { x: 80 },
      flag: { w: flagW, ox: flagOx },
    });
  }

  var HAND = Object.freeze({
    stairs: desk('stairs', 4, 140, [
      [200, 770, 220, 82, 9, 0, 'notes'], [470, 690, 220, 162, 8, 1, 'mail'], [740, 610, 220, 242, 7, 0, 'code'],
      [1010, 530, 220, 322, 6, 0, 'photos'], [1280, 450, 240, 300, 5, 1, 'music'], [560, 240, 320, 200, 1, 0, 'browser'],
    ]),
    zigzag: desk('zigzag', 4, 100, [
      [300, 770, 260, 82, 9, 0, 'files'], [620, 690, 240, 160, 8, 0, 'chat'], [920, 610, 260, 200, 7, 1, 'calendar'],
      [660, 520, 220, 150, 6, 0, 'notes'], [380, 440, 240, 200, 5, 0, 'terminal'], [1150, 200, 300, 240, 1, 0, 'browser'],
    ]),
    tower: desk('tower', 5, 220, [
      [600, 770, 400, 82, 9, 1, 'code'], [650, 680, 300, 90, 8, 0, 'mail'], [700, 590, 200, 90, 7, 0, 'notes'],
      [650, 500, 300, 90, 6, 0, 'music'], [700, 410, 200, 90, 5, 0, 'chat'], [600, 320, 300, 90, 4, 1, 'photos'],
      [150, 500, 280, 220, 1, 0, 'files'],
    ]),
    bridge: desk('bridge', 5, 80, [
      [150, 760, 200, 92, 9, 0, 'notes'], [420, 700, 180, 152, 8, 0, 'mail'], [680, 700, 180, 152, 7, 1, 'code'],
      [940, 640, 180, 212, 6, 0, 'chat'], [1200, 580, 200, 272, 5, 0, 'photos'], [1440, 500, 140, 200, 4, 0, 'music'],
      [300, 260, 400, 220, 1, 0, 'browser'], [800, 180, 300, 200, 2, 0, 'calendar'],
    ]),
    overlap: desk('overlap', 5, 150, [
      [200, 760, 360, 92, 1, 0, 'files'], [450, 700, 300, 152, 5, 1, 'browser'], [700, 620, 360, 200, 2, 0, 'code'],
      [950, 560, 300, 260, 6, 0, 'mail'], [1150, 480, 300, 150, 3, 0, 'notes'], [1300, 400, 250, 200, 7, 0, 'terminal'],
    ]),
  });
  var HAND_IDS = Object.freeze(['stairs', 'zigzag', 'tower', 'bridge', 'overlap']);

  function ri(R, lo, hi) {
    return (lo + rngInt(R, (hi - lo + 1) | 0)) | 0;
  }

  // The widest of a window's segments, the first of equal widths.
  function widestOf(list, w) {
    var best = null;
    for (var i = 0; i < list.length; i++) {
      var s = list[i];
      if (s.w === w && (!best || s.b - s.a > best.b - best.a)) best = s;
    }
    return best;
  }

  function generateCourse(seed) {
    var R = { rng: seedRng((seed ^ 0x2c0b5e) | 0) };
    var chainLen = ri(R, 4, 7);
    var total = ri(R, Math.max(6, chainLen + 2), 12);
    var chain = [];
    var prev = { y: TB, a: 0, b: DESK_W };
    var dir = 1;
    for (var c = 0; c < chainLen; c++) {
      var placed = false;
      for (var tries = 0; tries < 40 && !placed; tries++) {
        var w = ri(R, 170, 330);
        var rise = c === 0 ? ri(R, 60, 96) : ri(R, -110, 92);
        var y = (prev.y - rise) | 0;
        if (y < 150 || y > TB - 70) continue;
        var gap = rise > 50 ? ri(R, -100, 30) : rise >= 0 ? ri(R, -80, 70) : ri(R, 16, 110);
        var x;
        if (c === 0) {
          x = ri(R, 140, 360);
        } else if (dir === 1) {
          x = (prev.b + gap) | 0;
          if (x + w > 1580) { dir = -1; x = (prev.a - gap - w) | 0; }
        } else {
          x = (prev.a - gap - w) | 0;
          if (x < 20) { dir = 1; x = (prev.b + gap) | 0; }
        }
        if (x < 20 || x + w > 1580) continue;
        var h = ri(R, 110, 300);
        if (y + h > TB) h = (TB - y) | 0;
        if (h < 60) continue;
        var cand = { x: x, y: y, w: w, h: h, z: (100 - c) | 0, fixed: 0, skin: '' };
        var best = widestOf(computeSegments(chain.concat([cand])), chain.length);
        if (!best || best.b - best.a < 150) continue;
        var eff = best.a > prev.b ? (best.a - prev.b) | 0 : best.b < prev.a ? (prev.a - best.b) | 0 : 0;
        var room = rise > 50 ? 40 : rise >= 0 ? 80 : 120;
        if (eff > room) continue;
        chain.push(cand);
        prev = { y: y, a: best.a, b: best.b };
        placed = true;
      }
      if (!placed) break;
    }
    var windows = chain.slice();
    for (var d = chain.length; d < total; d++) {
      var dw = ri(R, 160, 380);
      var dy = ri(R, 180, TB - 90);
      var dh = Math.min(ri(R, 90, 320), (TB - dy) | 0);
      var dx = ri(R, 0, (DESK_W - dw) | 0);
      windows.push({ x: dx, y: dy, w: dw, h: dh, z: (1 + d) | 0, fixed: 0, skin: '' });
    }
    for (var s = 0; s < windows.length; s++) windows[s].skin = SKINS[rngInt(R, 10)];
    windows[rngInt(R, windows.length)].fixed = 1;
    var last = chain.length - 1;
    var flagSeg = widestOf(computeSegments(windows), last);
    var ox = flagSeg ? ((flagSeg.a - windows[last].x) + div(flagSeg.b - flagSeg.a, 2)) | 0 : 0;
    return { id: 'seed:' + seed, windows: windows, start: { x: 80 }, flag: { w: last, ox: ox } };
  }

  function mirror(win) {
    return { x: (DESK_W - win.x - win.w) | 0, y: win.y, w: win.w, h: win.h, z: (win.z + 1) | 0, fixed: win.fixed, skin: '' };
  }

  function generateArena(seed) {
    var R = { rng: seedRng((seed ^ 0x51a7e) | 0) };
    var yLow = (TB - ri(R, 88, 96)) | 0;
    var yMid = (yLow - ri(R, 92, 100)) | 0;
    var yHigh = (yMid - ri(R, 92, 100)) | 0;
    var yTop = (yHigh - ri(R, 92, 100)) | 0;
    var lowX = ri(R, 90, 130);
    var lowW = ri(R, 200, 230);
    var midX = (lowX + lowW + ri(R, 24, 44)) | 0;
    var midW = ri(R, 190, 220);
    var highW = ri(R, 190, 220);
    var highX = (midX + ri(R, 20, 50) - highW) | 0;
    var t1X = (highX + highW + ri(R, 12, 28)) | 0;
    var t2W = (2 * ri(R, 110, 150)) | 0;
    var t2X = (800 - div(t2W, 2)) | 0;
    var t1W = (t2X + ri(R, 60, 90) - t1X) | 0;
    var topH = Math.min(96, (yHigh - yTop) | 0);
    var low = { x: lowX, y: yLow, w: lowW, h: (TB - yLow) | 0, z: 1, fixed: 1, skin: '' };
    var mid = { x: midX, y: yMid, w: midW, h: (TB - yMid) | 0, z: 3, fixed: 0, skin: '' };
    var high = { x: highX, y: yHigh, w: highW, h: Math.min(80, (yMid - yHigh) | 0), z: 5, fixed: 0, skin: '' };
    var t1 = { x: t1X, y: yTop, w: t1W, h: topH, z: 7, fixed: 0, skin: '' };
    var t2 = { x: t2X, y: yTop, w: t2W, h: topH, z: 9, fixed: 0, skin: '' };
    var windows = [low, mirror(low), mid, mirror(mid), high, mirror(high), t1, t2, mirror(t1)];
    // Pairs share a draw; the draw for 8 is made and then overwritten, T2 draws its own and T3
    // takes T1's, so the generator stays in step with the match server's.
    for (var i = 0; i <= 8; i += 2) {
      var sk = SKINS[rngInt(R, 10)];
      windows[i].skin = sk;
      if (i + 1 < windows.length && i + 1 !== ARENA.T2) windows[i + 1].skin = sk;
    }
    windows[ARENA.T2].skin = SKINS[rngInt(R, 10)];
    windows[ARENA.T3].skin = windows[ARENA.T1].skin;
    return { id: 'arena:' + seed, windows: windows, start: { x: 80 } };
  }

  var FIELDS = ['x', 'y', 'w', 'h', 'z'];

  function validCourse(c) {
    if (!isRecord(c) || !Array.isArray(c.windows) || c.windows.length < 1 || c.windows.length > 16) {
      throw new Error('course: 1-16 windows');
    }
    var seen = {};
    for (var i = 0; i < c.windows.length; i++) {
      var win = c.windows[i];
      if (!isRecord(win)) throw new Error('course: window x must be an integer');
      for (var f = 0; f < FIELDS.length; f++) {
        // z is kept as it is in the match state, so it must be a 32-bit integer to hash.
        if (!isInt32(win[FIELDS[f]])) throw new Error('course: window ' + FIELDS[f] + ' must be an integer');
      }
      if (win.w < 64 || win.h < 32 || win.x < 0 || win.x + win.w > DESK_W || win.y < MIN_Y || win.y + win.h > TB) {
        throw new Error('course: window out of the desk');
      }
      if (seen[win.z]) throw new Error('course: z must be distinct');
      seen[win.z] = true;
    }
    var fl = c.flag;
    if (!isRecord(fl) || !Number.isInteger(fl.w) || fl.w < 0 || fl.w >= c.windows.length ||
        !Number.isInteger(fl.ox) || fl.ox > FLAG_OX_MAX || fl.ox < -FLAG_OX_MAX) {
      throw new Error('course: bad flag');
    }
    if (!isRecord(c.start) || !Number.isInteger(c.start.x) || c.start.x < 20 || c.start.x > 1580) {
      throw new Error('course: bad start');
    }
    return c;
  }

  function normalWindows(list) {
    return list.map(function (w) {
      var skin = w.skin === undefined || w.skin === null ? '' : String(w.skin);
      return { x: w.x, y: w.y, w: w.w, h: w.h, z: w.z, fixed: w.fixed ? 1 : 0, skin: skin || 'notes' };
    });
  }

  function resolveCourse(course, seed) {
    var c;
    if (course === undefined || course === null) {
      c = generateCourse(seed);
    } else if (typeof course === 'string') {
      if (!Object.prototype.hasOwnProperty.call(HAND, course)) throw new Error('course: unknown course ' + course);
      c = HAND[course];
    } else {
      c = course;
    }
    validCourse(c);
    return {
      id: c.id === undefined || c.id === null ? 'custom' : String(c.id),
      windows: normalWindows(c.windows),
      start: { x: c.start.x },
      flag: { w: c.flag.w, ox: c.flag.ox },
    };
  }

  function resolveArena(course, seed) {
    var c;
    if (course === undefined || course === null) c = generateArena(seed);
    else if (isRecord(course)) c = course;
    else throw new Error('arena: generated from the seed or a course object');
    var start = c.start === undefined || c.start === null ? { x: 80 } : c.start;
    validCourse({ windows: c.windows, start: start, flag: { w: 0, ox: 0 } });
    return {
      id: c.id === undefined || c.id === null ? 'custom' : String(c.id),
      windows: normalWindows(c.windows),
      start: { x: start.x },
    };
  }

  // An arena mode that indexes the generated arena's windows refuses a smaller desk up front.
  function needArenaWindows(modeId, c) {
    if (c.windows.length < 9) throw new Error('course: ' + modeId + ' needs the 9 windows of an arena');
    return c;
  }

  var api = {
    SKINS: SKINS,
    ARENA: ARENA,
    HAND: HAND,
    HAND_IDS: HAND_IDS,
    generateCourse: generateCourse,
    generateArena: generateArena,
    resolveCourse: resolveCourse,
    resolveArena: resolveArena,
    validCourse: validCourse,
    needArenaWindows: needArenaWindows,
  };
  parts.courses = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
