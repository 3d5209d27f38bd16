// The login item of a real start: an XDG autostart entry naming a program that has moved is
// rewritten with the running program's path.
import test from 'node:test';
import assert from 'node:assert/strict';
import { copyFile, mkdir, readFile, writeFile } from 'node:fs/promises';
import { join, dirname } from 'node:path';

import { Session, programPath } from '../harness/index.mjs';
import { TrayHost } from '../harness/tray-host.mjs';

test('the start refreshes a login item whose program moved, and replaces the old identifier\'s', async (t) => {
  const s = await Session.start({ wm: false, dbus: true, network: 'private' });
  t.after(() => s.close());
  // The program in a folder whose name needs quoting in an Exec line.
  const moved = join(s.root, 'new "place" $HOME', 'wobblin');
  await mkdir(dirname(moved), { recursive: true });
  await copyFile(programPath(), moved);
  await mkdir(dirname(s.autostartFile), { recursive: true });
  await writeFile(s.autostartFile, '[Desktop Entry]\nType=Application\nName=Wobblin\nExec="/old/place/wobblin"\n');
  const oldItem = join(dirname(s.autostartFile), 'app.nubbleton.desktop.desktop');
  await writeFile(oldItem, '[Desktop Entry]\nExec=/old/nubbleton\n');

  const tray = await TrayHost.start(s);
  const app = s.launch({ path: moved });
  await tray.waitForItem({ program: app });  // the set-up step has run
  const entry = await readFile(s.autostartFile, 'utf8');
  const exec = entry.split('\n').find((l) => l.startsWith('Exec='));
  assert.equal(exec, `Exec="${moved.replaceAll('"', '\\\\"').replace('$', '\\\\$')}"`);
  assert.equal(await s.exists(oldItem), false);
  assert.equal(app.stderr.includes('login item'), false, app.stderr);
});
