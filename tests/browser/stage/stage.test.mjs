// The stage page in Chromium with stub companions and the fake native host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openPage, until } from '../harness/index.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const SCREEN = { w: 1440, h: 900, floor: 60, menu: 24, left: 0, right: 1440, seamL: 0, seamR: 1 };
const WINDOWS = [{ id: 41, x0: 100, x1: 700, top: 600, bottom: 200 }, { id: 42, x0: 800, x1: 1300, top: 500, bottom: 100 }];

async function stage(options = {}) {
  const s = await openPage(browser, { stubs: true, ...options });
  await until(() => s.host.sent('ready').length);
  return s;
}
const frameTitles = (s) => s.page.$$eval('iframe.pet', (fs) => fs.map((f) => [f.title, f.style.zIndex, f.style.pointerEvents]));
const lastSent = (s, name) => s.host.sent(name).at(-1);

test('the cast keeps roster ids in stage order, once each, and the stage says ready once', async () => {
  const s = await stage();
  await s.evaluate('stageCast(["cat-tufton","hero-korrin","x",5])');
  assert.deepEqual(await frameTitles(s), [['hero-korrin', '1', 'none'], ['cat-tufton', '2', 'none']]);
  await s.evaluate('stageCast(["hero-korrin","hero-korrin","cat-tufton"])');
  assert.deepEqual((await frameTitles(s)).map((f) => f[0]), ['hero-korrin', 'cat-tufton'], 'a repeated id gives one frame');
  await s.push.stageCast(['hero-korrin', 'bluebird', 'cat-tufton']);
  assert.deepEqual(await frameTitles(s), [['hero-korrin', '1', 'none'], ['cat-tufton', '3', 'none'], ['bluebird', '2', 'none']]);
  assert.equal((await s.page.$$eval('iframe.pet', (fs) => fs.map((f) => f.getAttribute('src')))).at(-1), '3d/bluebird/index.html');
  await until(() => s.logged(/frame loaded/).length === 3);
  assert.deepEqual(s.logged(/frame added/), ['stage: hero-korrin frame added', 'stage: cat-tufton frame added', 'stage: bluebird frame added']);
  assert.deepEqual(s.host.sent('ready'), [1]);
  assert.equal(s.host.calls[0].args.v, 1, 'stage_post takes {name, v}');
  assert.deepEqual(s.host.posts.filter((p) => p.error), [], 'the native side refused nothing');
  await s.close();
});

test('pointer routing and the merged click boxes', async () => {
  const s = await stage();
  await s.push.stageCast(['hero-korrin', 'cat-tufton']);
  await s.post('hero-korrin', 'rect', [100, 200, 0, 150]);
  await s.post('cat-tufton', 'rect', [150, 260, 0, 80]);
  await s.post('cat-tufton', 'rect', [150, 140, 0, 80]); // refused: the last good box stays
  assert.deepEqual(lastSent(s, 'rects'), [[100, 200, 0, 150], [150, 260, 0, 80]]);
  assert.deepEqual(s.host.menu.rects, [[100, 200, 0, 150], [150, 260, 0, 80]], 'the merged boxes reached the native state');
  await s.push.stagePointer(160, 50, false);
  assert.deepEqual((await frameTitles(s)).map((f) => f[2]), ['none', 'auto'], 'the later of two boxes under the pointer wins');
  await s.push.stagePointer(120, 50, false);
  assert.deepEqual((await frameTitles(s)).map((f) => f[2]), ['auto', 'none']);
  await s.push.stagePointer(500, 50, false);
  assert.deepEqual((await frameTitles(s)).map((f) => f[2]), ['none', 'none']);

  await s.post('hero-korrin', 'grab', true);
  await s.push.stagePointer(200.5, 50, true);
  assert.deepEqual((await frameTitles(s)).map((f) => f[2]), ['auto', 'none'], 'a held companion beats the pointer hit');
  assert.equal(lastSent(s, 'grab'), true);
  assert.equal(s.host.menu.grab, true);
  await s.post('cat-tufton', 'poll', 'yes');
  assert.equal(s.host.sent('poll').length, 1, 'poll is sent only on a change');
  await s.post('cat-tufton', 'poll', true);
  assert.equal(lastSent(s, 'poll'), true);

  await s.push.stageLetGo();
  assert.deepEqual(await s.calls('hero-korrin', 'korrinRelease'), [[]]);
  assert.deepEqual(await s.calls('cat-tufton', 'catLetGo'), [], 'only the held one hears the let-go');
  assert.equal(lastSent(s, 'grab'), false);
  assert.deepEqual((await frameTitles(s)).map((f) => f[2]), ['none', 'auto']);
  await s.close();
});

test('posts count only from the page loaded in that character\'s frame', async () => {
  const s = await stage();
  await s.push.stageCast(['hero-korrin', 'cat-tufton']);
  const korrin = await s.frame('hero-korrin');
  await korrin.evaluate(() => {
    parent.__stage.post('cat-tufton', 'grab', true, window);
    parent.__stage.post('hero-korrin', 'grab', true);
    parent.__stage.post('hero-korrin', 'grab', true, null);
    parent.__stage.post('nobody', 'grab', true, window);
  });
  assert.equal(s.host.menu.grab, false, 'a frame posing as another, or a post without its sender, is dropped');
  await korrin.evaluate(() => __wobHost.post('secret', 1));
  await korrin.evaluate(() => {
    const trap = new Proxy([], { get() { throw new Error('trap'); } });
    __wobHost.post('rect', trap);
    window.afterPost = true;
  });
  assert.equal(await korrin.evaluate(() => window.afterPost), true, 'the posting page goes on');
  assert.deepEqual(s.logged(/failed/), ['stage: post rect from hero-korrin failed: trap']);
  assert.deepEqual(s.host.posts.filter((p) => p.name === 'secret'), []);
  await s.close();
});

test('a bird brought back during her fade gets a fresh frame whose posts count', async () => {
  const s = await stage();
  await s.push.stageCast(['bluebird', 'hero-korrin']);
  const old = await s.frame('bluebird');
  await s.push.stageCast(['hero-korrin']);
  assert.deepEqual(await old.evaluate(() => window.__stub.called('wrennaPutAway')), [[]], 'she is told before she goes');
  const fading = await s.page.$eval('iframe.pet[title="bluebird"]', (f) => [f.style.zIndex, f.style.pointerEvents]);
  assert.deepEqual(fading, ['0', 'none']);
  await old.evaluate(() => __wobHost.post('grab', true));
  assert.equal(s.host.menu.grab, false, 'the fading frame is not heard');
  await s.runFor(1000);
  await s.push.stageCast(['hero-korrin', 'bluebird']);
  assert.equal(await s.page.locator('iframe.pet[title="bluebird"]').count(), 2);
  await s.post('bluebird', 'grab', true);
  assert.equal(s.host.menu.grab, true, "the fresh frame's posts count");
  await s.runFor(1900);
  assert.equal(await s.page.locator('iframe.pet[title="bluebird"]').count(), 1, 'the old frame goes 2900 ms after put-away');
  await s.close();
});

test('the start watch reloads a silent page once at 20 s and gives up at 40 s', async () => {
  const s = await stage();
  s.server.stub('hero-korrin', { ready: false });
  s.server.stub('cat-tufton', { ready: false });
  await s.push.stageCast(['hero-korrin', 'cat-tufton']);
  await s.frame('hero-korrin');
  await s.runFor(19000);
  await s.post('cat-tufton', 'ready', 1); // says ready at 19 s
  await s.runFor(750);
  assert.deepEqual(s.logged(/not started/), []);
  await s.runFor(500);
  assert.deepEqual(s.logged(/not started/), ['stage: hero-korrin not started after 20 s, its page is loaded again']);
  await until(() => s.server.hits('/3d/hero-korrin/index.html') === 2);
  await s.frame('hero-korrin');
  await s.runFor(19500);
  assert.equal(s.logged(/still not started/).length, 0);
  await s.runFor(500);
  assert.deepEqual(s.logged(/still not started/), ['stage: hero-korrin still not started 20 s after its page was loaded again']);
  await s.runFor(30000);
  assert.equal(s.server.hits('/3d/hero-korrin/index.html'), 2, 'no further reloads');
  assert.equal(s.server.hits('/3d/cat-tufton/index.html'), 1);
  assert.deepEqual(s.logged(/alive/), ['stage: hero-korrin alive, not ready, quiet 40 s', 'stage: cat-tufton alive, ready, quiet 41 s']);
  await s.close();
});

test('a page reloaded by the start watch that then says ready logs how long it took', async () => {
  const s = await stage();
  s.server.stub('hero-tavish', { ready: false });
  await s.push.stageCast(['hero-tavish']);
  await s.frame('hero-tavish');
  await s.runFor(20250);
  await until(() => s.server.hits('/3d/hero-tavish/index.html') === 2);
  await s.runFor(3200);
  await s.post('hero-tavish', 'ready', 1);
  assert.match(s.logged(/^stage: hero-tavish started after/)[0], /^stage: hero-tavish started after its page was loaded again \(3\.\d s\)$/);
  await s.close();
});

test('catch-up on ready, also after a reload', async () => {
  const s = await stage();
  await s.push.stageScreen(SCREEN);
  await s.push.stageWindows(WINDOWS);
  await s.push.stagePointer(12.34, 56.78, false);
  await s.push.stageIdle(12.34);
  await s.push.stageKeys(3);
  await s.push.stageDark(true);
  await s.push.stageCast(['hero-korrin', 'hero-tavish']);
  const screenSeen = { ...SCREEN, seamR: 1 };
  const windowsSeen = WINDOWS.map((w) => ({ ...w, app: '' }));
  const expectCatchUp = async () => {
    assert.deepEqual(await s.calls('hero-korrin', 'korrinScreen'), [[screenSeen]]);
    assert.deepEqual(await s.calls('hero-korrin', 'korrinWindows'), [[windowsSeen]]);
    assert.deepEqual(await s.calls('hero-korrin', 'korrinPointer'), [[12.3, 56.8]]);
    assert.deepEqual(await s.calls('hero-korrin', 'korrinIdle'), [[12.3]]);
    assert.deepEqual(await s.calls('hero-korrin', 'korrinKeys'), [[3]]);
    assert.deepEqual(await s.calls('hero-tavish', 'tavishDark'), [[true]]);
    assert.deepEqual(await s.calls('hero-tavish', 'tavishIdle'), [[12.3]]);
  };
  await expectCatchUp();
  const korrin = await s.frame('hero-korrin');
  await korrin.evaluate(() => location.reload());
  await until(() => s.server.hits('/3d/hero-korrin/index.html') === 2);
  await until(() => s.calls('hero-korrin', 'korrinScreen').then((c) => c.length === 1).catch(() => false));
  await expectCatchUp();

  await s.push.stageScreen({ ...SCREEN, w: 1280 });
  assert.equal((await s.calls('hero-korrin', 'korrinScreen')).length, 2, 'every screen reaches every ready page');
  await s.push.stageCommand('hero-tavish', 'wave');
  await s.evaluate('stageCommand("hero-tavish", 5); stageCommand("bluebird", "bird win")');
  assert.deepEqual(await s.calls('hero-tavish', 'tavishCommand'), [['wave']]);

  await (await s.frame('hero-korrin')).evaluate(() => { window.korrinIdle = () => { throw new Error('reloading'); }; });
  await s.push.stageIdle(5);
  assert.deepEqual((await s.calls('hero-tavish', 'tavishIdle')).at(-1), [5], 'a throwing listener is ignored');
  await s.close();
});

test('the tick: spacing lists to every frame, the cat box to the heroes, alive lines, the Arena lines', async () => {
  const s = await stage();
  await s.push.stageCast(['hero-korrin', 'cat-tufton', 'hero-tavish', 'bluebird']);
  await s.post('cat-tufton', 'rect', [300, 360, 0, 50]);
  await s.post('cat-tufton', 'apart', { rect: [300, 360, 0, 50], goal: null, since: '5', claimT: Infinity, door: [1, 1, 1, -1, 300, 0, 41, 500, 600, 9] });
  await s.post('hero-korrin', 'apart', { rect: [10, 60, 0, 120], goal: [70, 120, 0, 120], since: 7, claimT: 8 });
  await s.post('hero-korrin', 'dance', [1, 1, 1, 2, 1000, 800, 9000, 0]);
  await s.runFor(250);
  const [forTavish] = (await s.calls('hero-tavish', 'apartPeers')).at(-1);
  assert.deepEqual(forTavish, [
    { name: 'hero-korrin', rect: [10, 60, 0, 120], goal: [70, 120, 0, 120], since: 7, claimT: 8, dance: [1, 1, 1, 2, 1000, 800, 9000, 0] },
    { name: 'cat-tufton', rect: [300, 360, 0, 50], goal: null, since: 5, claimT: 0, door: [1, 1, 1, -1, 300, 0, 41, 500, 600, 9] },
  ]);
  const [forBird] = (await s.calls('bluebird', 'apartPeers')).at(-1);
  assert.equal(forBird.some((p) => 'door' in p), false);
  assert.deepEqual((await s.calls('hero-korrin', 'peerState')).at(-1), [{ v: 1, app: 'cat', actors: { cat: { box: [300, 360, 0, 50] } } }]);
  assert.deepEqual(await s.calls('cat-tufton', 'peerState'), []);

  await s.push.stageArena(false);
  await s.push.stageArena(true);
  await s.push.stageArena(true);
  await s.push.stageArena(false);
  assert.deepEqual(s.logged(/Arena/), ['stage: the Arena is in front', 'stage: the Arena went to the back']);
  await s.post('bluebird', 'quiet', ['out', 'left']);
  await s.post('bluebird', 'quiet', ['away', 'left']);
  await s.post('hero-korrin', 'log', '1.25 hello');
  await s.post('hero-korrin', 'log', 5);
  assert.deepEqual(s.logged(/^(bluebird|hero-korrin): /), ['bluebird: quiet out (left)', 'hero-korrin: 1.25 hello']);
  await s.runFor(60000);
  assert.equal(s.logged(/alive/).length, 4);
  assert.match(s.logged(/alive/)[0], /^stage: hero-korrin alive, ready, quiet 60 s$/);
  await s.close();
});

test('the host press filter: a control or secondary press opens the menu, others are ignored', async () => {
  const s = await stage();
  await s.push.stageCast(['hero-korrin']);
  const f = await s.frame('hero-korrin');
  await f.evaluate(() => {
    window.seen = [];
    for (const type of ['mousedown', 'mouseup', 'pointerdown', 'pointerup', 'click', 'contextmenu']) {
      window.addEventListener(type, (e) => window.seen.push(`${type}:${e.button}`));
    }
  });
  await s.post('hero-korrin', 'rect', [0, 400, 0, 400]);
  await s.push.stagePointer(200, 200, false);
  const at = () => s.page.mouse.move(200, 900 - 200);
  const seen = async () => f.evaluate(() => window.seen.splice(0));
  await at();
  await s.page.keyboard.down('Control');
  await s.page.mouse.down();
  await s.page.mouse.up();
  await s.page.keyboard.up('Control');
  assert.deepEqual(await seen(), [], 'a control-click never reaches the page, its release neither');
  await s.page.mouse.down({ button: 'right' });
  await s.page.mouse.up({ button: 'right' });
  assert.deepEqual(await seen(), []);
  await s.page.mouse.down({ button: 'middle' });
  await s.page.mouse.up({ button: 'middle' });
  assert.deepEqual(await seen(), []);
  await s.page.mouse.down();
  await s.page.keyboard.down('Control');
  await s.page.mouse.up();
  await s.page.keyboard.up('Control');
  assert.deepEqual((await seen()).filter((e) => /^(mousedown|mouseup)/.test(e)), ['mousedown:0', 'mouseup:0'], 'a plain press still delivers its release');
  const presses = s.logged(/press button/).map((l) => l.replace(/^hero-korrin: \d+\.\d\d /, ''));
  assert.deepEqual(presses, ['press button 0 ctrl: menu', 'press button 2: menu', 'press button 1: ignored']);
  assert.deepEqual(s.logged(/stage: menu/), ['stage: menu hero-korrin has no menu script, no screen', 'stage: menu hero-korrin has no menu script, no screen']);
  await f.evaluate(() => __wobHost.post('menu', [1]));
  assert.equal(s.logged(/stage: menu/).length, 2, 'a menu post whose value is a list opens nothing');
  await s.close();
});

test('a secondary press on the stage page itself never gets the browser menu', async () => {
  const s = await stage();
  await s.page.evaluate(() => {
    window.menuSeen = [];
    document.addEventListener('contextmenu', (e) => window.menuSeen.push(e.defaultPrevented));
  });
  await s.page.mouse.click(700, 400, { button: 'right' });
  await until(async () => (await s.page.evaluate(() => window.menuSeen.length)) > 0);
  assert.deepEqual(await s.page.evaluate(() => window.menuSeen), [true]);
  await s.close();
});
