// The page side of the bridge, loaded as the shell injects it, against a stand-in message port.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { runInNewContext } from 'node:vm';

const source = readFileSync(new URL('../../../pages/shell/bridge.js', import.meta.url), 'utf8');

// A page with the bridge in it; `answer(message)` gives the native side's reply text.
function page(answer) {
  const sent = [];
  const window = {
    console: { error() {} },
    webkit: {
      messageHandlers: {
        wobblin: {
          postMessage(text) {
            const message = JSON.parse(text);
            sent.push(message);
            return Promise.resolve(answer(message));
          },
        },
      },
    },
  };
  window.window = window;
  runInNewContext(source, window);
  return { window, sent, shell: window.WobblinShell };
}

const ok = (value) => JSON.stringify({ ok: true, value });
// Values made inside the page's realm, as plain values of this one.
const plain = (v) => JSON.parse(JSON.stringify(v));

test('invoke sends the name and arguments and settles with the reply or the error text', async () => {
  const { shell, sent } = page((m) =>
    m.name === 'stage_state' ? ok({ wanted: true }) : JSON.stringify({ ok: false, error: 'not now' }),
  );
  assert.deepEqual(plain(await shell.invoke('stage_state')), { wanted: true });
  await assert.rejects(shell.invoke('team_place', { dock: 'left', length: 300 }), (e) => e === 'not now');
  assert.deepEqual(sent, [
    { op: 'invoke', name: 'stage_state', args: {} },
    { op: 'invoke', name: 'team_place', args: { dock: 'left', length: 300 } },
  ]);
});

test('a hostile reply is never run as code', async () => {
  const hostile = ['globalThis.pwned = 1', '({ok:true,value:(globalThis.pwned=1)})', '"</script><script>pwned=1"', '', 'null'];
  for (const text of hostile) {
    const { shell, window } = page(() => text);
    await assert.rejects(shell.invoke('x'), (e) => e === 'malformed bridge reply');
    assert.equal(window.pwned, undefined);
  }
  const { shell, window } = page(() => ok('globalThis.pwned = 1'));
  assert.equal(await shell.invoke('x'), 'globalThis.pwned = 1');
  assert.equal(window.pwned, undefined);
});

test('listen registers once per event, delivers parsed payloads, and unlistens with the last handler', async () => {
  const { shell, sent, window } = page(() => ok(null));
  const got = [];
  const offA = shell.listen('settings-changed', (e) => got.push(['a', e.event, e.payload]));
  const offB = shell.listen('settings-changed', (e) => got.push(['b', e.payload]));
  assert.equal(typeof offA, 'function');
  await offA.ready;
  await offB.ready;
  assert.deepEqual(sent, [{ op: 'listen', event: 'settings-changed' }]);

  window.__wobblinShellDeliver(JSON.stringify({ event: 'settings-changed', payload: { n: 1 } }));
  window.__wobblinShellDeliver('not json');
  window.__wobblinShellDeliver(JSON.stringify({ event: 'other', payload: 1 }));
  assert.deepEqual(plain(got), [['a', 'settings-changed', { n: 1 }], ['b', { n: 1 }]]);

  await offA();
  assert.equal(sent.length, 1);
  await offB();
  assert.deepEqual(sent.at(-1), { op: 'unlisten', event: 'settings-changed' });
});

test('a refused listen rejects ready and leaves no handler behind', async () => {
  const { shell, window } = page((m) =>
    m.op === 'listen' ? JSON.stringify({ ok: false, error: 'event:listen not allowed on window "stage"' }) : ok(null),
  );
  let called = false;
  const off = shell.listen('space-changed', () => (called = true));
  await assert.rejects(off.ready, (e) => e === 'event:listen not allowed on window "stage"');
  window.__wobblinShellDeliver(JSON.stringify({ event: 'space-changed', payload: null }));
  assert.equal(called, false);
});

test('emit, emitTo and closeWindow send their operations', async () => {
  const { shell, sent } = page(() => ok(null));
  await shell.emit('settings-changed');
  await shell.emitTo('team', 'team-open-page', 'home');
  await shell.closeWindow();
  assert.deepEqual(sent, [
    { op: 'emit', event: 'settings-changed', payload: null },
    { op: 'emit_to', target: 'team', event: 'team-open-page', payload: 'home' },
    { op: 'close' },
  ]);
  assert.throws(() => {
    'use strict';
    shell.invoke = null;
  });
});

test('without the native port every call rejects', async () => {
  const window = {};
  window.window = window;
  runInNewContext(source, window);
  await assert.rejects(window.WobblinShell.invoke('x'), (e) => e === 'no shell bridge in this page');
});
