// The harness itself: it must catch a policy violation, serve as the program's scheme does and
// carry the page bridge to the fake host and back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openPage, stageCsp, BUILTIN_CSP } from './index.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('an inline script is a violation, and the test fails on it', async () => {
  const s = await openPage(browser, { path: 'bad.html', window: 'builtin', files: { '/bad.html': '<!doctype html><p>x</p><script>window.ran = 1</script>' } });
  assert.equal(await s.evaluate('window.ran'), undefined, 'the policy refused it');
  await assert.rejects(s.close(), /content-security violations/);
});

test('answers like the scheme: content types, the window policy on pages, 404 outside the tree', async () => {
  const s = await openPage(browser, { path: 'stage.html' });
  const get = (path) => s.page.evaluate((p) => fetch(p).then((r) => [r.status, r.headers.get('content-type'), r.headers.get('content-security-policy')]), path);
  assert.deepEqual(await get('/stage.html'), [200, 'text/html; charset=utf-8', stageCsp(BUILTIN_CSP)]);
  assert.deepEqual(await get('/stage.js'), [200, 'text/javascript; charset=utf-8', null]);
  assert.deepEqual(await get('/3d/lib/three.module.js'), [200, 'text/javascript; charset=utf-8', null]);
  assert.deepEqual((await get('/%2e%2e/package.json'))[0], 404);
  assert.deepEqual((await get('/missing.js'))[0], 404);
  await s.close();
});

test('the page bridge reaches the fake host: replies, refusals with their text, events', async () => {
  const s = await openPage(browser, { path: 'stage.html' });
  const refused = await s.evaluate("WobblinShell.invoke('stage_post', { name: 'rects', v: [[0, 10, 5, 2]] }).then(() => 'accepted', (e) => e)");
  assert.equal(refused, 'rects: each four numbers, x0 <= x1, y0 <= y1');
  s.host.handlers.set('stage_state', () => ({ wanted: true, away: [] }));
  assert.deepEqual(await s.evaluate("WobblinShell.invoke('stage_state', {})"), { wanted: true, away: [] });
  await s.evaluate("window.got = []; WobblinShell.listen('settings-changed', (e) => window.got.push(e.payload))");
  await s.deliver('settings-changed', { k: 1 });
  assert.deepEqual(await s.evaluate('window.got'), [{ k: 1 }]);
  assert.ok(s.host.events.some((e) => e.op === 'listen' && e.event === 'settings-changed'));
  await s.close();
});
