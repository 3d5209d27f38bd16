// One copy per user: real copies of the program on one loopback (a private network per test, so
// the fixed marker port 37421 is this test's alone).
import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

import { IDENTIFIER, Session, sleep, waitFor } from '../harness/index.mjs';
import { TrayHost } from '../harness/tray-host.mjs';

const OLD = 'app.nubbleton.desktop';

async function session(t) {
  const s = await Session.start({ wm: false, dbus: true, network: 'private' });
  t.after(() => s.close());
  return s;
}

// The marker endpoint's answer to a plain request, as curl prints it ('' when nothing answers).
async function askPort(s) {
  const curl = s.spawnInNetwork('curl', ['-s', '-i', '--max-time', '2', '-H', 'Host: localhost:37421',
    'http://127.0.0.1:37421/']);
  await curl.exited;
  return curl.stdout;
}

const items = (tray) => tray.events.filter((e) => e.event === 'registered').length;

test('a second copy exits with 0 before touching any folder', async (t) => {
  const s = await session(t);
  const tray = await TrayHost.start(s);
  const first = s.launch();
  await tray.waitForItem({ program: first });
  assert.match(await askPort(s), /^HTTP\/1\.1 404 Not Found\r\n[^]*\r\nX-Wobblin-Instance: app\.wobblin\.desktop\r\n[^]*not found$/);

  // An old data folder appears only now: a second copy that got as far as carrying folders over
  // would copy it.
  await mkdir(join(s.xdg.XDG_DATA_HOME, OLD), { recursive: true });
  await writeFile(join(s.xdg.XDG_DATA_HOME, OLD, 'updates.json'), '{}');
  const before = (await readdir(s.xdg.XDG_DATA_HOME)).sort();
  const second = s.launch();
  assert.deepEqual(await second.exited, { code: 0, signal: null });
  assert.equal(second.stderr, '');
  assert.deepEqual((await readdir(s.xdg.XDG_DATA_HOME)).sort(), before);
  assert.equal(items(tray), 1);
  assert.ok(first.running);
});

test('a copy started during the first one\'s start-up exits with 0 too', async (t) => {
  const s = await session(t);
  const first = s.launch();
  // The first answer the endpoint gives is the start-up one: an empty 404 that carries the marker.
  const answer = await waitFor(() => askPort(s), { timeout: 15000, interval: 1, what: 'the marker endpoint' });
  const second = s.launch();
  assert.match(answer, /^HTTP\/1\.1 404 Not Found\r\n/);
  assert.match(answer, /\r\nContent-Length: 0\r\n/);
  assert.match(answer, /\r\nX-Wobblin-Instance: app\.wobblin\.desktop\r\n/);
  assert.deepEqual(await second.exited, { code: 0, signal: null });
  assert.ok(first.running);
});

test('a foreign listener on the port: the program says so and runs without an endpoint', async (t) => {
  const s = await session(t);
  const foreign = s.spawnInNetwork(process.execPath, ['-e', `
    require('node:http').createServer((q, r) => r.end('someone else')).listen(37421, '127.0.0.1',
      () => console.log('listening'));`]);
  await foreign.waitForStdout(/listening/);
  const tray = await TrayHost.start(s);
  const app = s.launch();
  await app.waitForStderr(/^overlay server not started: .+\n/);
  assert.match(app.stderr, /overlay server not started: bind 127\.0\.0\.1:37421: Address already in use/);
  await tray.waitForItem({ program: app });  // and it goes on to run
  const third = s.launch();  // a later copy finds no marker either and runs too
  await third.waitForStderr(/overlay server not started/);
  await tray.waitForItem({ program: third, count: 2 });
  assert.ok(app.running && third.running);
});

test('a relaunched copy waits for the port and takes it', async (t) => {
  const s = await session(t);
  const tray = await TrayHost.start(s);
  const first = s.launch();
  await tray.waitForItem({ program: first });
  const menu = await tray.menu();
  const relaunched = s.launch({ args: ['--wobblin-relaunched'] });
  await sleep(700);  // several claim tries, all refused while the first copy holds the port
  assert.ok(relaunched.running);
  assert.equal(items(tray), 1);
  await tray.click(menu.children.find((c) => c.label === 'Quit Wobblin'));
  assert.deepEqual(await first.exited, { code: 0, signal: null });
  await tray.waitForItem({ program: relaunched, count: 2 });
  assert.equal(relaunched.stderr.includes('overlay server not started'), false);
  assert.match(await askPort(s), /X-Wobblin-Instance: app\.wobblin\.desktop/);
});
