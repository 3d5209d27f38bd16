// The four kits (the companions' stat sheets) and one player's tick: running, buffered and coyote
// jumps, air jumps, drop-through, landing on the highest top crossed, knocks, and the kit powers
// (glide, climb and pounce, blink, door). Integer-only and bit-exact with the match server.
(function (parts) {
  'use strict';
  var world = parts.world || require('./world.js');
  var W = world.WORLD;
  var AIR = world.AIR;
  var TB = world.TB;
  var clamp = world.clamp;
  var segs = world.segs;
  var supported = world.supported;

  var SHEET = Object.freeze(['id', 'name', 'run', 'jump', 'airJumps', 'airJumpV', 'shove', 'knockable',
    'power', 'windup', 'cooldown', 'bw', 'bh', 'p']);

  function kit(id, name, run, airJumps, airJumpV, shove, knockable, power, windup, cooldown, bw, bh, p) {
    return Object.freeze({
      id: id, name: name, run: run, jump: 224, airJumps: airJumps, airJumpV: airJumpV, shove: shove,
      knockable: knockable, power: power, windup: windup, cooldown: cooldown,
      bw: bw * W.SUB, bh: bh * W.SUB, p: Object.freeze(p),
    });
  }

  var KITS = Object.freeze([
    kit('wrenna', 'Wrenna', 56, 1, 200, 150, 0, 'glide', 0, 0, 40, 58, { fall: 40, run: 72, ticks: 150 }),
    kit('tufton', 'Tufton', 60, 0, 0, 100, 1, 'climb', 10, 120, 44, 64, { climb: 36, crouch: 10, pvx: 144, pvy: 176 }),
    kit('korrin', 'Korrin', 66, 0, 0, 90, 0, 'blink', 18, 300, 44, 70, { dist: 220 * W.SUB, diag: 156 * W.SUB, stun: 24 }),
    kit('tavish', 'Tavish', 62, 0, 0, 100, 0, 'door', 12, 240, 44, 70, { life: 360, expireCd: 60 }),
  ]);
  var BY_ID = {};
  KITS.forEach(function (k) { BY_ID[k.id] = k; });

  function kitOf(id) {
    return Object.prototype.hasOwnProperty.call(BY_ID, id) ? BY_ID[id] : null;
  }

  function clampX(k, x) {
    var hw = k.bw >> 1;
    return clamp(x, hw, (W.WORLD_W - hw) | 0);
  }

  function fresh(id, kitId, team, x, charges) {
    var k = BY_ID[kitId];
    return {
      id: id, kit: kitId, team: team, x: clampX(k, x), y: W.TASKBAR_Y, vx: 0, vy: 0, face: 1, gnd: TB,
      coyote: 0, jbuf: 0, prevB: 0, airJ: k.airJumps, glide: k.power === 'glide' ? k.p.ticks : 0, gl: 0,
      dropW: -1, dropT: 0, stun: 0, pw: { st: 0, t: 0, cd: 0, a: 0, b: 0, c: 0 }, anim: 0, animT: 0, landT: 0,
      dg: { ch: charges, rt: 0, cd: 0 }, done: 0,
    };
  }

  function heavySpeed(p) {
    return p.carry > 0 ? p.carry : p.heavy > 0 ? p.heavy : 0;
  }

  function abs(v) {
    return v < 0 ? -v | 0 : v;
  }

  // The climbable edge beside the body: feet beside the window, x within the half-width of its
  // left edge (tested first) or right edge; the front-most wins, the last of equal z.
  function findClimb(state, p) {
    var hw = BY_ID[p.kit].bw >> 1;
    var best = null;
    var wins = state.windows;
    for (var i = 0; i < wins.length; i++) {
      var win = wins[i];
      if (!(p.y > win.y && p.y <= ((win.y + win.h) | 0))) continue;
      var side = 0;
      var ex = 0;
      if (abs((p.x - win.x) | 0) <= hw) { side = -1; ex = win.x; }
      else if (abs((p.x - win.x - win.w) | 0) <= hw) { side = 1; ex = (win.x + win.w) | 0; }
      if (side === 0 || (best && win.z < best.z)) continue;
      best = { w: win.id, side: side, x: ex, z: win.z };
    }
    return best;
  }

  var ANIM = null;
  function anims() {
    return ANIM || (ANIM = (parts.view || require('./view.js')).ANIM);
  }

  // Per-tick flags of stepPlayer, reused so a step allocates only its events.
  var f = { lock: false, noGrav: false, moved: false, landed: false, crouch: false };

  function powerBlink(state, i, p, k, b, pressed, dir) {
    var pw = p.pw;
    if (pw.st === 1) {
      pw.t = (pw.t + 1) | 0;
      f.lock = true;
      if (pw.t < k.windup) return;
      var ax = dir;
      var ay = ((b & 16) ? 1 : 0) - ((b & 4) ? 1 : 0);
      if (ax === 0 && ay === 0) ax = p.face;
      var d = ax !== 0 && ay !== 0 ? k.p.diag : k.p.dist;
      p.x = clampX(k, (p.x + Math.imul(ax, d)) | 0);
      p.y = clamp((p.y + Math.imul(ay, d)) | 0, k.bh, W.TASKBAR_Y);
      p.gnd = p.y === W.TASKBAR_Y ? TB : AIR;
      p.vx = 0; p.vy = 0; p.coyote = 0; p.jbuf = 0;
      p.stun = k.p.stun;
      pw.st = 0; pw.t = 0; pw.cd = k.cooldown;
      f.moved = true;
      state.events.push({ type: 'blink', p: i });
    } else if ((pressed & 8) && pw.cd === 0) {
      pw.st = 1; pw.t = 0;
      f.lock = true;
      state.events.push({ type: 'power', p: i, power: 'blink' });
    }
  }

  function powerDoor(state, i, p, k, pressed) {
    var pw = p.pw;
    if (pw.st === 2) {
      f.lock = true; f.noGrav = true;
      p.vx = 0; p.vy = 0;
      pw.t = (pw.t - 1) | 0;
      if (pw.t > 0) return;
      if (pw.a >= 0) {
        var win = state.windows[pw.a];
        p.x = clampX(k, (win.x + pw.b) | 0); p.y = win.y; p.gnd = pw.a;
      } else if (pw.a === TB) {
        p.x = pw.b; p.y = W.TASKBAR_Y; p.gnd = TB;
      } else {
        p.x = pw.b; p.y = pw.c; p.gnd = AIR;
      }
      p.coyote = 0;
      pw.st = 0; pw.t = 0; pw.cd = k.cooldown;
      f.moved = true;
      state.events.push({ type: 'doorArrive', p: i });
    } else if (pw.st === 1) {
      pw.t = (pw.t - 1) | 0;
      if (pressed & 8) {
        pw.st = 2; pw.t = k.windup;
        f.lock = true; f.noGrav = true;
        p.vx = 0; p.vy = 0;
        state.events.push({ type: 'power', p: i, power: 'fade' });
      } else if (pw.t <= 0) {
        pw.st = 0; pw.t = 0; pw.cd = k.p.expireCd;
        state.events.push({ type: 'doorGone', p: i });
      }
    } else if ((pressed & 8) && pw.cd === 0) {
      if (p.gnd >= 0) { pw.a = p.gnd; pw.b = (p.x - state.windows[p.gnd].x) | 0; pw.c = 0; }
      else if (p.gnd === TB) { pw.a = TB; pw.b = p.x; pw.c = W.TASKBAR_Y; }
      else { pw.a = AIR; pw.b = p.x; pw.c = p.y; }
      pw.st = 1; pw.t = k.p.life;
      state.events.push({ type: 'power', p: i, power: 'door' });
    }
  }

  function powerClimb(state, i, p, k, b, pressed) {
    var pw = p.pw;
    if (pw.st === 3) {
      var win = state.windows[pw.a];
      var ex = pw.b === -1 ? win.x : (win.x + win.w) | 0;
      if (!(b & 8) || abs((p.x - ex) | 0) > (k.bw >> 1) || p.y <= win.y || p.y > ((win.y + win.h) | 0)) {
        pw.st = 0;
      } else if (pressed & 4) {
        pw.st = 0;
        p.vy = -k.jump | 0;
        p.jbuf = 0;
        state.events.push({ type: 'jump', p: i });
      } else {
        f.noGrav = true; f.lock = true;
        p.vx = 0; p.vy = 0;
        p.y = (p.y - k.p.climb) | 0;
        if (p.y <= win.y) {
          p.y = win.y;
          p.x = clampX(k, pw.b === -1 ? (ex + W.MANTLE) | 0 : (ex - W.MANTLE) | 0);
          p.gnd = win.id;
          pw.st = 0;
          f.landed = true;
          state.events.push({ type: 'mantle', p: i, w: win.id });
        }
        f.moved = true;
      }
    } else if (pw.st === 1) {
      if (p.gnd === AIR) {
        pw.st = 0;
      } else if (b & 8) {
        pw.t = (pw.t + 1) | 0;
        f.lock = true; f.crouch = true;
      } else if (pw.t >= k.p.crouch) {
        p.vy = -k.p.pvy | 0;
        p.vx = Math.imul(p.face, k.p.pvx);
        p.gnd = AIR; p.coyote = 0; p.jbuf = 0;
        pw.st = 2; pw.t = 0; pw.cd = k.cooldown;
        state.events.push({ type: 'pounce', p: i });
      } else {
        pw.st = 0;
      }
    }
    if (pw.st !== 0 || !(b & 8)) return;
    var edge = findClimb(state, p);
    if (edge) {
      pw.st = 3; pw.a = edge.w; pw.b = edge.side; pw.t = 0;
      p.x = edge.x; p.gnd = AIR; p.vx = 0; p.vy = 0; p.coyote = 0;
      f.noGrav = true; f.lock = true; f.moved = true;
      state.events.push({ type: 'climb', p: i, w: edge.w });
    } else if ((pressed & 8) && p.gnd !== AIR && pw.cd === 0) {
      pw.st = 1; pw.t = 0;
      f.lock = true; f.crouch = true;
    }
  }

  // The landing search of a falling body moving from y to ny: the taskbar, then the highest
  // segment top crossed under the feet (the window dropped through is skipped for a while).
  function land(state, p, ny) {
    var candY = 0;
    var candG = AIR;
    if (ny >= W.TASKBAR_Y) { candY = W.TASKBAR_Y; candG = TB; }
    var list = segs(state);
    var l = (p.x + W.FOOT) | 0;
    var r = (p.x - W.FOOT) | 0;
    for (var s = 0; s < list.length; s++) {
      var sg = list[s];
      if (p.dropT > 0 && sg.w === p.dropW) continue;
      if (sg.y < p.y || sg.y > ny) continue;
      if (!(l > sg.a && r < sg.b)) continue;
      if (candG === AIR || sg.y < candY) { candY = sg.y; candG = sg.w; }
    }
    if (candG === AIR) return false;
    p.y = candY; p.vy = 0; p.gnd = candG;
    return true;
  }

  function setAnim(p, a) {
    if (p.anim === a) p.animT = (p.animT + 1) | 0;
    else { p.anim = a; p.animT = 0; }
  }

  function stepPlayer(state, i, raw) {
    var p = state.players[i];
    var k = BY_ID[p.kit];
    var pw = p.pw;
    var A = anims();
    var fading = k.power === 'door' && pw.st === 2;
    var b = p.stun > 0 || p.done || fading ? 0 : raw;
    var pressed = b & ~p.prevB;
    p.prevB = b;
    if (p.dropT > 0) p.dropT = (p.dropT - 1) | 0;
    if (p.jbuf > 0) p.jbuf = (p.jbuf - 1) | 0;
    if (p.stun > 0) p.stun = (p.stun - 1) | 0;
    if (pw.cd > 0) pw.cd = (pw.cd - 1) | 0;
    if (p.landT > 0) p.landT = (p.landT - 1) | 0;
    if (p.kb > 0) p.kb = (p.kb - 1) | 0;
    p.gl = 0;
    f.lock = false; f.noGrav = false; f.moved = false; f.landed = false; f.crouch = false;
    if (p.gnd !== AIR && !supported(state, p)) { p.gnd = AIR; p.coyote = W.COYOTE; }
    var dir = ((b & 2) ? 1 : 0) - ((b & 1) ? 1 : 0);
    if (dir !== 0) p.face = dir;
    if (pressed & 4) p.jbuf = W.JUMP_BUFFER;
    var heavy = heavySpeed(p);

    if (k.power === 'blink') powerBlink(state, i, p, k, b, pressed, dir);
    else if (k.power === 'door') powerDoor(state, i, p, k, pressed);
    else if (k.power === 'climb') powerClimb(state, i, p, k, b, pressed);

    if (!f.moved) {
      if (k.power === 'glide' && p.gnd === AIR && (b & 4) && p.vy >= 0 && p.glide > 0 && heavy === 0) {
        p.gl = 1;
        p.glide = (p.glide - 1) | 0;
      }
      var knocked = p.kb > 0;
      if (f.lock) p.vx = 0;
      else if (knocked) p.vx = p.kvx;
      else if (!(k.power === 'climb' && pw.st === 2)) {
        var speed = p.gl ? k.p.run : heavy > 0 ? heavy : k.run;
        p.vx = Math.imul(dir, speed);
      }
      if (!f.lock && !knocked) {
        if (p.jbuf > 0 && (p.gnd !== AIR || p.coyote > 0)) {
          p.vy = -k.jump | 0; p.gnd = AIR; p.coyote = 0; p.jbuf = 0; p.gl = 0;
          state.events.push({ type: 'jump', p: i });
        } else if ((pressed & 4) && p.gnd === AIR && p.airJ > 0 && heavy === 0) {
          p.vy = -k.airJumpV | 0; p.airJ = (p.airJ - 1) | 0; p.jbuf = 0; p.gl = 0;
          state.events.push({ type: 'airJump', p: i });
        } else if ((pressed & 16) && p.gnd >= 0) {
          p.dropW = p.gnd; p.dropT = W.DROP_TICKS; p.gnd = AIR; p.coyote = 0;
          state.events.push({ type: 'drop', p: i, w: p.dropW });
        }
      }
      if (p.gnd === AIR && !f.noGrav) {
        var cap = p.gl ? k.p.fall : W.MAX_FALL;
        p.vy = (p.vy + W.GRAVITY) | 0;
        if (p.vy > cap) p.vy = cap;
      }
      p.x = clampX(k, (p.x + p.vx) | 0);
      if (p.gnd !== AIR) {
        if (!supported(state, p)) { p.gnd = AIR; p.coyote = W.COYOTE; }
      } else {
        if (p.coyote > 0) p.coyote = (p.coyote - 1) | 0;
        var ny = (p.y + p.vy) | 0;
        if (p.vy >= 0 && land(state, p, ny)) f.landed = true;
        else p.y = ny;
      }
    }

    if (f.landed) {
      p.airJ = k.airJumps;
      if (k.power === 'glide') p.glide = k.p.ticks;
      if (k.power === 'climb' && pw.st === 2) pw.st = 0;
      p.landT = 6;
      state.events.push({ type: 'land', p: i, w: p.gnd });
    }

    var a;
    if (p.done) a = A.win;
    else if (p.stun > 0) a = A.stun;
    else if (k.power === 'climb' && pw.st === 3) a = A.climb;
    else if (f.crouch || ((b & 16) && p.gnd === TB)) a = A.crouch;
    else if (f.lock) a = A.power;
    else if (p.gnd !== AIR) a = p.vx !== 0 ? (p.carry > 0 ? A.carry : A.run) : p.landT > 0 ? A.land : A.idle;
    else if (p.gl) a = A.glide;
    else if (p.vy < 0) a = A.jump;
    else a = A.fall;
    setAnim(p, a);
  }

  var api = {
    KITS: KITS,
    SHEET: SHEET,
    kitOf: kitOf,
    clampX: clampX,
    fresh: fresh,
    heavySpeed: heavySpeed,
    findClimb: findClimb,
    stepPlayer: stepPlayer,
    setAnim: setAnim,
  };
  parts.kits = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
