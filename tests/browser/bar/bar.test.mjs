// The bar page in Chromium with the program's policy and the real page bridge on a fake native
// host: what it sends, how it answers the pointer and the keyboard, and how it looks.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launch, openPage, until, START_TIME } from '../harness/index.mjs';

const OUT = 'test-output/bar';
const NOW = START_TIME + 1000; // the page clock, paused there
let browser;

before(async () => {
  browser = await launch();
  mkdirSync(OUT, { recursive: true });
});
after(() => browser.close());

// The bar on `page`, with `storage` set before it loads and a native side that keeps the away
// list as the real one does.
async function bar({ page = 'home', storage = {}, stage = { wanted: true, away: [] }, size } = {}) {
  const upright = /"(left|right)"/.test(storage['nubbleton.teamDock'] || '');
  const viewport = size || (upright ? { width: 82, height: 700 } : { width: 700, height: 82 });
  const b = await openPage(browser, { path: `team.html?page=${page}`, window: 'builtin', label: 'team', viewport });
  const state = { wanted: stage.wanted, away: [...stage.away] };
  b.host.handlers.set('stage_state', () => ({ ...state, away: [...state.away] }));
  b.host.handlers.set('stage_away', ({ id, away }) => {
    state.away = state.away.filter((x) => x !== id);
    if (away) state.away.push(id);
    return { ...state, away: [...state.away] };
  });
  b.host.handlers.set('get_autostart', () => false);
  // The page is loaded again with the storage and the answers in place.
  await b.page.evaluate((s) => {
    for (const [k, v] of Object.entries(s)) localStorage.setItem(k, v);
  }, storage);
  await b.page.reload();
  // Drawn, and done growing to its length.
  await until(() => b.page.evaluate(() => document.querySelector('.row button') !== null && document.getAnimations().length === 0));
  b.calls = (name) => b.host.calls.filter((c) => c.name === name);
  b.lastPlace = () => b.calls('team_place').at(-1)?.args;
  b.label = (text) => b.page.locator(`button[aria-label="${text}"]`);
  return b;
}

test('lengths: the capsule asks for its content length, whole and within 280..682', async () => {
  const b = await bar();
  try {
    const home = b.lastPlace();
    assert.equal(home.dock, 'bottom');
    assert.ok(Number.isInteger(home.length) && home.length >= 280 && home.length <= 682, JSON.stringify(home));
    // Four faces (4 x 43 - 2), the add button, a divider, More and Close, 3 px apart, 24 around.
    assert.equal(home.length, 24 + 170 + 3 + 40 + 3 + 7 + 3 + 40 + 3 + 40);
    assert.equal(await b.page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--bar-width')), home.length + 'px');

    // The Settings row is far longer than the bar may be: 682 is sent and the middle scrolls.
    await b.deliver('team-open-page', 'settings');
    await until(async () => b.lastPlace().length === 682);
    await b.runFor(50); // the fades are drawn on the next frame
    const fades = await b.page.evaluate(() => document.querySelector('.middle').className);
    assert.match(fades, /fade-end/);
    assert.doesNotMatch(fades, /fade-start/);
  } finally {
    await b.close();
  }
});

test('a press moved 3 px is a click, 4 px drags the bar once and its click is swallowed, a keyboard click still acts', async () => {
  const b = await bar();
  try {
    const more = await b.label('More').boundingBox();
    const at = { x: more.x + 20, y: more.y + 22 };
    await b.page.mouse.move(at.x, at.y);
    await b.page.mouse.down();
    await b.page.mouse.move(at.x + 3, at.y);
    await b.page.mouse.up();
    await until(() => b.page.evaluate(() => document.body.dataset.page === 'more'));
    assert.equal(b.calls('team_drag').length, 0);

    await b.page.keyboard.press('Escape');
    await until(() => b.page.evaluate(() => document.body.dataset.page === 'home'));
    await b.page.mouse.move(at.x, at.y);
    await b.page.mouse.down();
    await b.page.mouse.move(at.x + 4, at.y);
    await b.page.mouse.move(at.x + 30, at.y - 10);
    await b.page.mouse.up();
    assert.deepEqual(b.calls('team_drag').map((c) => c.args), [{ grabX: at.x, grabY: at.y }]);
    assert.equal(await b.page.evaluate(() => document.body.dataset.page), 'home', 'the click ending the drag did nothing');

    await b.label('More').focus();
    await b.page.keyboard.press('Enter');
    await until(() => b.page.evaluate(() => document.body.dataset.page === 'more'));
    // Going forward by keyboard puts focus on the page's first control.
    assert.equal(await b.page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Settings');
  } finally {
    await b.close();
  }
});

test('arrow keys along the bar, Home and End move focus among the buttons without wrapping', async () => {
  const b = await bar();
  try {
    const focused = () => b.page.evaluate(() => document.activeElement.getAttribute('aria-label'));
    await b.page.keyboard.press('ArrowRight');
    assert.equal(await focused(), 'Wrenna');
    await b.page.keyboard.press('ArrowLeft');
    assert.equal(await focused(), 'Wrenna');
    await b.page.keyboard.press('ArrowRight');
    assert.equal(await focused(), 'Korrin');
    await b.page.keyboard.press('ArrowDown'); // across a flat bar: nothing
    assert.equal(await focused(), 'Korrin');
    await b.page.keyboard.press('End');
    assert.equal(await focused(), 'Close');
    await b.page.keyboard.press('ArrowRight');
    assert.equal(await focused(), 'Close');
    await b.page.keyboard.press('Home');
    assert.equal(await focused(), 'Wrenna');
  } finally {
    await b.close();
  }
});

test('Escape goes back a page, and on home closes the bar', async () => {
  const b = await bar({ page: 'settings' });
  try {
    assert.equal(await b.page.evaluate(() => document.body.dataset.page), 'settings');
    await b.page.keyboard.press('Escape');
    assert.equal(await b.page.evaluate(() => document.body.dataset.page), 'more');
    await b.page.keyboard.press('Escape');
    await b.page.keyboard.press('Escape');
    await until(() => b.host.events.some((e) => e.op === 'close'));
    assert.equal(await b.page.evaluate(() => document.body.dataset.page), 'home');
  } finally {
    await b.close();
  }
});

test('entry pages: a companion outside the cast draws home; a new open resets the stack', async () => {
  const b = await bar({ page: 'pet:hero-nobody' });
  try {
    assert.equal(await b.page.evaluate(() => document.body.dataset.page), 'home');
    await b.deliver('team-open-page', 'pet:bluebird');
    await until(() => b.page.evaluate(() => document.body.dataset.page === 'companion'));
    assert.equal(await b.page.locator('.heading .title').textContent(), 'Wrenna');
    const asked = b.calls('stage_state').length;
    await b.deliver('team-open-page', 'home');
    await until(() => b.page.evaluate(() => document.body.dataset.page === 'home'));
    assert.ok(b.calls('stage_state').length > asked, 'a new open asks the stage again');
  } finally {
    await b.close();
  }
});

test('TimeOut shows the minutes left, rounded up, and a choice reaches the record as a number', async () => {
  const storage = { 'wobblin.settings.3d': JSON.stringify({ chill: true, chillUntil: NOW + 30.2 * 60000, chillMin: 30 }) };
  const b = await bar({ page: 'settings', storage });
  try {
    await b.label('TimeOut: 31 min').waitFor();
    await b.label('TimeOut: 31 min').click();
    assert.equal(await b.page.locator('[role=radio][aria-checked=true]').getAttribute('aria-label'), '30 min');
    await b.label('1 hour').click();
    await until(() => b.page.evaluate(() => document.body.dataset.page === 'settings'));
    const stored = JSON.parse(await b.page.evaluate(() => localStorage.getItem('wobblin.settings.3d')));
    assert.equal(stored.chillMin, 60);
    assert.equal(stored.chillUntil, NOW + 60 * 60000);
    assert.ok(b.host.events.some((e) => e.op === 'emit' && e.event === 'settings-changed'));
    await b.label('TimeOut: 60 min').waitFor();
  } finally {
    await b.close();
  }
});

test('putting a companion away sends stage_away and the row follows the answer', async () => {
  const b = await bar({ page: 'pet:cat-tufton' });
  try {
    const out = b.label('Out on desk');
    assert.equal(await out.getAttribute('aria-checked'), 'true');
    await out.click();
    await until(async () => (await out.getAttribute('aria-checked')) === 'false');
    assert.deepEqual(b.calls('stage_away').map((c) => c.args), [{ id: 'cat-tufton', away: true }]);
    assert.equal(await b.page.locator('.heading .sub').textContent(), 'In');

    // A refused change keeps the row and says so.
    b.host.handlers.set('stage_away', () => {
      throw 'not now';
    });
    await out.click();
    await until(() => b.page.evaluate(() => !document.querySelector('.status').hidden));
    assert.equal(await b.page.locator('.status').textContent(), 'Couldn’t bring that Wobblin out.');
    assert.equal(await out.getAttribute('aria-checked'), 'false');
  } finally {
    await b.close();
  }
});

test('with the companions hidden from the tray a companion says so and keeps its switch', async () => {
  const b = await bar({ page: 'pet:hero-tavish', stage: { wanted: false, away: [] } });
  try {
    await until(async () => (await b.page.locator('.heading .sub').textContent()) === 'Hidden (tray: Show Wobblins)');
    assert.equal(await b.label('Out on desk').getAttribute('aria-checked'), 'true');
  } finally {
    await b.close();
  }
});

test('an older "top" dock is flat against the top edge; choosing Upright turns the bar to "left"', async () => {
  const b = await bar({ page: 'home', storage: { 'nubbleton.teamDock': '"top"' } });
  try {
    const capsule = await b.page.locator('.capsule').boundingBox();
    assert.equal(capsule.y, 9);
    assert.equal(capsule.height, 64);
    assert.equal(b.lastPlace().dock, 'top');
    await b.label('More').click();
    await b.label('Settings').click();
    await b.label('More settings: Theme, At login, Bar').click();
    await b.label('Bar: Flat').click();
    assert.equal(await b.page.locator('[role=radio][aria-checked=true]').getAttribute('aria-label'), 'Flat');
    await b.label('Upright').click();
    await until(() => b.page.evaluate(() => document.body.dataset.page === 'settings-more'));
    assert.equal(b.calls('team_place').at(-1).args.dock, 'left');
    assert.equal(await b.page.evaluate(() => localStorage.getItem('nubbleton.teamDock')), '"left"');
    assert.equal(await b.page.locator('.row').getAttribute('aria-orientation'), 'vertical');
  } finally {
    await b.close();
  }
});

test('faces follow the stored colourway and coat', async () => {
  const b = await bar({ storage: { wrennaColour: 'canary', coat: 'live' } });
  try {
    const srcs = await b.page.locator('.face img').evaluateAll((imgs) => imgs.map((i) => i.getAttribute('src')));
    assert.deepEqual(srcs, ['bar-bluebird-canary.webp', 'bar-hero-korrin.webp', 'bar-cat-tufton-orange.webp', 'bar-hero-tavish.webp']);
    await b.page.evaluate(() => localStorage.setItem('wrennaColour', 'crow'));
    await b.deliver('settings-changed', null);
    await until(async () => (await b.page.locator('.face img').first().getAttribute('src')) === 'bar-bluebird-crow.webp');
  } finally {
    await b.close();
  }
});

// For a person to look at: the bar in both themes, flat and upright, on a desktop-like backdrop.
test('screenshots in the light and dark themes', async () => {
  const shots = [
    ['home', '"bottom"'], ['settings', '"bottom"'], ['pet:bluebird', '"bottom"'], ['wobblins', '"left"'],
  ];
  for (const theme of ['light', 'dark']) {
    for (const [page, dock] of shots) {
      const b = await bar({ page, storage: { 'wobblin.settings.theme': theme, 'nubbleton.teamDock': dock }, stage: { wanted: true, away: ['hero-tavish'] } });
      try {
        await b.page.evaluate(() => {
          document.documentElement.style.background = 'linear-gradient(135deg, #7aa7d9, #c9a4c8 60%, #f0c9a0)';
        });
        await b.page.waitForFunction(() => [...document.images].every((i) => i.complete));
        await b.runFor(400); // the row's fade-in and the capsule's resize
        const name = `${theme}-${page.replace(':', '-')}-${dock.includes('left') ? 'upright' : 'flat'}.png`;
        await b.page.screenshot({ path: join(OUT, name) });
      } finally {
        await b.close();
      }
    }
  }
});
