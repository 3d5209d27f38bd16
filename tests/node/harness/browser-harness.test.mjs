// The browser harness's stand-ins for the native side must say what the native side says:
// the push scripts' number forms, the stage policy rewrite and the stage_post rules.
import test from 'node:test';
import assert from 'node:assert/strict';
import { jsNumber, scripts, FakeNative, cutLogLine, cleanLogText } from '../../browser/harness/native.mjs';
import { BUILTIN_CSP, stageCsp, splitCspDirectives } from '../../browser/harness/csp.mjs';

test('js numbers: one digit, ties to even from the exact value, -0.0', () => {
  const cases = [[12.34, '12.3'], [-0, '-0.0'], [-0.04, '-0.0'], [1920, '1920.0'], [0.25, '0.2'], [0.75, '0.8'], [2.25, '2.2'], [0.35, '0.3'], [0.05, '0.1'], [1e21, '1000000000000000000000.0'], [NaN, null], [Infinity, null]];
  for (const [x, want] of cases) assert.equal(jsNumber(x), want, String(x));
  assert.equal(scripts.stageIdle(12.34), 'window.stageIdle && stageIdle(12.3)');
  assert.equal(scripts.stageIdle(0.04), 'window.stageIdle && stageIdle(0.0)');
  assert.equal(scripts.stageIdle(-1), null);
  assert.equal(scripts.stagePointer(1, NaN, true), null);
  assert.equal(scripts.stageScreen({ w: 1440, h: 900, floor: 0, menu: 24.5, left: 0, right: 1440, seamL: 0, seamR: 1 }),
    'window.stageScreen && stageScreen({w:1440.0,h:900.0,floor:0.0,menu:24.5,left:0.0,right:1440.0,seamL:0,seamR:1})');
  assert.equal(scripts.stageWindows([{ id: 7, x0: 1, x1: 2.25, top: 3, bottom: -0 }]),
    'window.stageWindows && stageWindows([{"id":7,"x0":1.0,"x1":2.2,"top":3.0,"bottom":-0.0,"app":""}])');
  assert.equal(scripts.stageCommand('bluebird', 'bird song'), 'window.stageCommand && stageCommand("bluebird","bird song")');
});

test('the stage policy rewrite', () => {
  assert.equal(stageCsp(BUILTIN_CSP),
    "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; connect-src 'self' ipc: http://ipc.localhost wss://chat.wobblin.invalid blob:; script-src 'self' 'wasm-unsafe-eval'");
  assert.equal(stageCsp("script-src 'none'"), "script-src 'wasm-unsafe-eval'");
  assert.equal(stageCsp("style-src 'self'"), "style-src 'self'", 'no default-src: nothing is created');
  assert.equal(stageCsp("default-src 'self'; connect-src BLOB:"), "default-src 'self'; connect-src BLOB:; script-src 'self' 'wasm-unsafe-eval'; img-src 'self' blob:");
  assert.equal(stageCsp("default-src 'self' \u00e9"), "default-src 'self' \u00e9", 'non-ASCII: unchanged');
  assert.deepEqual(splitCspDirectives(' ; SCRIPT-Src  a\tB ;; img-src'), [['script-src', ['a', 'B']], ['img-src', []]]);
});

test('stage_post rules and error texts', () => {
  const host = new FakeNative({ now: () => t });
  let t = 10000;
  const post = (name, v) => host.message({ op: 'invoke', name: 'stage_post', args: { name, v } });
  const refused = [
    ['rects', Array.from({ length: 9 }, () => [0, 1, 0, 1]), 'rects: a list of at most eight'],
    ['rects', [[0, 10, 5, 2]], 'rects: each four numbers, x0 <= x1, y0 <= y1'],
    ['tagzones', {}, 'tagzones: a list of at most 48'],
    ['tagzones', [[0, 1, 0]], 'tagzones: each four numbers, x0 <= x1, y0 <= y1'],
    ['grab', 1, 'a yes or no'],
    ['poll', null, 'a yes or no'],
    ['menubox', [1, 0, 0, 0], 'menubox: four numbers, x0 <= x1, y0 <= y1, or null'],
    ['menumove', null, 'menumove: four numbers, x0 <= x1, y0 <= y1'],
    ['choose', 'stage:hero-korrin:away', 'choose: not a pet menu item'],
    ['choose', 'stage:nobody:hide', 'choose: a menu item of a stage character'],
    ['choose', 5, 'choose: a menu item of a stage character'],
    ['log', ['x'], 'log: text'],
    ['value', 1, 'not a stage message: value'],
    ...[[1, 1.5], [1, -1], [2, 1], [0, 0], [], 'x'].map((v) => ['tag', v, 'tag: [1, n] or [0]']),
  ];
  for (const [name, v, error] of refused) assert.deepEqual(post(name, v), { ok: false, error }, `${name} ${JSON.stringify(v)}`);
  assert.deepEqual(host.menu.rects, []);
  assert.deepEqual(post('rects', [[0, 10, 2, 5]]), { ok: true, value: null });
  assert.deepEqual(post('menumove', [0, 1, 0, 1]), { ok: true, value: null });
  assert.equal(host.menu.menuBox, null, 'menumove without a menu sets nothing');
  post('menubox', null);
  assert.equal(host.menu.changes, 0);
  post('menubox', [0, 5, 0, 5]);
  assert.equal(host.menu.changes, 1);
  post('choose', 'stage:hero-korrin:hide');
  assert.equal(host.menu.menuBox, null);

  post('tag', [1, 5]);
  assert.equal(host.tag.deadline, 12000);
  t += 500;
  post('tag', [1, 6]);
  assert.equal(host.tag.deadline, 12000, 'a renewal within 900 ms changes nothing');
  t += 500;
  post('tag', [1, 7]);
  assert.equal(host.tag.deadline, 13000);
  host.tag.over = true;
  assert.deepEqual(post('tag', [1, 8]), { ok: false, error: 'tag: the five minutes are over' });
  post('ready', 'anything');
  assert.equal(host.tag.running, false);
  assert.equal(host.menu.ready, true);

  post('log', 'a\tb\nc');
  assert.equal(host.log.at(-1), 'a b c');
  const long = 'x'.repeat(399) + '\u00e9' + 'y'.repeat(600);
  assert.equal(Buffer.byteLength(cutLogLine(long)), 399);
  assert.equal(cleanLogText('\u0085\u007f'), '  ');

  const team = new FakeNative({ label: 'team' });
  assert.deepEqual(team.message({ op: 'invoke', name: 'stage_post', args: { name: 'ready', v: 1 } }), { ok: false, error: 'not now' });
});
