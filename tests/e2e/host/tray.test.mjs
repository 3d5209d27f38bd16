// The tray as a desktop's tray host sees it: the whole menu, and what its items do.
import test from 'node:test';
import assert from 'node:assert/strict';

import { Session, waitFor } from '../harness/index.mjs';
import { TrayHost } from '../harness/tray-host.mjs';

const companions = {
  Korrin: ['Wall run up a window', 'Jump up', 'Jump down', 'Electric dash', 'Wave', 'Sit', 'Dance', 'Play',
    'Tennis practice', 'Stretch', 'Run up the screen edge', 'Run along the top and drop', 'Come back to the floor'],
  Wrenna: ['Come down to the floor', 'Visit a window', 'Fly back to the branch', 'Colour: Bluebird', 'Colour: Canary',
    'Colour: Crow'],
  Tufton: ['Feed', 'Fresh water', 'Climb', 'Come down', 'Pounce on the pointer', 'Coat: Tuxedo',
    'Coat: Black and white', 'Coat: Orange'],
  Tavish: ['Shadow Step up', 'Shadow Step beside', 'Shadow Step down', 'Ink Drop', 'Shadow Swap', 'Wave', 'Sit', 'Music',
    'Come back to the floor'],
};

function expectedOutline({ arena }) {
  const lines = ['Hide Wobblins', 'Open Wobblin bar'];
  for (const [name, moves] of Object.entries(companions)) {
    lines.push(name, ...moves.map((m) => `  ${m}`), '  ---', `  Put ${name} away`);
  }
  if (arena) lines.push('Arena');
  lines.push('---', 'Quit Wobblin');
  return lines;
}

const maxAlpha = (icon) => {
  let max = 0;
  for (let i = 3; i < icon.data.length; i += 4) max = Math.max(max, icon.data[i]);
  return max;
};

// The stage window's X id, or '' while there is none.
async function stageWindow(s) {
  try {
    return (await s.xdotool('search', '--name', '^Wobblin stage$')).trim();
  } catch {
    return '';
  }
}

async function startWithTray(t, env = {}) {
  const s = await Session.start({ wm: false, dbus: true, network: 'private' });
  t.after(() => s.close());
  const tray = await TrayHost.start(s);
  const app = s.launch({ env });
  await tray.waitForItem({ program: app });
  return { s, tray, app };
}

// Whether the menu, read afresh (retitles show in the exported menu), has this entry.
async function hasEntry(tray, ...path) {
  try {
    return Boolean(TrayHost.find(await tray.menu(), ...path));
  } catch {
    return false;
  }
}

test('the tray menu, hiding, putting away and quitting', async (t) => {
  const { s, tray, app } = await startWithTray(t);
  const props = await tray.properties();
  assert.equal(props.Id, 'main');
  assert.equal(props.Title, 'Wobblin: Desktop Companions that live on your screen. Collect your Wobblins.');
  const menu = await tray.menu();
  assert.deepEqual(TrayHost.outline(menu), expectedOutline({ arena: true }));
  assert.equal((await tray.icon()).width, 36);
  assert.equal(maxAlpha(await tray.icon()), 255);

  // Hide: the label turns, the image dims, the stage closes; again: all three come back.
  await waitFor(() => stageWindow(s), { what: 'the stage window' });
  await tray.click(TrayHost.find(menu, 'Hide Wobblins'));
  await waitFor(async () => (await hasEntry(tray, 'Show Wobblins')) && maxAlpha(await tray.icon()) === 115, {
    what: 'the hidden state',
  });
  await waitFor(async () => !(await stageWindow(s)), { what: 'the stage window to close' });
  await tray.click(TrayHost.find(menu, 'Hide Wobblins'));
  await waitFor(async () => (await hasEntry(tray, 'Hide Wobblins')) && maxAlpha(await tray.icon()) === 255, {
    what: 'the shown state',
  });
  await waitFor(() => stageWindow(s), { what: 'the stage window again' });

  // A companion's put-away item retitles itself; the last one away dims the tray.
  await tray.click(TrayHost.find(menu, 'Korrin', 'Put Korrin away'));
  await waitFor(() => hasEntry(tray, 'Korrin', 'Bring Korrin out'), { what: 'the retitled item' });
  for (const name of ['Wrenna', 'Tufton']) await tray.click(TrayHost.find(menu, name, `Put ${name} away`));
  assert.equal(maxAlpha(await tray.icon()), 255);
  await tray.click(TrayHost.find(menu, 'Tavish', 'Put Tavish away'));
  await waitFor(async () => maxAlpha(await tray.icon()) === 115, { what: 'the dimmed image with everyone away' });
  await waitFor(async () => !(await stageWindow(s)), { what: 'the stage window to close with everyone away' });

  await tray.click(TrayHost.find(menu, 'Quit Wobblin'));
  assert.deepEqual(await app.exited, { code: 0, signal: null });
});

test('no arena item while the arena is off', async (t) => {
  const { tray } = await startWithTray(t, { WOBBLIN_ARENA: '0' });
  assert.deepEqual(TrayHost.outline(await tray.menu()), expectedOutline({ arena: false }));
});
