// The native side as the stage page meets it, for tests: the exact push scripts the stage
// thread evaluates, and a fake host that answers `stage_post` with the native rules and error
// texts and keeps the state those messages change.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { ROSTER } = require('../../node/harness').loadScripts('stage.js').WobblinStage;

// A number in fixed notation with one digit after the point, rounded from the float's exact
// value with ties to even, "-" for every negative value including -0; null when not finite.
export function jsNumber(x) {
  if (typeof x !== 'number' || !Number.isFinite(x)) return null;
  const neg = x < 0 || Object.is(x, -0);
  const a = Math.abs(x);
  let text;
  if (a >= 1e21) {
    text = `${BigInt(a)}.0`;
  } else if (Number.isInteger(a * 4) && (a * 4) % 2 === 1) {
    // an exact tie (….25 or ….75): a * 10 is exact here
    const lo = Math.floor(a * 10);
    const tenths = lo % 2 === 0 ? lo : lo + 1;
    text = `${Math.floor(tenths / 10)}.${tenths % 10}`;
  } else {
    text = a.toFixed(1);
  }
  return (neg ? '-' : '') + text;
}

const secondsText = (s) => jsNumber(Math.trunc(Math.max(0, Math.min(s * 1000, 4294967295))) / 1000);
const word = (b) => (b ? 'true' : 'false');

// The scripts of the stage thread and the menu actions, byte for byte. A builder answers null
// where the native side sends nothing (a number that is not finite).
export const scripts = {
  stageCast: (ids) => `window.stageCast && stageCast([${ids.map((id) => `"${id}"`).join(',')}])`,
  stageScreen(s) {
    const n = [s.w, s.h, s.floor, s.menu, s.left, s.right].map(jsNumber);
    if (n.includes(null) || !(s.w > 0) || !(s.h > 0)) return null;
    return `window.stageScreen && stageScreen({w:${n[0]},h:${n[1]},floor:${n[2]},menu:${n[3]},left:${n[4]},right:${n[5]},seamL:${s.seamL ? 1 : 0},seamR:${s.seamR ? 1 : 0}})`;
  },
  stageWindows: (list) =>
    `window.stageWindows && stageWindows([${list
      .map((w) => `{"id":${Math.trunc(w.id)},"x0":${jsNumber(w.x0)},"x1":${jsNumber(w.x1)},"top":${jsNumber(w.top)},"bottom":${jsNumber(w.bottom)},"app":""}`)
      .join(',')}])`,
  stagePointer(x, y, down) {
    const [a, b] = [jsNumber(x), jsNumber(y)];
    return a === null || b === null ? null : `window.stagePointer && stagePointer(${a},${b},${down ? 1 : 0})`;
  },
  stageIdle: (s) => (s >= 0 && Number.isFinite(s) ? `window.stageIdle && stageIdle(${secondsText(s)})` : null),
  stageKeys: (s) => (s >= 0 && Number.isFinite(s) ? `window.stageKeys && stageKeys(${secondsText(s)})` : null),
  stageDark: (d) => `window.stageDark && stageDark(${word(d)})`,
  stageArena: (b) => `window.stageArena && stageArena(${word(b)})`,
  stageLetGo: () => 'window.stageLetGo && stageLetGo()',
  stageMenuClose: (box) => `window.stageMenuClose && stageMenuClose(${JSON.stringify(box.map((v) => (Number.isFinite(v) ? v : null)))})`,
  stageTagEnd: (reason) => `window.stageTagEnd && stageTagEnd("${reason}")`,
  stageCommand: (id, text) => `window.stageCommand && stageCommand("${id}","${text}")`,
};

const BOX_RULE = 'four numbers, x0 <= x1, y0 <= y1';
export function parseBox(v) {
  return Array.isArray(v) && v.length === 4 && v.every((n) => typeof n === 'number' && Number.isFinite(n)) && v[0] <= v[1] && v[2] <= v[3] ? v.slice() : null;
}
const parseBoxes = (v) => {
  const out = v.map(parseBox);
  return out.includes(null) ? null : out;
};

export function cleanLogText(text) {
  return text.replace(/[\u0000-\u001f\u007f-\u009f]/g, ' ');
}
// At most 400 bytes of UTF-8, cut at a character boundary.
export function cutLogLine(text) {
  const bytes = Buffer.from(text, 'utf8');
  if (bytes.length <= 400) return text;
  let n = 400;
  while (n > 0 && (bytes[n] & 0xc0) === 0x80) n -= 1;
  return bytes.subarray(0, n).toString('utf8');
}

const emptyMenu = () => ({ menuBox: null, rects: [], changes: 0, grab: false, poll: false, ready: false });
const emptyTag = () => ({ running: false, started: 0, zones: [], otherSeen: false, otherPid: 0, deadline: 0, lastRenewal: 0, over: false });

// `commands`: {kind: [command ids]} for "choose"; without it any other action counts as a command.
export class FakeNative {
  constructor({ label = 'stage', now = () => Math.floor(performance.now()), commands = null } = {}) {
    this.label = label;
    this.now = now;
    this.commands = commands;
    this.menu = emptyMenu();
    this.tag = emptyTag();
    this.calls = []; // every command: {name, args, label, frame, error, reply}
    this.posts = []; // every stage_post: {name, v, error}
    this.log = []; // the stage log lines as the native side writes them
    this.chosen = []; // accepted "choose" actions {id, action}
    this.events = []; // listen, unlisten, emit, emit_to and close messages
    this.handlers = new Map(); // command name -> (args, label) => reply; throw a text to refuse
  }

  // One bridge message from a page: {op, ...} → {ok, value} or {ok: false, error}.
  message(msg, frame = '') {
    if (!msg || msg.op !== 'invoke') {
      this.events.push({ ...msg, frame });
      return { ok: true, value: null };
    }
    const call = { name: msg.name, args: msg.args, label: this.label, frame, error: null, reply: null };
    this.calls.push(call);
    try {
      if (msg.name === 'stage_post') call.reply = this.stagePost(msg.args);
      else if (this.handlers.has(msg.name)) call.reply = this.handlers.get(msg.name)(msg.args, this.label);
    } catch (err) {
      call.error = typeof err === 'string' ? err : String(err && err.message);
    }
    return call.error === null ? { ok: true, value: call.reply === undefined ? null : call.reply } : { ok: false, error: call.error };
  }

  stagePost(args) {
    if (this.label !== 'stage') throw 'not now';
    if (!args || typeof args !== 'object' || typeof args.name !== 'string') throw 'stage_post: a name and a value';
    const { name } = args;
    const v = args.v === undefined ? null : args.v;
    const entry = { name, v, error: null };
    this.posts.push(entry);
    try {
      this.apply(name, v);
    } catch (err) {
      entry.error = err;
      throw err;
    }
    return null;
  }

  apply(name, v) {
    const m = this.menu;
    switch (name) {
      case 'tag':
        return this.applyTag(v);
      case 'tagzones': {
        if (!Array.isArray(v) || v.length > 48) throw 'tagzones: a list of at most 48';
        const boxes = parseBoxes(v);
        if (!boxes) throw `tagzones: each ${BOX_RULE}`;
        this.tag.zones = boxes;
        return null;
      }
      case 'rects': {
        if (!Array.isArray(v) || v.length > 8) throw 'rects: a list of at most eight';
        const boxes = parseBoxes(v);
        if (!boxes) throw `rects: each ${BOX_RULE}`;
        m.rects = boxes;
        return null;
      }
      case 'grab':
      case 'poll':
        if (typeof v !== 'boolean') throw 'a yes or no';
        m[name] = v;
        return null;
      case 'ready':
        m.ready = true;
        m.menuBox = null;
        this.tag = emptyTag();
        return null;
      case 'menubox': {
        if (v === null) {
          m.menuBox = null;
          return null;
        }
        const box = parseBox(v);
        if (!box) throw `menubox: ${BOX_RULE}, or null`;
        m.menuBox = box;
        m.changes += 1;
        return null;
      }
      case 'menumove': {
        const box = parseBox(v);
        if (!box) throw `menumove: ${BOX_RULE}`;
        if (m.menuBox) m.menuBox = box;
        return null;
      }
      case 'choose': {
        const action = typeof v === 'string' ? this.parseMenuId(v) : null;
        if (!action) throw 'choose: a menu item of a stage character';
        if (action.action === 'away' || action.action === 'out') throw 'choose: not a pet menu item';
        m.menuBox = null;
        this.chosen.push(action);
        return null;
      }
      case 'log':
        if (typeof v !== 'string') throw 'log: text';
        this.log.push(cutLogLine(cleanLogText(v)));
        return null;
      default:
        throw `not a stage message: ${name}`;
    }
  }

  parseMenuId(text) {
    if (!text.startsWith('stage:')) return null;
    const rest = text.slice(6);
    const colon = rest.indexOf(':');
    if (colon < 0) return null;
    const id = rest.slice(0, colon);
    const action = rest.slice(colon + 1);
    const row = ROSTER.find((r) => r.id === id);
    if (!row) return null;
    if (['out', 'bar', 'away', 'hide'].includes(action)) return { id, action };
    const known = this.commands ? (this.commands[row.kind] || []).includes(action) : action !== '' && !action.includes(':');
    return known ? { id, action } : null;
  }

  applyTag(v) {
    const t = this.tag;
    const now = this.now();
    const ok = Array.isArray(v) && Number.isInteger(v[0]) && ((v.length === 1 && v[0] === 0) || (v.length === 2 && v[0] === 1 && Number.isInteger(v[1]) && v[1] >= 0));
    if (!ok) throw 'tag: [1, n] or [0]';
    if (v.length === 1) {
      this.tag = emptyTag();
      return null;
    }
    if (t.over) throw 'tag: the five minutes are over';
    if (t.running) {
      if (Math.max(0, now - t.lastRenewal) < 900) return null;
      t.deadline = now + 2000;
      t.lastRenewal = now;
      return null;
    }
    Object.assign(t, { running: true, started: now, otherSeen: false, otherPid: 0, deadline: now + 2000, lastRenewal: now });
    return null;
  }

  // What the stage page sent under one name, oldest first (accepted or not).
  sent(name) {
    return this.posts.filter((p) => p.name === name).map((p) => p.v);
  }
}
